#include "menu/main_menu_data.h"

namespace cloudhop {
namespace {

struct PanelInfo {
  std::string_view name, scene, textCode;
};

constexpr PanelInfo kPanels[kMainMenuPanelCount] = {
    {"PlaneOperation", "PlaneOperations", "MENU_GAME_PLANE_OPERATION"},
    {"Paint", "PaintGame", "MENU_GAME_PAINT"},
    {"PairsOfCards", "PairsOfCards", "MENU_GAME_PAIRS_OF_CARDS"},
    {"Puzzle", "Puzzles", "MENU_GAME_PUZZLE"},
    {"WoodenBlocks", "WoodenBlocks", "MENU_GAME_WOODEN_BLOCKS"},
    {"RacingCars", "RacingCars", "MENU_GAME_RACING_CARS"},
    {"Maze", "Laberinto", "MENU_GAME_MAZE"},
    {"FindInImage", "FindInImage", "MENU_GAME_FIND_IN_IMAGE"},
    {"Match", "Match", "MENU_GAME_MATCH"},
    {"Carriles", "CambioCarril", "MENU_GAME_CARRILES"},
    {"AirHockey", "AirHockey", "MENU_GAME_AIR_HOCKEY"},
    {"Match3", "Match3", "MENU_GAME_MATCH3"},
    {"Piano", "Piano", "MENU_GAME_PIANO"},
    {"CutTheFruits", "CutTheFruits", "MENU_GAME_CUT_THE_FRUITS"},
};

const PanelInfo* Find(MainMenuPanels panel) {
  int i = static_cast<int>(panel);
  return i >= 0 && i < kMainMenuPanelCount ? &kPanels[i] : nullptr;
}

}  // namespace

std::string_view MainMenuPanelName(MainMenuPanels panel) {
  const PanelInfo* p = Find(panel);
  return p ? p->name : std::string_view();
}

std::optional<std::string_view> MainMenuPanelScene(MainMenuPanels panel) {
  const PanelInfo* p = Find(panel);
  if (!p) return std::nullopt;
  return p->scene;
}

std::string_view MainMenuPanelTextCode(MainMenuPanels panel) {
  const PanelInfo* p = Find(panel);
  return p ? p->textCode : std::string_view();
}

}  // namespace cloudhop
