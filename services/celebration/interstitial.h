#pragma once
// The celebration's one call into advertising: "an interstitial may show now".
// The app installs the advertising subsystem's handler; until then the
// request is only logged.
#include <functional>

namespace cloudhop {

void SetInterstitialHandler(std::function<void()> handler);  // nullptr: log only
void RequestInterstitial();

}  // namespace cloudhop
