#pragma once
// Where a UI object sits in the world, for what must meet world objects
// there (physics bodies and triggers under a canvas).
#include <optional>

#include "platform/core/engine.h"

namespace engine {

// From the world positions of `object` (screen pixels under a screen-overlay
// canvas) to world units through the main camera: a uniform scale and an
// offset. nullopt when they are world units already: not under a canvas, or
// under a camera canvas.
std::optional<Affine2> CanvasToWorld(const GameObject& object);

}  // namespace engine
