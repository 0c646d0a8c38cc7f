/*
 * Turns CSV text into one map of code to text per language, and answers lookups from these maps.
 * The constructor first matches the header's columns to languages, then files each row's cells by
 * column name, logging mistakes as it goes. GetText asks Column for the right map, which may be
 * the EN one, and turns a failed lookup into a placeholder that can be seen on screen.
 */
#include "services/texts/texts.h"

#include <vector>

#include "platform/core/log.h"
#include "services/texts/csv_table.h"

namespace cloudhop {
namespace {

// The header name is kept beside the language because rows are searched by name.
struct LanguageColumn {
  std::string name;
  LanguageCode language;
};

std::vector<LanguageColumn> LanguageColumns(const std::vector<std::string>& header, const std::string& table) {
  std::vector<LanguageColumn> columns;
  std::set<LanguageCode> seen;
  // Column 0 holds the codes whatever its header says, so it is not tried as a language. An empty
  // header gives no columns.
  for (size_t i = 1; i < header.size(); ++i) {
    const std::optional<LanguageCode> language = ParseLanguageName(header[i]);
    if (!language) {
      engine::Log::Warning(table + ": column \"" + header[i] + "\" is not a language; skipped");
    } else if (!seen.insert(*language).second) {
      engine::Log::Warning(table + ": column \"" + header[i] + "\" appears twice; the first is used");
    } else {
      columns.push_back({header[i], *language});
    }
  }
  return columns;
}

std::string Where(const std::string& table, int line) { return table + " line " + std::to_string(line); }

}  // namespace

Texts::Texts(std::string_view csvText, std::string_view tableName) : name_(tableName) {
  const std::vector<std::string> header = ReadCsvHeader(csvText);
  if (header.empty() || header[0] != "Code")
    engine::Log::Warning(name_ + ": the first column should be \"Code\"; it is used as the code anyway");
  const std::vector<LanguageColumn> columns = LanguageColumns(header, name_);
  // Creates the map of every language even when there are no rows. A table with only a header is
  // therefore not empty(), and a lookup in it gives "Key Not Found".
  for (const LanguageColumn& c : columns) texts_[c.language];

  std::set<std::string> codes;
  for (const CsvRow& row : ReadCsv(csvText)) {
    // Relies on ReadCsv giving each row at least one field.
    const std::string& code = row.fields.front().cell.text;
    if (!codes.insert(code).second) {
      engine::Log::Warning(Where(name_, row.line) + ": code \"" + code + "\" appears again; the first is kept");
      continue;
    }
    std::string lacking;
    for (const LanguageColumn& c : columns) {
      const CsvCell* cell = row.Find(c.name);
      if (!cell) lacking += (lacking.empty() ? "" : ", ") + c.name;
      // A lacking cell is stored as an empty string and not left out. With columns EN and ES, the
      // row "A,a" answers "NoTextFound" for ES; without an entry it would answer "A Key Not
      // Found".
      texts_[c.language][code] = cell ? cell->text : std::string();
    }
    if (!lacking.empty())
      engine::Log::Warning(Where(name_, row.line) + ": \"" + code + "\" has no text for " + lacking);
  }
}

const std::unordered_map<std::string, std::string>* Texts::Column(LanguageCode language) const {
  if (auto it = texts_.find(language); it != texts_.end()) return &it->second;
  // A table without any language has no EN to fall back on, so it returns before the warning.
  if (texts_.empty()) return nullptr;
  // insert succeeds only the first time, which limits the warning to one per language. This
  // changes state inside a const method, so lookups from several threads would need a lock.
  if (warnedMissing_.insert(language).second)
    engine::Log::Warning(name_ + " has no " + std::string(LanguageName(language)) + " column; showing EN");
  auto en = texts_.find(LanguageCode::EN);
  // Null when the table has no EN column either; GetText then answers "Key Not Found".
  return en != texts_.end() ? &en->second : nullptr;
}

std::string Texts::GetText(LanguageCode language, std::string_view textCode) const {
  const auto* column = Column(language);
  if (!column) return std::string(textCode) + " Key Not Found";
  const auto it = column->find(std::string(textCode));
  if (it == column->end()) return std::string(textCode) + " Key Not Found";
  return it->second.empty() ? "NoTextFound" : it->second;
}

std::string Texts::FormatText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    // substr shortens itself near the end, so fewer than four characters are left there and cannot
    // match. For "a<br>b", "a" is copied, the tag at 1 becomes "\r\n", and reading goes on at 5
    // with "b".
    const std::string_view rest = text.substr(i, 4);
    if (rest == "<br>" || rest == "<BR>") {
      out += "\r\n";
      i += 4;
    } else {
      out += text[i++];
    }
  }
  return out;
}

LanguageCode Texts::GetSystemLanguage() { return SystemLanguage(DeviceLanguage()); }

}  // namespace cloudhop
