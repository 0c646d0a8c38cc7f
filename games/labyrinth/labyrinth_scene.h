#pragma once
// The scene "Laberinto": a hedge maze in a garden. A camera canvas holds the
// lawn, the sandy bed with the grid of cells, the ball, the arrow pad (tagged
// "Hint"), the home and help buttons, the goal's confetti, the celebration and
// the tutorial. The first visit opens the tutorial (its flag is "TestLab");
// later visits start a maze at once.
#include "platform/core/engine.h"

namespace cloudhop {

inline constexpr const char* kLabyrinthScene = "Laberinto";

void RegisterLabyrinthScene(engine::Engine& engine);
// Builds the scene into the active scene (what the registered builder does);
// adds the tween, UI and event systems if the engine has none yet.
void BuildLabyrinthScene(engine::Engine& engine);

}  // namespace cloudhop
