#include "services/texts/csv_table.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>
#include <utility>

#include "platform/core/from_chars.h"

namespace cloudhop {
namespace {

// Breaks are "\r\n", "\n\r", "\n" or "\r", tried in that order at each place.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c != '\r' && c != '\n') {
      ++i;
      continue;
    }
    lines.push_back(text.substr(start, i - start));
    const char pair = c == '\r' ? '\n' : '\r';
    i += (i + 1 < text.size() && text[i + 1] == pair) ? 2 : 1;
    start = i;
  }
  lines.push_back(text.substr(start));
  return lines;
}

// A comma splits when an even number of quote characters follows it on the
// line, which is how the table format defines "outside double quotes".
std::vector<std::string_view> SplitFields(std::string_view line) {
  size_t quotes_after = 0;
  for (char c : line) quotes_after += c == '"';
  std::vector<std::string_view> fields;
  size_t start = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') {
      --quotes_after;
    } else if (line[i] == ',' && quotes_after % 2 == 0) {
      fields.push_back(line.substr(start, i - start));
      start = i + 1;
    }
  }
  fields.push_back(line.substr(start));
  return fields;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

std::string Clean(std::string_view raw) {
  std::string_view s = TrimBlanks(raw);
  while (!s.empty() && s.front() == '"') s.remove_prefix(1);
  while (!s.empty() && s.back() == '"') s.remove_suffix(1);
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    if (c != '\\') out.push_back(c);
  }
  return std::string(TrimBlanks(out));
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

size_t SkipDigits(std::string_view s, size_t i) {
  while (i < s.size() && IsDigit(s[i])) ++i;
  return i;
}

// from_chars takes no leading '+', so the sign is checked here.
std::string_view WithoutPlus(std::string_view s) {
  if (s.size() > 1 && s[0] == '+' && s[1] != '-') s.remove_prefix(1);
  return s;
}

bool ReadsAsInteger(std::string_view s, int& value) {
  s = WithoutPlus(s);
  const size_t digits = s.empty() || s[0] != '-' ? 0 : 1;
  if (digits == s.size() || SkipDigits(s, digits) != s.size()) return false;
  const auto [end, error] = engine::FromChars(s.data(), s.data() + s.size(), value);
  return error == std::errc() && end == s.data() + s.size();
}

// Digits with an optional point and fraction (".5" and "5." too), then an
// optional exponent; no "inf", "nan" or hexadecimal.
bool HasRealSyntax(std::string_view s) {
  size_t i = (!s.empty() && (s[0] == '+' || s[0] == '-')) ? 1 : 0;
  const size_t int_end = SkipDigits(s, i);
  size_t mantissa_digits = int_end - i;
  i = int_end;
  if (i < s.size() && s[i] == '.') {
    const size_t frac_end = SkipDigits(s, i + 1);
    mantissa_digits += frac_end - i - 1;
    i = frac_end;
  }
  if (mantissa_digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    const size_t exp_end = SkipDigits(s, i);
    if (exp_end == i) return false;
    i = exp_end;
  }
  return i == s.size();
}

bool ReadsAsReal(std::string_view s, float& value) {
  if (!HasRealSyntax(s)) return false;
  s = WithoutPlus(s);
  const auto [end, error] = engine::FromChars(s.data(), s.data() + s.size(), value);
  return error == std::errc() && end == s.data() + s.size() && std::isfinite(value);
}

CsvCell MakeCell(std::string text) {
  CsvCell cell;
  if (ReadsAsInteger(text, cell.integer)) {
    cell.kind = CsvKind::Integer;
  } else if (ReadsAsReal(text, cell.real)) {
    cell.kind = CsvKind::Real;
  }
  cell.text = std::move(text);
  return cell;
}

// A repeated header name behaves like a dictionary key: the first position
// stays, the later field's value wins.
void Put(CsvRow& row, const std::string& name, CsvCell cell) {
  for (CsvField& field : row.fields) {
    if (field.name == name) {
      field.cell = std::move(cell);
      return;
    }
  }
  row.fields.push_back({name, std::move(cell)});
}

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

}  // namespace

const CsvCell* CsvRow::Find(std::string_view name) const {
  for (const CsvField& field : fields) {
    if (field.name == name) return &field.cell;
  }
  return nullptr;
}

std::vector<std::string> ReadCsvHeader(std::string_view text) {
  // Spreadsheets often save a byte-order mark, which would otherwise become
  // part of the first column's name.
  if (text.substr(0, kUtf8Bom.size()) == kUtf8Bom) text.remove_prefix(kUtf8Bom.size());
  std::vector<std::string> header;
  for (std::string_view raw : SplitFields(SplitLines(text)[0])) header.push_back(Clean(raw));
  return header;
}

std::vector<CsvRow> ReadCsv(std::string_view text) {
  if (text.substr(0, kUtf8Bom.size()) == kUtf8Bom) text.remove_prefix(kUtf8Bom.size());
  const std::vector<std::string_view> lines = SplitLines(text);
  const std::vector<std::string> header = ReadCsvHeader(text);

  std::vector<CsvRow> rows;
  for (size_t n = 1; n < lines.size(); ++n) {
    const std::vector<std::string_view> raw = SplitFields(lines[n]);
    if (Clean(raw[0]).empty()) continue;
    CsvRow row;
    row.line = static_cast<int>(n) + 1;
    const size_t count = std::min(header.size(), raw.size());
    for (size_t j = 0; j < count; ++j) Put(row, header[j], MakeCell(Clean(raw[j])));
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace cloudhop
