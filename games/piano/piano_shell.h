#pragma once
// The piano game's link to the application shell (see minigame_shell.h).
#include "services/behaviours/minigame_shell.h"

namespace cloudhop {

using PianoShellHooks = MinigameShellHooks;

// The hooks every piano scene uses.
PianoShellHooks& PianoShell();

}  // namespace cloudhop
