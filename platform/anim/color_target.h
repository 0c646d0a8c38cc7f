#pragma once
// What an animation track or effect tints: a colour behind a getter/setter
// pair, so sprites and UI images are animated the same way.
//
// A component can offer its colour by implementing IColorTarget (this header
// needs no library). Components that cannot (or types in libraries that do not
// depend on this one) are reached through a finder added once at start-up.
// SpriteRenderer is known without either.
#include <functional>

#include "platform/core/math.h"

namespace engine {

class GameObject;

struct IColorTarget {
  virtual ~IColorTarget() = default;
  virtual Color GetColor() const = 0;
  virtual void SetColor(Color color) = 0;
};

// A colour reached through its owner; both functions are empty when nothing
// on the object has a colour. The functions stop touching a destroyed owner.
struct ColorAccess {
  std::function<Color()> get;
  std::function<void(Color)> set;
  explicit operator bool() const { return get && set; }
};

// Returns a filled ColorAccess when it knows a colour on `object`.
using ColorTargetFinder = std::function<ColorAccess(GameObject& object)>;

// Finders are tried after IColorTarget components and before SpriteRenderer,
// in the order they were added (process-wide).
void AddColorTargetFinder(ColorTargetFinder finder);

// The colour of `object`: its first IColorTarget component, else what a
// finder returns, else its SpriteRenderer's colour; empty if none.
ColorAccess FindColorTarget(GameObject& object);

}  // namespace engine
