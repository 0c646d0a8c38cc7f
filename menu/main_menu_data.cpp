/*
 * Maps a game kind to its name, and through that name to its row of the minigame table, which
 * holds the scene and text code.
 */
#include "menu/main_menu_data.h"

namespace cloudhop {
namespace {

// Indexed by the enum's value, so the order must match MainMenuPanels: WoodenBlocks is 4 and
// stands fifth.
constexpr std::string_view kPanelNames[kMainMenuPanelCount] = {
    "PlaneOperation", "Paint", "PairsOfCards", "Puzzle",    "WoodenBlocks", "RacingCars", "Maze",
    "FindInImage",    "Match", "Carriles",     "AirHockey", "Match3",       "Piano",      "CutTheFruits",
};

// The row of the minigame table for this game kind (nullptr when none).
const MinigameRow* RowOf(MainMenuPanels panel) {
  const std::string_view name = MainMenuPanelName(panel);
  return name.empty() ? nullptr : minigame::RowOfButton(name);
}

}  // namespace

std::string_view MainMenuPanelName(MainMenuPanels panel) {
  const int i = static_cast<int>(panel);
  // The range is checked before indexing, since a cast can give the enum any integer.
  return i >= 0 && i < kMainMenuPanelCount ? kPanelNames[i] : std::string_view();
}

std::optional<std::string_view> MainMenuPanelScene(MainMenuPanels panel) {
  const MinigameRow* row = RowOf(panel);
  if (!row) return std::nullopt;
  return row->scene;
}

std::string_view MainMenuPanelTextCode(MainMenuPanels panel) {
  const MinigameRow* row = RowOf(panel);
  return row ? row->textCode : std::string_view();
}

}  // namespace cloudhop
