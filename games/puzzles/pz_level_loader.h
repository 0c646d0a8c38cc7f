#pragma once
// Reads the jigsaw's levels from the text resource "PZ_Levels" (a header
// line, then "code,size,time" a line; see ParseLevels). A file with no
// playable line gives one built-in 3 x 3 level, so a puzzle can always be cut.
#include <optional>
#include <string>
#include <vector>

#include "games/puzzles/pz_rules.h"
#include "platform/core/engine.h"

namespace cloudhop {

struct PZ_LevelLoaderSettings {
  std::string levelsFile = "PZ_Levels";
  std::optional<std::string> levelsText;  // the file's text given directly (tests, tools)
};

class PZ_LevelLoader : public engine::Behaviour, public PZ_LevelLoaderSettings {
 public:
  // Reads the levels at once, so they are there as soon as the loader is added.
  explicit PZ_LevelLoader(PZ_LevelLoaderSettings settings = {});

  std::vector<PZ_Level> levels_;
  void LoadLevels(const std::string& file);
};

}  // namespace cloudhop
