#pragma once
// Small vector helpers the UI code shares (component-wise product, axis access).
#include <algorithm>

#include "platform/core/math.h"

namespace engine {

constexpr Vec2 Mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
constexpr float& At(Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }
constexpr float At(const Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }

// Edge insets in canvas units.
struct Padding {
  float left = 0, right = 0, top = 0, bottom = 0;
  constexpr float horizontal() const { return left + right; }
  constexpr float vertical() const { return top + bottom; }
  constexpr bool operator==(const Padding&) const = default;
};

inline Rect Intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

}  // namespace engine
