/*
 * Turns what the device reports into one of the game's languages, and converts languages to and
 * from their stored names. Start-up first tries the reported language as an exact game name, then
 * lower-cases the part before any region and matches that. The country rule builds on the start-up
 * rule and revises only Spanish. The installed provider is shared by the whole program and is
 * called afresh for each query.
 */
#include "services/texts/language.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace cloudhop {
namespace {

// Indexed by the values of LanguageCode, so both must keep the same order; ParseLanguageName casts
// the position found here back to the enum.
constexpr std::string_view kNames[kLanguageCount] = {"EN", "ES", "FR", "PT", "IT", "RU", "DE", "LAT"};

DeviceLanguageProvider& Provider() {
  static DeviceLanguageProvider provider;
  return provider;
}

std::string Lower(std::string s) {
  // The parameter is unsigned char because std::tolower is undefined for the negative values a
  // plain char can hold.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// "es", "es-MX", "es_MX" and "ES" all name Spanish.
std::string LanguagePart(const std::string& language) {
  // "es_MX" is cut at position 2 to "es"; with no separator the search gives npos and substr keeps
  // the whole string.
  return Lower(language.substr(0, language.find_first_of("-_")));
}

}  // namespace

std::string_view LanguageName(LanguageCode language) {
  const int i = static_cast<int>(language);
  return i >= 0 && i < kLanguageCount ? kNames[i] : "EN";
}

std::optional<LanguageCode> ParseLanguageName(std::string_view name) {
  for (int i = 0; i < kLanguageCount; ++i)
    if (kNames[i] == name) return static_cast<LanguageCode>(i);
  return std::nullopt;
}

void SetDeviceLanguageProvider(DeviceLanguageProvider provider) { Provider() = std::move(provider); }

DeviceLocale DeviceLanguage() { return Provider() ? Provider()() : DeviceLocale{}; }

LanguageCode StartupLanguage(const DeviceLocale& device) {
  // A game language named outright (the command line's --lang) is taken as it is.
  if (std::optional<LanguageCode> named = ParseLanguageName(device.language)) return *named;
  const std::string lang = LanguagePart(device.language);
  if (lang == "fr") return LanguageCode::FR;
  if (lang == "de") return LanguageCode::DE;
  if (lang == "it") return LanguageCode::IT;
  if (lang == "pt") return LanguageCode::PT;
  if (lang == "ru") return LanguageCode::RU;
  if (lang == "es") return LanguageCode::ES;
  return LanguageCode::EN;
}

LanguageCode SystemLanguage(const DeviceLocale& device) {
  const LanguageCode language = StartupLanguage(device);
  // Only "ES" in capitals counts as named outright and skips the country test; "es" with "MX" goes
  // on and becomes LAT.
  if (language != LanguageCode::ES || device.language == "ES") return language;
  const std::string country = Lower(device.country);
  return country.empty() || country == "es" ? LanguageCode::ES : LanguageCode::LAT;
}

LanguageCode ParentalLanguageFor(LanguageCode main) {
  switch (main) {
    case LanguageCode::ES:
    case LanguageCode::LAT:
      return LanguageCode::ES;
    case LanguageCode::FR:
    case LanguageCode::PT:
    case LanguageCode::IT:
    case LanguageCode::RU:
    case LanguageCode::DE:
      return main;
    default:
      return LanguageCode::EN;
  }
}

}  // namespace cloudhop
