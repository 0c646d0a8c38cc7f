#pragma once
// Device information, links and the store's review flow.
#include <functional>
#include <string>
#include <string_view>

#include "platform/services/main_thread.h"

namespace engine {

namespace Device {
// The first preferred language of the system ("fr", "pt"), lower case; the
// override verbatim when one is set (the game's --lang); empty when unknown.
std::string SystemLanguage();
void SetLanguageOverride(std::string code);  // empty: none
// The country of the first preferred locale ("ES"), upper case; empty when unknown.
std::string CountryCode();
// "desktop " followed by the operating system's name.
std::string Model();
// Installed memory in megabytes.
int MemoryMegabytes();
std::string AppVersion();     // the project version, "0.1.0"
std::string AppIdentifier();  // "com.pimola.cloudhop"

// Opens an http(s) link in the system's browser; anything else is refused
// with a warning. False when refused or when the system could not open it.
bool OpenLink(std::string_view url);
// Replaces the system opener (headless runs and tests); nullptr restores it.
void SetLinkOpener(std::function<bool(const std::string& url)> opener);
}  // namespace Device

// The store's in-app review flow. Desktop has none: the answer is always an
// error, handed over through the inbox like any service answer.
struct ReviewAnswer {
  bool ok = false;
  std::string error;
};
void RequestReviewFlow(MainThreadInbox& inbox, std::function<void(const ReviewAnswer&)> done);

}  // namespace engine
