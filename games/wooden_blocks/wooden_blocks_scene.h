#pragma once
// The scene "WoodenBlocks": the shape sorter on a meadow, with its wooden
// board of four holes, the blocks that come out below it, a hand that shows
// the first drag, the celebrations and music.
#include "platform/core/engine.h"
#include "services/minigame/minigame_row.h"

namespace cloudhop {

// The first-time hint that shows a hand dragging the first block home.
inline constexpr const char* kWoodenBlocksHintKey = "WoodenBlocks_Tutorial_Shown";

// Builds the scene into the engine's active scene, with the tune of its row.
void BuildWoodenBlocksScene(engine::Engine& engine, const MinigameRow& row);

// The wooden blocks' row of the minigame table.
inline constexpr MinigameRow kWoodenBlocksRow{"WoodenBlocks", "WoodenBlocks", "MENU_GAME_WOODEN_BLOCKS",
                                              "sounds/music/wooden_blocks", &BuildWoodenBlocksScene};

}  // namespace cloudhop
