/*
 * Reads and stores the labyrinth's level through the minigame kit under game id 398, keeping the
 * last loaded value in targetLevel.
 */
#include "games/labyrinth/lb_static_info.h"

#include "services/minigame/minigame_link.h"

namespace cloudhop {

std::string LB_StaticInfo::LevelKey() { return minigame::LevelKey(LB_gameID); }

int LB_StaticInfo::LoadLvlNum() {
  targetLevel = minigame::LoadLevel(LB_gameID);
  return targetLevel;
}

void LB_StaticInfo::SaveLevel(int currentLevel) { minigame::SaveLevel(LB_gameID, currentLevel); }

}  // namespace cloudhop
