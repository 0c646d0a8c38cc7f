#pragma once
// The scene "CutTheFruits": fruits and bombs fly up from a fruit stand in an
// orchard; a finger swiped across a fruit cuts it in two with a splash of
// juice and fills the bar at the top; a bomb goes off with a puff and takes
// three fruits off the bar. A full bar celebrates and starts the next, harder
// level, without end. The opening's fruits tumble over Velda and her friends;
// the first visit shows a hand cutting a pineapple.
#include "platform/core/engine.h"
#include "services/minigame/minigame_row.h"

namespace cloudhop {

struct CutTheFruitsSceneOptions {
  bool playIntro = true;
};

void BuildCutTheFruitsScene(engine::Engine& engine, const MinigameRow& row, const CutTheFruitsSceneOptions& options);
inline void BuildCutTheFruitsScene(engine::Engine& engine, const MinigameRow& row) {
  BuildCutTheFruitsScene(engine, row, {});
}

// The cut-the-fruits row of the minigame table.
inline constexpr MinigameRow kCutTheFruitsRow{"CutTheFruits", "CutTheFruits", "MENU_GAME_CUT_THE_FRUITS",
                                              "sounds/music/cut_fruits", &BuildCutTheFruitsScene};

}  // namespace cloudhop
