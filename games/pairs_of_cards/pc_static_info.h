#pragma once
// The pairs game's progress record: the 0-based index of the next level to
// play, kept in the preferences under "game397" (default 0). targetLevel,
// LevelKey(), LoadLvlNum() and SaveLevel(level) (which commits, so a won level
// is never lost) come from the kit.
#include <string_view>

#include "services/minigame/minigame_link.h"

namespace cloudhop {

struct PC_StaticInfo : minigame::LevelRecord<397> {
  static constexpr int PC_gameID = 397;
  static constexpr std::string_view PP_Game = "game";
};

}  // namespace cloudhop
