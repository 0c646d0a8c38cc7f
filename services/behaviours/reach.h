#pragma once
// Reach between UI objects in world units, for games whose pieces touch
// when their pictures meet: each rectangle shrunk to its middle share, so
// transparent corners do not count.
#include "platform/core/engine.h"

namespace cloudhop::kit {

// The object's rectangle in world units: the bounds of its corners.
engine::Rect WorldRect(engine::GameObject& object);

// Whether the middle `share` (0..1 of width and height) of `a` and of `b` overlap.
bool MiddlesOverlap(const engine::Rect& a, const engine::Rect& b, float share);

}  // namespace cloudhop::kit
