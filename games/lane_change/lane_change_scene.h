#pragma once
// The scene "CambioCarril": a two-lane road through a meadow scrolls down
// under Velda the cat; coins and friendly obstacles (rocks, logs, barriers)
// come down the lanes. A tap on either half of the screen, or an arrow key,
// switches a runner to its other lane. The coin count and the goal sit at the
// top between the home and help buttons; a red edge flashes and the road
// shakes on a bump; the shared celebration follows a won round. The first
// visit opens a wordless tutorial (its flag is "PP_CambioTut"); the help
// button shows it again over a round and stops the game's clock meanwhile.
// A fade leads to and from the level selector, a meadow with a play button.
#include <optional>
#include <string>

#include "platform/core/engine.h"
#include "services/minigame/minigame_row.h"

namespace cloudhop {

struct LaneChangeSceneOptions {
  std::optional<std::string> levelsText;  // the level file's text instead of "CL_Levels"
};

void BuildLaneChangeScene(engine::Engine& engine, const MinigameRow& row, const LaneChangeSceneOptions& options);
inline void BuildLaneChangeScene(engine::Engine& engine, const MinigameRow& row) {
  BuildLaneChangeScene(engine, row, {});
}

// The lane-change game's row of the minigame table.
inline constexpr MinigameRow kLaneChangeRow{"Carriles", "CambioCarril", "MENU_GAME_CARRILES",
                                            "sounds/music/lane_change", &BuildLaneChangeScene};

}  // namespace cloudhop
