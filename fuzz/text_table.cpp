// The text tables ("Texts", "TextsParental"): the CSV reader and the table
// built from it, read back the way labels read it.
#include <cstdint>

#include "fuzz/fuzz_check.h"
#include "services/texts/csv_table.h"
#include "services/texts/texts.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::AsText(data, size);
  const size_t columns = cloudhop::ReadCsvHeader(text).size();
  int lastLine = 0;
  const std::vector<cloudhop::CsvRow> rows = cloudhop::ReadCsv(text);
  for (const cloudhop::CsvRow& row : rows) {
    FUZZ_CHECK(row.line > lastLine);
    // A row may be shorter than the header, but never longer.
    FUZZ_CHECK(row.fields.size() <= columns);
    lastLine = row.line;
  }
  const cloudhop::Texts table(text, "Texts");
  for (const cloudhop::CsvRow& row : rows) {
    // A row without fields is looked up under an empty code, since front() on an empty vector is
    // undefined.
    const std::string code = row.fields.empty() ? std::string() : row.fields.front().cell.text;
    for (int l = 0; l < cloudhop::kLanguageCount; ++l) {
      const std::string shown = table.GetText(static_cast<cloudhop::LanguageCode>(l), code);
      cloudhop::Texts::FormatText(shown);
    }
  }
  // Asks for a code that ordinary tables lack, to exercise the lookup's miss path even when there
  // are no rows.
  table.GetText(cloudhop::LanguageCode::RU, "NO_SUCH_CODE");
  return 0;
}
