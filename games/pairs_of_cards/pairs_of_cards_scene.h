#pragma once
// The scene "PairsOfCards": the memory game on a meadow, with its card grid,
// help and first-time tutorial panel, fade overlay, effects and music.
#include <functional>
#include <optional>
#include <string>

#include "platform/core/engine.h"

namespace cloudhop {

inline constexpr const char* kPairsOfCardsScene = "PairsOfCards";

struct PairsOfCardsSceneOptions {
  std::optional<std::string> levelsText;  // the level file's text instead of "PC_Levels"
  bool playIntro = true;                  // the shared opening (Velda, Morrow and Pebbin walk in)
  // Without the opening: whether the game may start yet. Empty: at once.
  std::function<bool()> introFinished;
};

// Builds the scene into the engine's active scene (what the registered builder does).
void BuildPairsOfCardsScene(engine::Engine& engine, const PairsOfCardsSceneOptions& options = {});
void RegisterPairsOfCardsScene(engine::Engine& engine);

}  // namespace cloudhop
