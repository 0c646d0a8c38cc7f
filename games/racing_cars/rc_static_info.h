#pragma once
// The racing game's progress record: the track to play next under "game390",
// written when a race is won and when a stored index is out of range.
#include <string_view>

#include "services/minigame/minigame_link.h"

namespace cloudhop {

struct RC_StaticInfo : minigame::LevelRecord<390> {
  static constexpr int RC_gameID = 390;
  static constexpr std::string_view PP_Game = "game";
};

// The tags the race's pieces tell each other apart by.
namespace rc_tags {
inline constexpr const char* kCar = "Car";
inline constexpr const char* kEnemyCar = "EnemyCar";
inline constexpr const char* kGround = "Ground";
inline constexpr const char* kCarChasis = "CarChasis";
inline constexpr const char* kPlayer = "Player";
}  // namespace rc_tags

}  // namespace cloudhop
