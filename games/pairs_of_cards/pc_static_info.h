#pragma once
// The pairs game's progress record: the 0-based index of the next level to
// play, kept in the preferences under "game397" (default 0).
#include <string>
#include <string_view>

namespace cloudhop {

struct PC_StaticInfo {
  static constexpr int PC_gameID = 397;
  static constexpr std::string_view PP_Game = "game";
  static inline int targetLevel = 0;

  static std::string LevelKey();
  // Reads the stored index into targetLevel and returns it.
  static int LoadLvlNum();
  // Stores the index and commits the store, so a won level is never lost.
  static void SaveLevel(int _level);
};

}  // namespace cloudhop
