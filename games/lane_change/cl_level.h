#pragma once
// The lane-change levels ("CL_Levels"): a header line, then one level a line
// with six comma-separated fields: code, coins to catch, obstacles (a third of
// those spawned), different elements (1 or 0), speed factor ("." decimals),
// different shapes. Lines that cannot be played are skipped with a warning.
// Past the file's end the game makes its own, harder levels.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cloudhop {

struct CL_Level {
  std::string code_;  // level number as text, from "1"
  int numRecoger_ = 0;
  int numObstaculos_ = 0;
  bool diferentesElementos_ = false;  // kept from the file; play does not use it
  float velocidad_ = 1;
  int numFormasDiferentes_ = 0;  // kept from the file; play does not use it
};

// Counts above this would spawn more objects than a road can hold in memory.
inline constexpr int kCL_MaxCount = 10000;

// The playable levels of the file's text; `source` names it in warnings.
std::vector<CL_Level> ParseCLLevels(std::string_view text, std::string_view source = "CL_Levels");

// The level made for a stored index at or past the file's end.
CL_Level MadeCLLevel(int lvlNumber);

// The level to play for the stored index: the file's, or a made one past its end.
CL_Level CLLevelFor(const std::vector<CL_Level>& levels, int lvlNumber);

}  // namespace cloudhop
