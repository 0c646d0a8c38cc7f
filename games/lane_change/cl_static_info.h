#pragma once
// The lane-change game's progress record: the level under "game396". The
// game only reads it; the same level is played again after each win.
#include <string_view>

#include "services/minigame/minigame_link.h"

namespace cloudhop {

struct CL_StaticInfo : minigame::LevelRecord<396> {
  static constexpr int CL_gameID = 396;
  static constexpr std::string_view PP_Game = "game";
};

enum class CL_Layer : int { LevelSelector = 0, Tutorial = 1, Game = 2 };
enum class CL_InGameStatus : int { Countdown = 0, Playing = 1, Finished = 2, EndAnimation = 3, TutorialOpened = 4 };
enum class CL_Action : int {
  OpenLevel = 0,
  CloseLevel = 1,
  RestartLevel = 2,
  NextLevel = 3,
  OpenTutorial = 4,
  CloseTutorial = 5
};

}  // namespace cloudhop
