#pragma once
// The game's scene names and, for each minigame, the menu's game kind, its
// button picture and the text code of its name.
#include <string_view>

namespace cloudhop {

inline constexpr std::string_view kSplashScene = "SplashPimola";
inline constexpr std::string_view kMainMenuScene = "MainMenu_Cloudhop";

struct MinigameEntry {
  std::string_view buttonName;  // the menu's game kind, sent as "button_name"
  std::string_view scene;
  std::string_view textCode;  // the game's name in the "Texts" table
  std::string_view music;     // its tune, a sound resource
};

// In the order of the menu's game kinds.
inline constexpr MinigameEntry kMinigames[] = {
    {"PlaneOperation", "PlaneOperations", "MENU_GAME_PLANE_OPERATION", "sounds/music/plane"},
    {"Paint", "PaintGame", "MENU_GAME_PAINT", "sounds/music/paint"},
    {"PairsOfCards", "PairsOfCards", "MENU_GAME_PAIRS_OF_CARDS", "sounds/music/pairs"},
    {"Puzzle", "Puzzles", "MENU_GAME_PUZZLE", "sounds/music/puzzles"},
    {"WoodenBlocks", "WoodenBlocks", "MENU_GAME_WOODEN_BLOCKS", "sounds/music/wooden_blocks"},
    {"RacingCars", "RacingCars", "MENU_GAME_RACING_CARS", "sounds/music/racing"},
    {"Maze", "Laberinto", "MENU_GAME_MAZE", "sounds/music/labyrinth"},
    {"FindInImage", "FindInImage", "MENU_GAME_FIND_IN_IMAGE", "sounds/music/find_in_image"},
    {"Match", "Match", "MENU_GAME_MATCH", "sounds/music/match_objects"},
    {"Carriles", "CambioCarril", "MENU_GAME_CARRILES", "sounds/music/lane_change"},
    {"AirHockey", "AirHockey", "MENU_GAME_AIR_HOCKEY", "sounds/music/air_hockey"},
    {"Match3", "Match3", "MENU_GAME_MATCH3", "sounds/music/match3"},
    {"Piano", "Piano", "MENU_GAME_PIANO", "sounds/music/piano"},
    {"CutTheFruits", "CutTheFruits", "MENU_GAME_CUT_THE_FRUITS", "sounds/music/cut_fruits"},
};

}  // namespace cloudhop
