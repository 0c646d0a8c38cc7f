#pragma once
// The memory game's enumerations and its level record.
#include <string>

namespace cloudhop {

// What the screen shows.
enum class PC_Layer { LevelSelector = 0, Tutorial = 1, Game = 2 };

enum class PC_InGameStatus { ShowTime = 0, Playing = 1, Starting = 2, TutorialOpened = 3 };

// What the fade does while the screen is covered.
enum class PC_Action {
  OpenLevel = 0,
  CloseLevel = 1,
  RestartLevel = 2,
  NextLevel = 3,
  OpenTutorial = 4,
  CloseTutorial = 5
};

enum class PC_CardStatus { Hidden = 0, Shown = 1, Resolved = 2 };

// The card families, in the order their picture folders are read.
enum class PC_Families { Velda = 0, Morrow = 1, Pebbin = 2, Tarn = 3, Kimbo = 4, Ruskin = 5, Talby = 6 };
constexpr int EnumCount(PC_Families) { return 7; }
const char* FamilyName(PC_Families family);

struct PC_Level {
  std::string code_;    // the level's number counted from 1, as text
  int cardAmount_ = 0;  // cards per round, even
  int minTime_ = 0;     // seconds; a reference, not used by the play
  int showTime_ = 0;    // seconds all cards stay face up at the start of a round
  int rows_ = 0, cols_ = 0;
  PC_Families family_ = PC_Families::Velda;  // not filled by the loader
  bool BW_ = false;                          // faces drawn in greyscale
};

}  // namespace cloudhop
