#pragma once
// The minigame table: one row per game, in the order of the menu's game
// kinds. A row without a builder opens the shell's placeholder until its game
// is written; a written game gives its own row (scene, tune and builder).
#include "app/run_services.h"
#include "games/air_hockey/air_hockey_scene.h"
#include "games/cut_the_fruits/cut_the_fruits_scene.h"
#include "games/find_in_image/find_in_image_scene.h"
#include "games/labyrinth/labyrinth_scene.h"
#include "games/lane_change/lane_change_scene.h"
#include "games/match3/match3_scene.h"
#include "games/match_objects/match_objects_scene.h"
#include "games/paint/paint_scene.h"
#include "games/pairs_of_cards/pairs_of_cards_scene.h"
#include "games/piano/piano_scene.h"
#include "games/plane_operations/plane_operations_scene.h"
#include "games/puzzles/puzzles_scene.h"
#include "games/racing_cars/racing_cars_scene.h"
#include "games/wooden_blocks/wooden_blocks_scene.h"
#include "platform/core/engine.h"
#include "services/minigame/minigame_row.h"

namespace cloudhop {

// One row a line, in the menu's order.
// clang-format off
inline constexpr MinigameRow kMinigames[] = {
    kPlaneOperationsRow,
    kPaintRow,
    kPairsOfCardsRow,
    kPuzzlesRow,
    kWoodenBlocksRow,
    kRacingCarsRow,
    kLabyrinthRow,
    kFindInImageRow,
    kMatchObjectsRow,
    kLaneChangeRow,
    kAirHockeyRow,
    kMatch3Row,
    kPianoRow,
    kCutTheFruitsRow,
};
// clang-format on

// Links the minigames to the shell, installs the table, and registers the
// menu and every row's scene with the run-long objects in front (a row
// without a builder gets the placeholder).
void RegisterMinigameScenes(engine::Engine& engine, const ShellContent& content);

}  // namespace cloudhop
