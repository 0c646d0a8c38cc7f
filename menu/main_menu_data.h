#pragma once
// The main menu's game kinds, the scene each one opens, and the values the
// menu's behaviours share while it lives.
#include <optional>
#include <string_view>

#include "services/minigame/minigame_row.h"

namespace cloudhop {

inline constexpr std::string_view kHomeScreen = "home_screen";

// The game kinds; the name of each is sent as the button name of its tap.
enum class MainMenuPanels {
  PlaneOperation = 0,
  Paint = 1,
  PairsOfCards = 2,
  Puzzle = 3,
  WoodenBlocks = 4,
  RacingCars = 5,
  Maze = 6,
  FindInImage = 7,
  Match = 8,
  Carriles = 9,
  AirHockey = 10,
  Match3 = 11,
  Piano = 12,
  CutTheFruits = 13,
};
inline constexpr int kMainMenuPanelCount = 14;

// "PlaneOperation" ... "CutTheFruits"; empty for a value outside the table.
std::string_view MainMenuPanelName(MainMenuPanels panel);
// The scene a game kind loads, from its row of the minigame table; nullopt for
// a value outside the table or before the app installed it.
std::optional<std::string_view> MainMenuPanelScene(MainMenuPanels panel);
// The text code of the game's name on its button ("MENU_GAME_MAZE"), from its row.
std::string_view MainMenuPanelTextCode(MainMenuPanels panel);

// Shared by the menu's behaviours for the whole run.
struct MainMenuStaticData {
  // Width of one repeat of the menu world, in canvas units.
  static inline float mainMenuBackgroudWidth = 1080;
  // False while the settings panel is open: the world then takes no drags.
  static inline bool inMainMenu = true;
};

}  // namespace cloudhop
