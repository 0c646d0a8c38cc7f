/*
 * Checks the CSV reader by feeding it short tables written inline. Layout cases list the rows they
 * expect, and ExpectRows compares them down to line numbers and field order. Number recognition
 * has its own list, where each value is wrapped in a one-row table and its kind and value are
 * checked. One test runs many cases, so failure messages carry the case's description or field.
 */
#include "services/texts/csv_table.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace cloudhop {
namespace {

// The line number counts skipped lines as well, so a wrong one shows that a line break was
// miscounted even when the fields are right.
struct ExpectedRow {
  int line;
  std::vector<std::pair<std::string, std::string>> fields;  // name, text
};

// The view points into a string literal, which lives as long as the program; a temporary string
// here would leave it dangling.
struct ReadCase {
  const char* what;
  std::string_view csv;
  std::vector<ExpectedRow> rows;
};

void ExpectRows(const ReadCase& c) {
  const std::vector<CsvRow> rows = ReadCsv(c.csv);
  // The sizes are asserted because the loops below index both sides. A failed ASSERT returns from
  // this function only, so the caller still runs its remaining cases.
  ASSERT_EQ(rows.size(), c.rows.size()) << c.what;
  for (size_t r = 0; r < rows.size(); ++r) {
    EXPECT_EQ(rows[r].line, c.rows[r].line) << c.what << ", row " << r;
    ASSERT_EQ(rows[r].fields.size(), c.rows[r].fields.size()) << c.what << ", row " << r;
    for (size_t f = 0; f < rows[r].fields.size(); ++f) {
      EXPECT_EQ(rows[r].fields[f].name, c.rows[r].fields[f].first) << c.what << ", row " << r;
      EXPECT_EQ(rows[r].fields[f].cell.text, c.rows[r].fields[f].second) << c.what << ", row " << r;
    }
  }
}

TEST(ReadCsv, FieldsAreSplitAndCleaned) {
  // Two cases need working out. In A,"x,y the first comma has one quote after it, an odd number,
  // so it does not split; the second has none, so it does, giving A,"x and y. In \"Hi\" the last
  // quote is stripped, but the first is shielded by its backslash; deleting the backslashes
  // afterwards leaves "Hi with its opening quote.
  const ReadCase cases[] = {
      {"a quoted comma stays in one field",
       "Code,EN,FR\nHELLO,\"Hello, world\",Salut\n",
       {{2, {{"Code", "HELLO"}, {"EN", "Hello, world"}, {"FR", "Salut"}}}}},
      {"several quotes at both ends all go",
       "Code,EN\nA,\"\"\"Hi\"\"\"\nB,\"\"\"\"\n",
       {{2, {{"Code", "A"}, {"EN", "Hi"}}}, {3, {{"Code", "B"}, {"EN", ""}}}}},
      {"quotes inside a field stay", "Code,EN\nA,say \"hi\" now\n", {{2, {{"Code", "A"}, {"EN", "say \"hi\" now"}}}}},
      {"a comma splits only when an even number of quotes follows it on the line",
       "Code,EN,FR\nA,\"x,y\n",
       {{2, {{"Code", "A,\"x"}, {"EN", "y"}}}}},
      {"backslashes are deleted, after the end quotes are stripped",
       "Code,EN,FR\nA,C:\\path\\n,\\\"Hi\\\"\n",
       {{2, {{"Code", "A"}, {"EN", "C:pathn"}, {"FR", "\"Hi"}}}}},
      {"white space around a field and inside its quotes is trimmed",
       "Code,EN,FR\n  A  ,  spaced out\t, \"  Hello, you \" \n",
       {{2, {{"Code", "A"}, {"EN", "spaced out"}, {"FR", "Hello, you"}}}}},
      {"line breaks inside text are written as <br> and left alone",
       "Code,EN\nA,One<br>Two\n",
       {{2, {{"Code", "A"}, {"EN", "One<br>Two"}}}}},
  };
  for (const ReadCase& c : cases) ExpectRows(c);
}

TEST(ReadCsv, LinesAndHeader) {
  const ReadCase cases[] = {
      {"every kind of line break, mixed",
       "Code,EN\r\nA,1a\n\rB,2b\rC,3c\nD,4d",
       {{2, {{"Code", "A"}, {"EN", "1a"}}},
        {3, {{"Code", "B"}, {"EN", "2b"}}},
        {4, {{"Code", "C"}, {"EN", "3c"}}},
        {5, {{"Code", "D"}, {"EN", "4d"}}}}},
      {"\\n\\r is one break, so \\n\\r\\n is two and leaves an empty line",
       "Code,EN\n\r\nA,x\r\n\r\nB,y\n",
       {{3, {{"Code", "A"}, {"EN", "x"}}}, {5, {{"Code", "B"}, {"EN", "y"}}}}},
      {"lines with an empty first field are skipped",
       "Code,EN\n,orphan\n\"\",quoted\n   ,blank\nA,x\n\n",
       {{5, {{"Code", "A"}, {"EN", "x"}}}}},
      {"a header alone gives no rows", "Code,EN,ES", {}},
      {"a header and a line break give no rows", "Code,EN,ES\r\n", {}},
      {"an empty file gives no rows", "", {}},
      {"a short row has only the fields it has",
       "Code,EN,ES\nA,x\nB\n",
       {{2, {{"Code", "A"}, {"EN", "x"}}}, {3, {{"Code", "B"}}}}},
      {"a long row is cut to the header", "Code,EN\nA,x,extra,more\n", {{2, {{"Code", "A"}, {"EN", "x"}}}}},
      {"fields keep the header's order, not an alphabetical one",
       "ZZ,AA,MM\nk,2,3\n",
       {{2, {{"ZZ", "k"}, {"AA", "2"}, {"MM", "3"}}}}},
      {"a repeated header name keeps its first place and takes the later value",
       "Code,EN,EN,FR\nA,first,second,troisième\n",
       {{2, {{"Code", "A"}, {"EN", "second"}, {"FR", "troisième"}}}}},
      {"header names are cleaned like fields", "\"Code\", \"EN\" \nA,x\n", {{2, {{"Code", "A"}, {"EN", "x"}}}}},
      {"a byte-order mark does not become part of the first name",
       "\xEF\xBB\xBF"
       "Code,EN\nA,x\n",
       {{2, {{"Code", "A"}, {"EN", "x"}}}}},
  };
  for (const ReadCase& c : cases) ExpectRows(c);
}

TEST(ReadCsv, FindLooksUpByColumnName) {
  const std::vector<CsvRow> rows = ReadCsv("Code,EN,ES\nA,x\n");
  ASSERT_EQ(rows.size(), 1u);
  ASSERT_NE(rows[0].Find("EN"), nullptr);
  EXPECT_EQ(rows[0].Find("EN")->text, "x");
  // ES is in the header, but the row ends after EN; Find answers for what the row holds, not for
  // what the header promises.
  EXPECT_EQ(rows[0].Find("ES"), nullptr) << "the row is shorter than the header";
  EXPECT_EQ(rows[0].Find("en"), nullptr) << "names are matched exactly";
}

// Only the value that belongs to the kind is compared; the zeros in the other places are fillers.
struct NumberCase {
  std::string_view field;
  CsvKind kind;
  int integer;
  float real;
};

TEST(ReadCsv, NumbersAreRecognisedAndKeepTheirText) {
  // 2147483647 is the largest 32-bit whole number, so one more falls through to Real. The smallest
  // is written as -2147483647 - 1 because 2147483648 alone does not fit an int before the minus is
  // applied. An exponent makes a Real even of a whole value, as in 1e3. Inf, nan and 0x1A must
  // stay text although the C library's strtof accepts them.
  const NumberCase cases[] = {
      {"42", CsvKind::Integer, 42, 0},
      {"-7", CsvKind::Integer, -7, 0},
      {"+5", CsvKind::Integer, 5, 0},
      {"007", CsvKind::Integer, 7, 0},
      {"2147483647", CsvKind::Integer, 2147483647, 0},
      {"-2147483648", CsvKind::Integer, -2147483647 - 1, 0},
      {"2147483648", CsvKind::Real, 0, 2147483648.0f},  // too big for an integer
      {" 12 ", CsvKind::Integer, 12, 0},
      {"\"12\"", CsvKind::Integer, 12, 0},
      {"3.5", CsvKind::Real, 0, 3.5f},
      {"-0.25", CsvKind::Real, 0, -0.25f},
      {"+0.5", CsvKind::Real, 0, 0.5f},
      {".5", CsvKind::Real, 0, 0.5f},
      {"5.", CsvKind::Real, 0, 5.0f},
      {"1e3", CsvKind::Real, 0, 1000.0f},
      {"2.5E-1", CsvKind::Real, 0, 0.25f},
      {"1.2.3", CsvKind::Text, 0, 0},
      {"12abc", CsvKind::Text, 0, 0},
      {"abc", CsvKind::Text, 0, 0},
      {"-", CsvKind::Text, 0, 0},
      {"+-5", CsvKind::Text, 0, 0},
      {".", CsvKind::Text, 0, 0},
      {"e5", CsvKind::Text, 0, 0},
      {"1e", CsvKind::Text, 0, 0},
      {"inf", CsvKind::Text, 0, 0},
      {"nan", CsvKind::Text, 0, 0},
      {"0x1A", CsvKind::Text, 0, 0},
      {"1 000", CsvKind::Text, 0, 0},
  };
  for (const NumberCase& c : cases) {
    // The value goes in the second column behind a fixed "A", since a line whose first field is
    // empty would be skipped.
    const std::string csv = "Code,V\nA," + std::string(c.field) + "\n";
    const std::vector<CsvRow> rows = ReadCsv(csv);
    ASSERT_EQ(rows.size(), 1u) << c.field;
    const CsvCell* cell = rows[0].Find("V");
    // Guards the dereferences below. An ASSERT in the test body ends the whole test, so the cases
    // after a failing one do not run.
    ASSERT_NE(cell, nullptr) << c.field;
    EXPECT_EQ(cell->kind, c.kind) << "field [" << c.field << "]";
    if (c.kind == CsvKind::Integer) {
      EXPECT_EQ(cell->integer, c.integer) << c.field;
    } else if (c.kind == CsvKind::Real) {
      EXPECT_FLOAT_EQ(cell->real, c.real) << c.field;
    }
  }
  // The number 7 could not give back the leading zeros, so the text has to be kept beside it.
  const std::vector<CsvRow> rows = ReadCsv("Code,V\nA,007\n");
  EXPECT_EQ(rows.at(0).Find("V")->text, "007") << "a number keeps its text for the text tables";
}

}  // namespace
}  // namespace cloudhop
