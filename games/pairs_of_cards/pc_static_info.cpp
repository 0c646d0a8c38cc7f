/*
 * Passes the game's id to the shared minigame link for the key, the load and the save; loading
 * also refreshes targetLevel.
 */
#include "games/pairs_of_cards/pc_static_info.h"

#include "services/minigame/minigame_link.h"

namespace cloudhop {

std::string PC_StaticInfo::LevelKey() { return minigame::LevelKey(PC_gameID); }

int PC_StaticInfo::LoadLvlNum() {
  targetLevel = minigame::LoadLevel(PC_gameID);
  return targetLevel;
}

void PC_StaticInfo::SaveLevel(int _level) { minigame::SaveLevel(PC_gameID, _level); }

}  // namespace cloudhop
