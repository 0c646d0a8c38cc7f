#pragma once
// The jigsaw's progress record: the level to play, read from "game399"
// (default 0). The game only reads it; an index past the level file plays a
// random level.
#include <string_view>

#include "services/minigame/minigame_link.h"

namespace cloudhop {

struct PZ_StaticInfo : minigame::LevelRecord<399> {
  static constexpr int PZ_gameID = 399;
  static constexpr std::string_view PP_Game = "game";
};

}  // namespace cloudhop
