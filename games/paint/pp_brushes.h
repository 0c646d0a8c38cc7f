#pragma once
// The six brushes: particle emitters that follow the finger on the brush
// layer, which only the painting's camera sees. In order: round (sized),
// sparkles, spray, rainbow (its own colours), hearts and bubbles.
#include <vector>

#include "platform/core/engine.h"

namespace cloudhop {

inline constexpr int kBrushLayer = 8;    // the brushes: drawn into the painting only
inline constexpr int kDrawingLayer = 9;  // the colliders a touch paints on

std::vector<engine::Prefab> BrushTemplates();

}  // namespace cloudhop
