#pragma once
// What a minigame needs from the application shell: the session manager's
// home-button event, the global back-key notification and the advertising
// calls. The app fills these in at start-up; a test may too. Unset hooks fall
// back: the home event is skipped, advertising calls only log, and without a
// back-key notification a game watches the Escape key itself.
#include <functional>

#include "platform/core/notification.h"

namespace cloudhop {

struct MinigameShellHooks {
  std::function<void()> homeButtonEvent;
  engine::Notification<>* backButtonPressed = nullptr;  // not owned; must outlive the scene
  std::function<void()> showBanner, hideBanner, removeBanner, showInterstitial;
};

}  // namespace cloudhop
