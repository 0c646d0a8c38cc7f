/*
 * Fills the level list as the loader is constructed and makes sure it holds at least one level
 * after a load.
 */
#include "games/puzzles/pz_level_loader.h"

#include "platform/core/log.h"
#include "platform/prefs/prefs.h"
#include "platform/resources/resources.h"

namespace cloudhop {

PZ_LevelLoader::PZ_LevelLoader(PZ_LevelLoaderSettings settings) : PZ_LevelLoaderSettings(std::move(settings)) {
  LoadLevels(levelsFile);
}

void PZ_LevelLoader::LoadLevels(const std::string& file) {
  // Text given in the settings wins; the resource is read only when none was set.
  std::optional<std::string> text = levelsText;
  if (!text) text = engine::Resources::LoadText(file);
  levels_ = ParseLevels(text.value_or(""));
  if (levels_.empty()) {
    engine::Log::Warning(file + ": no playable level; playing a built-in 3 x 3 one");
    levels_.push_back({"1", 3, 60});
  }
  engine::Prefs::Save();
}

}  // namespace cloudhop
