#pragma once
// Starts the game with its command-line options and runs it to the end.
#include "platform/core/cmdline.h"

namespace engine {
class Engine;
}

namespace cloudhop {

// Registers every scene of the game with `engine`.
void RegisterScenes(engine::Engine& engine);

// Returns the process exit code.
int RunGame(const engine::LaunchOptions& options);

}  // namespace cloudhop
