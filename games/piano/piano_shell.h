#pragma once
// What the piano needs from the application shell: the session manager's
// home-button event, the global back-key notification and the advertising
// calls. The app fills these in at start-up; a test may too. Unset hooks fall
// back: the home event is skipped, advertising calls only log, and without a
// back-key notification the piano watches the Escape key itself.
#include <functional>

#include "platform/core/notification.h"

namespace cloudhop {

struct PianoShellHooks {
  std::function<void()> homeButtonEvent;
  engine::Notification<>* backButtonPressed = nullptr;  // not owned; must outlive the scene
  std::function<void()> removeBanner, showInterstitial;
};

// The hooks every piano scene uses.
PianoShellHooks& PianoShell();

}  // namespace cloudhop
