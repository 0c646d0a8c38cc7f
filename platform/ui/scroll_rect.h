#pragma once
// A scroll view: drags move `content` inside `viewport` (this object when
// not set). Past the content's edges an elastic view stretches with growing
// resistance and springs back when let go; a clamped one stops at the edge.
// After a drag the content glides on with its release speed, slowing by
// decelerationRate per second. Positions are the content's anchored position
// (canvas units); normalised positions run 0..1 (left to right, bottom to top).
#include "platform/core/engine.h"
#include "platform/core/notification.h"
#include "platform/ui/events.h"
#include "platform/ui/rect_transform.h"

namespace engine {

class ScrollRect : public Behaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
 public:
  enum class Movement { Unrestricted, Elastic, Clamped };

  Handle<RectTransform> content;
  Handle<RectTransform> viewport;
  bool horizontal = true, vertical = true;
  Movement movementType = Movement::Elastic;
  float elasticity = 0.1f;  // seconds the spring back takes, roughly
  bool inertia = true;
  float decelerationRate = 0.135f;    // fraction of the speed kept after one second
  Notification<Vec2> onValueChanged;  // normalised position

  Vec2 velocity() const { return velocity_; }
  void SetVelocity(Vec2 v) { velocity_ = v; }
  void StopMovement() { velocity_ = {}; }
  bool dragging() const { return dragging_; }

  Vec2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
  void SetNormalizedPosition(Vec2 p);
  float horizontalNormalizedPosition() const { return NormalizedAlong(0); }
  float verticalNormalizedPosition() const { return NormalizedAlong(1); }
  void SetHorizontalNormalizedPosition(float v) { SetNormalizedAlong(0, v); }
  void SetVerticalNormalizedPosition(float v) { SetNormalizedAlong(1, v); }

  // How far the content must move (canvas units) to be back inside its bounds.
  Vec2 BoundsOffset() const { return CalculateOffset({}); }

  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnBeginDrag(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  void OnEndDrag(const PointerEventData& e) override;

  // One frame of spring-back and glide over `dt` seconds (LateUpdate uses unscaled time).
  void StepMotion(float dt);

 protected:
  void LateUpdate() override { StepMotion(Time::unscaledDeltaTime()); }
  void OnDisable() override;

 private:
  struct Bounds {
    Vec2 min, max;
    Vec2 size() const { return max - min; }
  };
  RectTransform* View() const;
  Bounds ViewBounds() const;
  Bounds ContentBounds() const;
  Vec2 CalculateOffset(Vec2 delta) const;
  float NormalizedAlong(int axis) const;
  void SetNormalizedAlong(int axis, float value);
  void SetContentPosition(Vec2 p);
  bool LocalCursor(Vec2 screen, Vec2* local) const;

  bool dragging_ = false;
  Vec2 velocity_{};
  Vec2 pointerStart_{};
  Vec2 contentStart_{};
  Vec2 previousPosition_{};
  bool hasPrevious_ = false;
};

// A critically damped spring from `current` towards `target`; smoothTime is
// roughly the seconds it takes. Updates `velocity` (units per second).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt);

}  // namespace engine
