/*
 * Moves a content rectangle within a view by dragging, spring-back and glide. The drag handlers
 * place the content from points saved when the drag began, while StepMotion measures its speed
 * during the drag and afterwards spends that speed on the glide or the spring. Both rely on
 * CalculateOffset, which compares the bounds of content and view in the view's local space.
 * StepMotion also reports moves, whatever caused them, by comparing the position with the one it
 * last saw.
 */
#include "platform/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/canvas.h"
#include "platform/ui/ui_math.h"

namespace engine {

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2 / smoothTime;
  float x = omega * dt;
  // Approximates exp(-x) and stays between 0 and 1 for a large dt, so a long frame cannot make the
  // spring blow up.
  float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float goal = target;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  float out = target + (change + temp) * decay;
  // Never overshoot the goal.
  if ((goal - current > 0) == (out > goal)) {
    out = goal;
    velocity = dt > 0 ? (out - goal) / dt : 0;
  }
  return out;
}

namespace {

float RubberDelta(float overStretching, float viewSize) {
  if (viewSize <= 0) return 0;
  // Grows ever more slowly and stays below viewSize: 100 past the edge of a view of 100 gives k =
  // 1 - 1 / 1.55, so about 35.5.
  float k = 1 - 1 / (std::abs(overStretching) * 0.55f / viewSize + 1);
  return k * viewSize * (overStretching < 0 ? -1.0f : 1.0f);
}

}  // namespace

RectTransform* ScrollRect::View() const {
  if (viewport) return viewport.get();
  return &EnsureRectTransform(gameObject());
}

ScrollRect::Bounds ScrollRect::ViewBounds() const {
  Rect r = View()->rect();
  return {r.Min(), r.Max()};
}

ScrollRect::Bounds ScrollRect::ContentBounds() const {
  if (!content) return {};
  // Corners go through world space into the view's, so the content's scale counts in the bounds.
  Affine2 toView = View()->worldToLocal() * content->localToWorld();
  Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
  for (Vec3 corner : content->GetLocalCorners()) {
    Vec2 p = toView.Apply(corner).xy();
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  // Content smaller than the view counts as the view's size, kept at its pivot.
  Bounds view = ViewBounds();
  Vec2 size = hi - lo, center = (lo + hi) / 2;
  Vec2 pivot = content->pivot();
  for (int axis = 0; axis < 2; ++axis) {
    float excess = At(view.size(), axis) - At(size, axis);
    if (excess > 0) {
      // With pivot 0 the lower edge stays put: content 0..40 in a view 0..100 has excess 60, its
      // centre moves from 20 to 50 and the bounds become 0..100.
      At(center, axis) -= excess * (At(pivot, axis) - 0.5f);
      At(size, axis) = At(view.size(), axis);
    }
  }
  return {center - size / 2, center + size / 2};
}

Vec2 ScrollRect::CalculateOffset(Vec2 delta) const {
  Vec2 offset{};
  if (movementType == Movement::Unrestricted || !content) return offset;
  Bounds view = ViewBounds();
  Bounds c = ContentBounds();
  if (horizontal) {
    // For a view 0..100 and content -50..150, a delta of 70 puts the left edge at 20, so the
    // offset is -20.
    float lo = c.min.x + delta.x, hi = c.max.x + delta.x;
    if (lo > view.min.x)
      offset.x = view.min.x - lo;
    else if (hi < view.max.x)
      offset.x = view.max.x - hi;
  }
  if (vertical) {
    float lo = c.min.y + delta.y, hi = c.max.y + delta.y;
    if (hi < view.max.y)
      offset.y = view.max.y - hi;
    else if (lo > view.min.y)
      offset.y = view.min.y - lo;
  }
  return offset;
}

float ScrollRect::NormalizedAlong(int axis) const {
  if (!content) return 0;
  Bounds view = ViewBounds();
  Bounds c = ContentBounds();
  float hidden = At(c.size(), axis) - At(view.size(), axis);
  // With nothing hidden there is no range to divide by, so the answer is one end or the other.
  if (hidden <= 1e-4f) return At(view.min, axis) > At(c.min, axis) ? 1.0f : 0.0f;
  return (At(view.min, axis) - At(c.min, axis)) / hidden;
}

void ScrollRect::SetNormalizedAlong(int axis, float value) {
  if (!content) return;
  Bounds view = ViewBounds();
  Bounds c = ContentBounds();
  float hidden = At(c.size(), axis) - At(view.size(), axis);
  // Content -50..150 in a view 0..100 hides 100, so value 0.25 wants its lower edge at -25 and
  // moves it by 25.
  float wantedMin = At(view.min, axis) - value * hidden;
  Vec2 position = content->anchoredPosition();
  float next = At(position, axis) + wantedMin - At(c.min, axis);
  if (std::abs(next - At(position, axis)) > 0.01f) {
    At(position, axis) = next;
    content->SetAnchoredPosition(position);
    // Stops a running glide on this axis, which would carry the content away from the place just
    // set.
    At(velocity_, axis) = 0;
  }
}

void ScrollRect::SetNormalizedPosition(Vec2 p) {
  SetNormalizedAlong(0, p.x);
  SetNormalizedAlong(1, p.y);
}

void ScrollRect::SetContentPosition(Vec2 p) {
  // Needs `content` to be set; the callers check it. An axis that is switched off keeps its
  // current place.
  Vec2 current = content->anchoredPosition();
  if (!horizontal) p.x = current.x;
  if (!vertical) p.y = current.y;
  if (!(p == current)) content->SetAnchoredPosition(p);
}

bool ScrollRect::LocalCursor(Vec2 screen, Vec2* local) const { return ScreenPointToLocalPoint(*View(), screen, local); }

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { velocity_ = {}; }

void ScrollRect::OnBeginDrag(const PointerEventData& e) {
  if (!isActiveAndEnabled() || !content) return;
  if (!LocalCursor(e.position, &pointerStart_)) return;
  contentStart_ = content->anchoredPosition();
  dragging_ = true;
}

void ScrollRect::OnDrag(const PointerEventData& e) {
  if (!dragging_ || !isActiveAndEnabled() || !content) return;
  Vec2 cursor;
  if (!LocalCursor(e.position, &cursor)) return;
  // Measured from the start of the drag, not from the last event, so resistance and clamping do
  // not add up over many events.
  Vec2 position = contentStart_ + (cursor - pointerStart_);
  Vec2 offset = CalculateOffset(position - content->anchoredPosition());
  position += offset;
  if (movementType == Movement::Elastic) {
    Bounds view = ViewBounds();
    // The position is already back at the edge here; an offset of -100 in a view of 100 lets it
    // out again by about 35.5.
    if (offset.x != 0) position.x -= RubberDelta(offset.x, view.size().x);
    if (offset.y != 0) position.y -= RubberDelta(offset.y, view.size().y);
  }
  SetContentPosition(position);
}

void ScrollRect::OnEndDrag(const PointerEventData&) { dragging_ = false; }

void ScrollRect::OnDisable() {
  dragging_ = false;
  velocity_ = {};
}

void ScrollRect::StepMotion(float dt) {
  if (!content || dt <= 0) return;
  Vec2 offset = CalculateOffset({});
  if (!dragging_ && (!(offset == Vec2{}) || !(velocity_ == Vec2{}))) {
    Vec2 position = content->anchoredPosition();
    for (int axis = 0; axis < 2; ++axis) {
      float& v = At(velocity_, axis);
      if (movementType == Movement::Elastic && At(offset, axis) != 0) {
        float p = At(position, axis);
        At(position, axis) = SmoothDamp(p, p + At(offset, axis), v, elasticity, dt);
        if (std::abs(v) < 1) v = 0;
      } else if (inertia) {
        // The power of dt makes the slowing independent of the frame rate: at 0.135 a speed of
        // 1000 is 135 after one second, however many steps that took.
        v *= std::pow(decelerationRate, dt);
        if (std::abs(v) < 1) v = 0;
        At(position, axis) += v * dt;
      } else {
        v = 0;
      }
    }
    if (movementType == Movement::Clamped) position += CalculateOffset(position - content->anchoredPosition());
    SetContentPosition(position);
  }
  Vec2 now = content->anchoredPosition();
  if (dragging_ && inertia && hasPrevious_) {
    // At 60 frames a second each measurement weighs a sixth, which smooths jitter; content held
    // still before release loses its speed the same way.
    Vec2 measured = (now - previousPosition_) / dt;
    velocity_ = Vec2::Lerp(velocity_, measured, std::min(dt * 10, 1.0f));
  }
  if (!hasPrevious_ || !(now == previousPosition_)) {
    // The first step only records the position, so no change is reported for it.
    if (hasPrevious_) onValueChanged.Dispatch(normalizedPosition());
    previousPosition_ = now;
    hasPrevious_ = true;
  }
}

}  // namespace engine
