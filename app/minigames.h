#pragma once
// The minigame table: one row per game, in the order of the menu's game
// kinds. A row without a builder opens the shell's placeholder until its game
// is written; a written game gives its own row (scene, tune and builder).
#include "app/run_services.h"
#include "games/labyrinth/labyrinth_scene.h"
#include "games/lane_change/lane_change_scene.h"
#include "games/match3/match3_scene.h"
#include "games/match_objects/match_objects_scene.h"
#include "games/paint/paint_scene.h"
#include "games/pairs_of_cards/pairs_of_cards_scene.h"
#include "games/piano/piano_scene.h"
#include "games/puzzles/puzzles_scene.h"
#include "games/wooden_blocks/wooden_blocks_scene.h"
#include "platform/core/engine.h"
#include "services/minigame/minigame_row.h"

namespace cloudhop {

inline constexpr MinigameRow kMinigames[] = {
    {"PlaneOperation", "PlaneOperations", "MENU_GAME_PLANE_OPERATION", "sounds/music/plane"},
    kPaintRow,
    kPairsOfCardsRow,
    kPuzzlesRow,
    kWoodenBlocksRow,
    {"RacingCars", "RacingCars", "MENU_GAME_RACING_CARS", "sounds/music/racing"},
    kLabyrinthRow,
    {"FindInImage", "FindInImage", "MENU_GAME_FIND_IN_IMAGE", "sounds/music/find_in_image"},
    kMatchObjectsRow,
    kLaneChangeRow,
    {"AirHockey", "AirHockey", "MENU_GAME_AIR_HOCKEY", "sounds/music/air_hockey"},
    kMatch3Row,
    kPianoRow,
    {"CutTheFruits", "CutTheFruits", "MENU_GAME_CUT_THE_FRUITS", "sounds/music/cut_fruits"},
};

// Links the minigames to the shell, installs the table, and registers the
// menu and every row's scene with the run-long objects in front (a row
// without a builder gets the placeholder).
void RegisterMinigameScenes(engine::Engine& engine, const ShellContent& content);

}  // namespace cloudhop
