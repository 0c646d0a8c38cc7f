#pragma once
// The labyrinth's directions and its progress record (the level is kept in
// the preferences under "game398"; each solved maze stores the next one).
#include <array>
#include <string>
#include <string_view>

#include "games/labyrinth/maze_generation.h"
#include "services/minigame/minigame_link.h"

namespace cloudhop {

enum class LB_Direction : int { top = 0, right = 1, down = 2, left = 3 };

// The maze wall each direction moves through, indexed by LB_Direction.
inline constexpr std::array<MazeGeneration::CellState, 4> kLB_DirectionWalls = {
    MazeGeneration::CellState::Top, MazeGeneration::CellState::Right, MazeGeneration::CellState::Bottom,
    MazeGeneration::CellState::Left};

// "game398": targetLevel, LevelKey(), LoadLvlNum() and SaveLevel(level) from the kit.
struct LB_StaticInfo : minigame::LevelRecord<398> {
  static constexpr int LB_gameID = 398;
  static constexpr std::string_view PP_Game = "game";
};

}  // namespace cloudhop
