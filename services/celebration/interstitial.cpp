/*
 * Keeps one process-wide callback and runs it on request, or writes a log line while it is empty.
 */
#include "services/celebration/interstitial.h"

#include <utility>

#include "platform/core/log.h"

namespace cloudhop {
namespace {
// Built on first use, so a handler can be installed even during static initialisation.
std::function<void()>& Handler() {
  static std::function<void()> handler;
  return handler;
}
}  // namespace

void SetInterstitialHandler(std::function<void()> handler) { Handler() = std::move(handler); }

void RequestInterstitial() {
  if (Handler()) {
    Handler()();
  } else {
    engine::Log::Info("interstitial requested (no advertising installed)");
  }
}

}  // namespace cloudhop
