#pragma once
// The scene "Laberinto": a hedge maze in a garden. A camera canvas holds the
// lawn, the sandy bed with the grid of cells, the ball, the arrow pad (tagged
// "Hint"), the home and help buttons, the goal's confetti, the celebration and
// the tutorial. The first visit opens the tutorial (its flag is "TestLab");
// later visits start a maze at once.
#include "platform/core/engine.h"
#include "services/minigame/minigame_row.h"

namespace cloudhop {

// Builds the scene into the active scene, with the tune of its row; adds the
// tween, UI and event systems if the engine has none yet.
void BuildLabyrinthScene(engine::Engine& engine, const MinigameRow& row);

// The labyrinth's row of the minigame table.
inline constexpr MinigameRow kLabyrinthRow{"Maze", "Laberinto", "MENU_GAME_MAZE", "sounds/music/labyrinth",
                                           &BuildLabyrinthScene};

}  // namespace cloudhop
