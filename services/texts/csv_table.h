#pragma once
// Reader of the comma-separated text tables ("Texts", "TextsParental"): the
// whole file text in, its data rows out, in file order, each keeping the
// header's column order. Pure: no files, no logging; any text gives a result.
#include <string>
#include <string_view>
#include <vector>

namespace cloudhop {

enum class CsvKind { Text, Integer, Real };

// One field. `text` is always the cleaned field (quotes and white space trimmed
// from both ends, backslashes deleted); a field that reads as a 32-bit whole
// number is also an Integer, one that reads as a real number a Real.
struct CsvCell {
  std::string text;
  CsvKind kind = CsvKind::Text;
  int integer = 0;    // set when kind == Integer
  float real = 0.0f;  // set when kind == Real
};

struct CsvField {
  std::string name;  // the column's header name
  CsvCell cell;
};

// One data line: as many fields as the shorter of the header and the line.
struct CsvRow {
  int line = 0;  // 1-based line of the file, for messages about the content
  std::vector<CsvField> fields;

  // The field of column `name`, or nullptr when the row has none.
  const CsvCell* Find(std::string_view name) const;
};

// The first line is the header; lines whose first field is empty are skipped.
std::vector<CsvRow> ReadCsv(std::string_view text);

// The header's column names, cleaned like fields, in order (also when the
// table has no data line).
std::vector<std::string> ReadCsvHeader(std::string_view text);

}  // namespace cloudhop
