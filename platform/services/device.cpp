/*
 * Reads device facts through SDL, opens links and gives the fixed answer to a review request. Two
 * function-local statics hold the language override and the replacement link opener; the setters
 * overwrite them and later calls read them without a lock. Each locale query asks SDL afresh, so a
 * changed system setting shows up on the next call.
 */
#include "platform/services/device.h"

#include <SDL.h>

#include <cctype>

#include "platform/core/log.h"
#include "platform/services/http_client.h"

#ifndef CLOUDHOP_VERSION
#define CLOUDHOP_VERSION "0.0.0"
#endif

namespace engine {
namespace {

std::string& LanguageOverride() {
  static std::string code;
  return code;
}

std::function<bool(const std::string&)>& LinkOpener() {
  static std::function<bool(const std::string&)> opener;
  return opener;
}

struct FirstLocale {
  std::string language, country;
};

// SDL hands over one allocated block, so the strings are copied before the single SDL_free. A
// missing list or a null field leaves the matching string empty.
FirstLocale ReadFirstLocale() {
  FirstLocale first;
  SDL_Locale* locales = SDL_GetPreferredLocales();
  if (!locales) return first;
  if (locales[0].language) first.language = locales[0].language;
  if (locales[0].country) first.country = locales[0].country;
  SDL_free(locales);
  return first;
}

// The unsigned char step matters: passing a negative char to tolower or toupper is undefined.
std::string Cased(std::string text, int (*convert)(int)) {
  for (char& c : text) c = static_cast<char>(convert(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

std::string Device::SystemLanguage() {
  if (!LanguageOverride().empty()) return LanguageOverride();
  return Cased(ReadFirstLocale().language, [](int c) { return std::tolower(c); });
}

void Device::SetLanguageOverride(std::string code) { LanguageOverride() = std::move(code); }

std::string Device::CountryCode() {
  return Cased(ReadFirstLocale().country, [](int c) { return std::toupper(c); });
}

std::string Device::Model() { return std::string("desktop ") + SDL_GetPlatform(); }

int Device::MemoryMegabytes() { return SDL_GetSystemRAM(); }

std::string Device::AppVersion() { return CLOUDHOP_VERSION; }

std::string Device::AppIdentifier() { return "com.pimola.cloudhop"; }

bool Device::OpenLink(std::string_view url) {
  std::string link(url);
  if (!IsHttpUrl(link)) {
    Log::Warning("refusing to open a link that is not http(s): \"" + link + "\"");
    return false;
  }
  // A replacement opener sees only links that passed the check, and its result is returned
  // unchanged.
  if (LinkOpener()) return LinkOpener()(link);
  if (SDL_OpenURL(link.c_str()) != 0) {
    Log::Warning("could not open \"" + link + "\": " + SDL_GetError());
    return false;
  }
  return true;
}

void Device::SetLinkOpener(std::function<bool(const std::string&)> opener) { LinkOpener() = std::move(opener); }

void RequestReviewFlow(MainThreadInbox& inbox, std::function<void(const ReviewAnswer&)> done) {
  // Posting keeps done from running inside this call; it runs at a later drain.
  inbox.Post([done = std::move(done)] { done({false, "no in-app review on this platform"}); });
}

}  // namespace engine
