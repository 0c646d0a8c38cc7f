#pragma once
// The scenes that are built for real (the main menu and the finished
// minigames), registered with the run-long objects in front, and the hooks
// through which the minigames reach the session manager, the back key and
// advertising.
#include "app/run_services.h"
#include "platform/core/engine.h"

namespace cloudhop {

void RegisterMinigameScenes(engine::Engine& engine, const ShellContent& content);

}  // namespace cloudhop
