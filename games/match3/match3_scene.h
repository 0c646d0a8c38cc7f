#pragma once
// The scene "Match3": a chequered board of hearts, leaves, drops and stars in
// the middle of a sky. A finger drags a block one cell to swap it with its
// neighbour; lines of three vanish, the blocks above fall and new ones drop
// in. Above the board the score, and the combo banner while moves follow each
// other quickly; below it one circle per colour the level asks for, filling
// as its blocks go. A full set of circles ends the level with a trophy, and
// the next level has one row more. "Home" at the top-left, "Help" (the
// tutorial's dragging hand, shown by itself on the first visit) at the right.
#include "platform/core/engine.h"
#include "services/minigame/minigame_row.h"

namespace cloudhop {

struct Match3SceneOptions {
  bool playIntro = true;  // the shared opening; without it the level starts at once
};

// Builds the scene into the active scene, with the tune of its row; adds the
// tween, UI and event systems if the engine has none yet.
void BuildMatch3Scene(engine::Engine& engine, const MinigameRow& row, const Match3SceneOptions& options);
inline void BuildMatch3Scene(engine::Engine& engine, const MinigameRow& row) { BuildMatch3Scene(engine, row, {}); }

// The match-3 row of the minigame table.
inline constexpr MinigameRow kMatch3Row{"Match3", "Match3", "MENU_GAME_MATCH3", "sounds/music/match3",
                                        &BuildMatch3Scene};

}  // namespace cloudhop
