#pragma once
// The game's languages, their stored names, and the device's language.
//
// The device language comes from a provider the app installs (command line,
// then the system locale). Without one the device counts as unknown, which
// every rule below treats as "any other language".
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace cloudhop {

enum class LanguageCode { EN = 0, ES = 1, FR = 2, PT = 3, IT = 4, RU = 5, DE = 6, LAT = 7 };
inline constexpr int kLanguageCount = 8;
constexpr int EnumCount(LanguageCode) { return kLanguageCount; }

// "EN" ... "LAT": how a language is stored and matched.
std::string_view LanguageName(LanguageCode language);
// Exact, case-sensitive match of a stored name; nullopt for anything else.
std::optional<LanguageCode> ParseLanguageName(std::string_view name);

// What the device says: an ISO 639 language ("es", "ja") and an ISO 3166
// country ("MX"); either may be empty when unknown. Case does not matter,
// except that a game language's own name ("LAT", "FR": the command line's
// --lang) stands for itself.
struct DeviceLocale {
  std::string language;
  std::string country;
};
using DeviceLanguageProvider = std::function<DeviceLocale()>;

// nullptr goes back to "unknown".
void SetDeviceLanguageProvider(DeviceLanguageProvider provider);
DeviceLocale DeviceLanguage();

// Start-up rule: French, German, Italian, Portuguese, Russian, Spanish map
// to their language (Spanish to ES: LAT only when named outright); anything
// else to EN.
LanguageCode StartupLanguage(const DeviceLocale& device);
// The rule with the country test: Spanish is ES in Spain or when the country
// is unknown, LAT elsewhere.
LanguageCode SystemLanguage(const DeviceLocale& device);
// The parents' area follows the main language: ES and LAT give ES (its table
// has no LAT column); EN, FR, PT, IT, RU and DE keep theirs.
LanguageCode ParentalLanguageFor(LanguageCode main);

}  // namespace cloudhop
