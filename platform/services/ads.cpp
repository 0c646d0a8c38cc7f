/*
 * Keeps the process-wide Ads pointer in a function-local static, null until Use sets it, and gives
 * LoggingAds its count-and-log step.
 */
#include "platform/services/ads.h"

#include <string>

#include "platform/core/log.h"

namespace engine {
namespace {
Ads*& Chosen() {
  static Ads* ads = nullptr;
  return ads;
}
}  // namespace

void LoggingAds::Note(int& count, std::string_view what) {
  ++count;
  Log::Info("ads: " + std::string(what) + " (no advertising in this game)");
}

void Advertising::Use(Ads* ads) { Chosen() = ads; }
Ads* Advertising::Instance() { return Chosen(); }

}  // namespace engine
