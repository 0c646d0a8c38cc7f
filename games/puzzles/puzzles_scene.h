#pragma once
// The scene "Puzzles": a board in the sky, the pieces of a picture cut into
// a jigsaw, the band they are scattered into, the help and first-time
// tutorial panel, the fade, the celebrations and the music.
#include <optional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "services/minigame/minigame_row.h"

namespace cloudhop {

struct PuzzlesSceneOptions {
  std::optional<std::string> levelsText;  // the level file's text instead of "PZ_Levels"
  std::vector<std::string> pictures;      // picture resources to cut; empty: every puzzle picture
};

// Builds the scene into the engine's active scene, with the tune of its row.
void BuildPuzzlesScene(engine::Engine& engine, const MinigameRow& row, const PuzzlesSceneOptions& options);
inline void BuildPuzzlesScene(engine::Engine& engine, const MinigameRow& row) { BuildPuzzlesScene(engine, row, {}); }

// The puzzle pictures the scene cuts by default.
const std::vector<std::string>& PuzzlePictures();

// The jigsaw's row of the minigame table.
inline constexpr MinigameRow kPuzzlesRow{"Puzzle", "Puzzles", "MENU_GAME_PUZZLE", "sounds/music/puzzles",
                                         &BuildPuzzlesScene};

}  // namespace cloudhop
