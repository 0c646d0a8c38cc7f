#pragma once
// Reads the levels of the pairs game from a comma-separated text resource
// ("PC_Levels"): a header line, then one level a line with at least eight
// fields (code, cards, reference time, show time, rows, columns, unused,
// greyscale). A line that cannot be played is skipped with a warning naming
// it; a file with no playable line gives one built-in level, so a round can
// always be dealt.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "games/pairs_of_cards/pc_types.h"
#include "platform/core/engine.h"

namespace cloudhop {

struct PC_LevelLoaderSettings {
  std::string LevelsFile = "PC_Levels";
  std::optional<std::string> levelsText;  // the file's text given directly (scenes made in code)
};

class PC_LevelLoader : public engine::Behaviour, public PC_LevelLoaderSettings {
 public:
  // Reads the levels at once, so they are there as soon as the loader is added.
  explicit PC_LevelLoader(PC_LevelLoaderSettings settings = {});

  std::vector<PC_Level> levels_;

  void LoadLevels(const std::string& levelsFile);
  // `source` names the text in warnings.
  static std::vector<PC_Level> ParseLevels(std::string_view text, std::string_view source);
  static PC_Level DefaultLevel();

  void ParseLevelData() {}
  void SaveLevelData() {}
};

}  // namespace cloudhop
