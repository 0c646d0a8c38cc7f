/*
 * Turns UI objects into world rectangles and tests whether their shrunken middles overlap.
 */
#include "services/behaviours/reach.h"

#include <algorithm>

#include "platform/ui/rect_transform.h"

namespace cloudhop::kit {

namespace {

engine::Rect Shrunk(const engine::Rect& r, float share) {
  // The middle stays put: a width of 100 from x 0 at share 0.5 becomes 50 from x 25.
  const float w = r.width * share, h = r.height * share;
  return {r.x + (r.width - w) / 2, r.y + (r.height - h) / 2, w, h};
}

}  // namespace

engine::Rect WorldRect(engine::GameObject& object) {
  const auto c = engine::EnsureRectTransform(object).GetWorldCorners();
  const float x0 = std::min(c[0].x, c[2].x), x1 = std::max(c[0].x, c[2].x);
  const float y0 = std::min(c[0].y, c[2].y), y1 = std::max(c[0].y, c[2].y);
  return {x0, y0, x1 - x0, y1 - y0};
}

bool MiddlesOverlap(const engine::Rect& a, const engine::Rect& b, float share) {
  const engine::Rect p = Shrunk(a, share), q = Shrunk(b, share);
  // Strict comparisons, so rectangles that only share an edge do not overlap.
  return p.x < q.x + q.width && q.x < p.x + p.width && p.y < q.y + q.height && q.y < p.y + p.height;
}

}  // namespace cloudhop::kit
