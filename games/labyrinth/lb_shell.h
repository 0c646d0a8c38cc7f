#pragma once
// The labyrinth game's link to the application shell (see minigame_shell.h).
#include "services/behaviours/minigame_shell.h"

namespace cloudhop {

using LB_ShellHooks = MinigameShellHooks;

// The hooks every labyrinth scene uses.
LB_ShellHooks& LabyrinthShell();

}  // namespace cloudhop
