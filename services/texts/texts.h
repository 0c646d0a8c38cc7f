#pragma once
// A loaded table of localised texts: for each language, text code → text.
//
// Table rules (content mistakes are logged as warnings, never fatal):
//   - every field is taken as text, also one that reads as a number;
//   - a code that appears again keeps its first row;
//   - a row shorter than the header has empty texts ("NoTextFound") for the
//     languages it lacks;
//   - a header column that is not a language name is skipped;
//   - a language the table lacks reads the table's EN texts.
// An empty table (missing or unreadable file) answers every code with
// "<code> Key Not Found".
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

#include "services/texts/language.h"

namespace cloudhop {

class Texts {
 public:
  Texts() = default;
  // `csvText`: the whole table file; `tableName` names it in warnings.
  explicit Texts(std::string_view csvText, std::string_view tableName = "Texts");

  std::map<LanguageCode, std::unordered_map<std::string, std::string>> texts_;

  // The text of `textCode` in `language`; "<code> Key Not Found" for a code
  // the table lacks; "NoTextFound" for an empty text.
  std::string GetText(LanguageCode language, std::string_view textCode) const;
  // "<br>" (in either case) becomes a line break ("\r\n").
  static std::string FormatText(std::string_view text);
  // The device language with the country test (Spanish outside Spain: LAT).
  static LanguageCode GetSystemLanguage();

  bool empty() const { return texts_.empty(); }
  const std::string& tableName() const { return name_; }

 private:
  const std::unordered_map<std::string, std::string>* Column(LanguageCode language) const;

  std::string name_ = "Texts";
  mutable std::set<LanguageCode> warnedMissing_;
};

// The parents' area's table ("TextsParental"), same format and rules.
class TextsParental : public Texts {
 public:
  TextsParental() = default;
  explicit TextsParental(std::string_view csvText) : Texts(csvText, "TextsParental") {}
  explicit TextsParental(Texts table) : Texts(std::move(table)) {}
};

}  // namespace cloudhop
