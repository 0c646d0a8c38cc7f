#pragma once
// The scene "PaintGame": a gallery of colouring pages on a sky wall; a page
// opens on an easel with its outline over the painting, six brushes, a
// palette of fourteen colours, brush sizes and an eraser; the back button
// takes the painting to the gallery, where its thumbnail shows it.
#include "platform/core/engine.h"
#include "services/minigame/minigame_row.h"

namespace cloudhop {

// The first visit's hands: tap a page, then draw on it.
inline constexpr const char* kPaintHintKey = "PaintGame_Tutorial_Shown";

void BuildPaintScene(engine::Engine& engine, const MinigameRow& row);

inline constexpr MinigameRow kPaintRow{"Paint", "PaintGame", "MENU_GAME_PAINT", "sounds/music/paint", &BuildPaintScene};

}  // namespace cloudhop
