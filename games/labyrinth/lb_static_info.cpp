#include "games/labyrinth/lb_static_info.h"

#include "games/labyrinth/lb_shell.h"
#include "platform/prefs/prefs.h"

namespace cloudhop {

int LB_StaticInfo::LoadLvlNum() {
  targetLevel = engine::Prefs::GetInt(LevelKey(), 0);
  return targetLevel;
}

void LB_StaticInfo::SaveLevel(int currentLevel) { engine::Prefs::SetInt(LevelKey(), currentLevel); }

LB_ShellHooks& LabyrinthShell() {
  static LB_ShellHooks hooks;
  return hooks;
}

}  // namespace cloudhop
