#pragma once
// The scene "FindInImage": a level selector of wide pictures; the chosen one
// pans past in a scroll view under a bar of four clues (close-ups of it), and
// a tap on the thing a clue shows finds it. Ten finds win the round.
#include <optional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "services/minigame/minigame_row.h"

namespace cloudhop {

struct FindInImageSceneOptions {
  std::optional<std::vector<std::string>> levelTexts;  // level files' texts instead of "FindInImage_Levels"
  std::vector<std::string> pictures;                   // picture resources; empty: the folder "FindInImage"
};

void BuildFindInImageScene(engine::Engine& engine, const MinigameRow& row, const FindInImageSceneOptions& options);
inline void BuildFindInImageScene(engine::Engine& engine, const MinigameRow& row) {
  BuildFindInImageScene(engine, row, {});
}

// The level pictures in level order: the folder "FindInImage", by name.
std::vector<std::string> FindInImagePictures();

inline constexpr const char* kFindInImageTutorialKey = "FindInImage_Tutorial_Shown";

inline constexpr MinigameRow kFindInImageRow{"FindInImage", "FindInImage", "MENU_GAME_FIND_IN_IMAGE",
                                             "sounds/music/find_in_image", &BuildFindInImageScene};

}  // namespace cloudhop
