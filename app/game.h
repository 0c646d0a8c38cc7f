#pragma once
// Starts the game with its command-line options and runs it to the end.
#include "platform/core/cmdline.h"

namespace cloudhop {

// Returns the process exit code: 0, 1 when the window cannot open, 2 for a
// bad input script or an unknown scene.
int RunGame(const engine::LaunchOptions& options);

}  // namespace cloudhop
