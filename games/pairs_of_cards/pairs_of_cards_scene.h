#pragma once
// The scene "PairsOfCards": the memory game on a meadow, with its card grid,
// help and first-time tutorial panel, fade overlay, effects and music.
#include <functional>
#include <optional>
#include <string>

#include "platform/core/engine.h"
#include "services/minigame/minigame_row.h"

namespace cloudhop {

struct PairsOfCardsSceneOptions {
  std::optional<std::string> levelsText;  // the level file's text instead of "PC_Levels"
  bool playIntro = true;                  // the shared opening (Velda, Morrow and Pebbin walk in)
  // Without the opening: whether the game may start yet. Empty: at once.
  std::function<bool()> introFinished;
};

// Builds the scene into the engine's active scene, with the tune of its row.
void BuildPairsOfCardsScene(engine::Engine& engine, const MinigameRow& row, const PairsOfCardsSceneOptions& options);
inline void BuildPairsOfCardsScene(engine::Engine& engine, const MinigameRow& row) {
  BuildPairsOfCardsScene(engine, row, {});
}

// The pairs game's row of the minigame table.
inline constexpr MinigameRow kPairsOfCardsRow{"PairsOfCards", "PairsOfCards", "MENU_GAME_PAIRS_OF_CARDS",
                                              "sounds/music/pairs", &BuildPairsOfCardsScene};

}  // namespace cloudhop
