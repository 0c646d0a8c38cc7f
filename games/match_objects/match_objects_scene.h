#pragma once
// The scene "Match": three conveyor belts carry treats and shapes across the
// screen above four zones, each showing one kind. After the opening the
// first level starts; on the very first visit a hand shows how a picture is
// carried to its zone ("Help" shows it again).
#include "platform/core/engine.h"
#include "services/minigame/minigame_row.h"

namespace cloudhop {

struct MatchObjectsSceneOptions {
  bool playIntro = true;  // the shared opening; without it the first level starts at once
};

void BuildMatchObjectsScene(engine::Engine& engine, const MinigameRow& row, const MatchObjectsSceneOptions& options);
inline void BuildMatchObjectsScene(engine::Engine& engine, const MinigameRow& row) {
  BuildMatchObjectsScene(engine, row, {});
}

// The sorting game's row of the minigame table.
inline constexpr MinigameRow kMatchObjectsRow{"Match", "Match", "MENU_GAME_MATCH", "sounds/music/match_objects",
                                              &BuildMatchObjectsScene};

}  // namespace cloudhop
