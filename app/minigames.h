#pragma once
// The minigames that are built for real: their scenes, registered with the
// run-long objects in front, and the hooks through which they reach the
// session manager, the back key and advertising.
#include "app/run_services.h"
#include "platform/core/engine.h"

namespace cloudhop {

void RegisterMinigameScenes(engine::Engine& engine, const ShellContent& content);

}  // namespace cloudhop
