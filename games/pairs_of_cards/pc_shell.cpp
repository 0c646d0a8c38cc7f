/*
 * Keeps one hooks object, built on the first call.
 */
#include "games/pairs_of_cards/pc_shell.h"

namespace cloudhop {

PC_ShellHooks& PairsShell() {
  static PC_ShellHooks hooks;
  return hooks;
}

}  // namespace cloudhop
