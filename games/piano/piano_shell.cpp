/*
 * Keeps one set of hooks, made on the first call and shared by reference.
 */
#include "games/piano/piano_shell.h"

namespace cloudhop {

PianoShellHooks& PianoShell() {
  static PianoShellHooks hooks;
  return hooks;
}

}  // namespace cloudhop
