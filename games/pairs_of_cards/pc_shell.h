#pragma once
// The pairs game's link to the application shell (see minigame_shell.h).
#include "services/behaviours/minigame_shell.h"

namespace cloudhop {

using PC_ShellHooks = MinigameShellHooks;

// The hooks every pairs scene uses.
PC_ShellHooks& PairsShell();

}  // namespace cloudhop
