#pragma once
// Buttons and sliders. A selectable tints its target graphic by state
// (normal, pressed, disabled) and, while held, squashes its object to
// pressScale and springs back with an out-back ease when let go. Animations
// run on unscaled time, so they work in a paused game.
#include <functional>

#include "platform/core/engine.h"
#include "platform/core/notification.h"
#include "platform/ui/events.h"
#include "platform/ui/graphic.h"

namespace engine {

struct ColorBlock {
  Color normal = Color::White();
  Color pressed{0.78f, 0.78f, 0.78f, 1};
  Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
  float fadeDuration = 0.1f;  // seconds
};

class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
 public:
  bool interactable = true;
  Handle<Graphic> targetGraphic;  // empty: the graphic on this object
  ColorBlock colors;
  float pressScale = 0.9f;  // 1: no squash
  float squashSeconds = 0.08f;
  float springSeconds = 0.3f;

  // Interactable itself and through every canvas group above it.
  bool IsInteractable() const;
  bool isPressed() const { return pressed_; }

  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  void OnPointerEnter(const PointerEventData& e) override;
  void OnPointerExit(const PointerEventData& e) override;

 protected:
  void Awake() override;
  void OnDisable() override;
  void Update() override;
  // Scale factor applied over the rest scale (1 at rest).
  float squash() const { return squash_; }

 private:
  Graphic* Target() const;
  void ApplyScale(float factor);
  void StartScale(float to, float seconds, bool overshoot);

  bool pressed_ = false;
  bool inside_ = false;
  int pointer_ = -1;
  Color tint_ = Color::White();
  // Squash animation: from, to, elapsed, length, out-back or out-quad.
  float squash_ = 1, scaleFrom_ = 1, scaleTo_ = 1, scaleTime_ = 0, scaleLength_ = 0;
  bool scaleBack_ = false, animating_ = false;
  Vec3 restScale_{1, 1, 1};
};

class Button : public Selectable, public IPointerClickHandler {
 public:
  Notification<> onClick;
  void OnPointerClick(const PointerEventData& e) override;
  // Clicks as a finger would (for keys and tests); ignored when not interactable.
  void Press();
};

// A value between minValue and maxValue set by dragging along its rectangle
// (or the handle's parent). fillRect's anchors and handleRect's anchors follow the value.
class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
  Handle<RectTransform> fillRect;
  Handle<RectTransform> handleRect;
  Direction direction = Direction::LeftToRight;
  float minValue = 0, maxValue = 1;
  bool wholeNumbers = false;
  Notification<float> onValueChanged;

  Slider() { pressScale = 1; }
  float value() const { return value_; }
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;
  void SetNormalizedValue(float n);

  void OnPointerDown(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }

 protected:
  void Start() override { UpdateVisuals(); }

 private:
  float Clamped(float v) const;
  void UpdateVisuals();
  void SetFromPointer(Vec2 screen);
  float value_ = 0;
};

}  // namespace engine
