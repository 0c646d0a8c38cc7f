#pragma once
// The plane game's progress record: the level under "game395". The game only
// reads it; the level sets how fast the balloons and clouds come.
#include <string_view>

#include "services/minigame/minigame_link.h"

namespace cloudhop {

struct PO_StaticInfo : minigame::LevelRecord<395> {
  static constexpr int PO_gameID = 395;
  static constexpr std::string_view PP_Game = "game";
};

}  // namespace cloudhop
