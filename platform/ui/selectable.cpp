/*
 * Drives the tint and squash of pressable controls, and the value of a slider. Pointer handlers
 * only record state and start a scale animation; Update then moves tint and scale towards what
 * that state asks for. Scale is kept as a factor over a remembered rest scale, so interrupted
 * animations carry on from where they are. A slider turns the pointer position into a normalised
 * value, which passes through SetValue to the anchors and the listeners.
 */
#include "platform/ui/selectable.h"

#include <cmath>

#include "platform/ui/canvas.h"

namespace engine {

namespace {

// Runs from 0 to 1 but passes its goal on the way, reaching about 1.1 near k = 0.58.
float OutBack(float k) {
  constexpr float c1 = 1.70158f, c3 = c1 + 1;
  float t = k - 1;
  return 1 + c3 * t * t * t + c1 * t * t;
}

float OutQuad(float k) { return 1 - (1 - k) * (1 - k); }

Color MoveColor(Color from, Color to, float step) {
  return {MoveTowards(from.r, to.r, step), MoveTowards(from.g, to.g, step), MoveTowards(from.b, to.b, step),
          MoveTowards(from.a, to.a, step)};
}

}  // namespace

// ---- Selectable ----

bool Selectable::IsInteractable() const {
  return interactable && isActiveAndEnabled() && GroupStateOf(gameObject()).interactable;
}

Graphic* Selectable::Target() const {
  if (targetGraphic) return targetGraphic.get();
  return GetComponent<Graphic>();
}

void Selectable::Awake() {
  // Set at once, without a fade. Only the own flag is read here; a canvas group that blocks input
  // shows from the next Update.
  tint_ = interactable ? colors.normal : colors.disabled;
  if (Graphic* g = Target()) g->SetTint(tint_);
}

void Selectable::ApplyScale(float factor) {
  squash_ = factor;
  transform().SetLocalScale({restScale_.x * factor, restScale_.y * factor, restScale_.z});
}

void Selectable::StartScale(float to, float seconds, bool overshoot) {
  // Taken only at rest: while squashed to 0.9, a rest scale of 2 reads as 1.8 and would shrink the
  // object with every press.
  if (!animating_ && squash_ == 1) restScale_ = transform().localScale();
  scaleFrom_ = squash_;
  scaleTo_ = to;
  scaleTime_ = 0;
  scaleLength_ = seconds;
  scaleBack_ = overshoot;
  animating_ = scaleFrom_ != scaleTo_;
}

void Selectable::OnPointerDown(const PointerEventData& e) {
  if (!IsInteractable()) return;
  pressed_ = true;
  inside_ = true;
  pointer_ = e.pointerId;
  if (pressScale != 1) StartScale(pressScale, squashSeconds, false);
}

void Selectable::OnPointerUp(const PointerEventData& e) {
  // Only the pointer that pressed can release. Interactability is not asked, so a control switched
  // off while held still springs back.
  if (!pressed_ || e.pointerId != pointer_) return;
  pressed_ = false;
  pointer_ = -1;
  if (squash_ != 1 || animating_) StartScale(1, springSeconds, true);
}

void Selectable::OnPointerEnter(const PointerEventData&) { inside_ = true; }
void Selectable::OnPointerExit(const PointerEventData&) { inside_ = false; }

void Selectable::Update() {
  float dt = Time::unscaledDeltaTime();
  Color target = !IsInteractable() ? colors.disabled : (pressed_ && inside_) ? colors.pressed : colors.normal;
  // The step is per channel over a full range of 1, so white to 0.78 at a duration of 0.1 takes
  // about 0.022 seconds.
  float step = colors.fadeDuration > 0 ? dt / colors.fadeDuration : 1;
  tint_ = MoveColor(tint_, target, step);
  if (Graphic* g = Target()) g->SetTint(tint_);

  if (!animating_) return;
  scaleTime_ += dt;
  float k = scaleLength_ > 0 ? Clamp01(scaleTime_ / scaleLength_) : 1;
  float eased = scaleBack_ ? OutBack(k) : OutQuad(k);
  ApplyScale(Lerp(scaleFrom_, scaleTo_, eased));
  if (k >= 1) {
    animating_ = false;
    // Lands on the exact end value, because StartScale and OnDisable compare the factor with 1.
    ApplyScale(scaleTo_);
  }
}

void Selectable::OnDisable() {
  // Resets at once, as no Update will finish the animation. The check keeps an object that was
  // never squashed from getting the default rest scale.
  if (squash_ != 1 || animating_) ApplyScale(1);
  animating_ = false;
  pressed_ = false;
  pointer_ = -1;
  tint_ = interactable ? colors.normal : colors.disabled;
  if (Graphic* g = Target()) g->SetTint(tint_);
}

// ---- Button ----

void Button::OnPointerClick(const PointerEventData&) { Press(); }

void Button::Press() {
  if (IsInteractable()) onClick.Dispatch();
}

// ---- Slider ----

float Slider::Clamped(float v) const {
  // The bounds may be given in reverse, while std::clamp needs them in order.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  return wholeNumbers ? std::round(v) : v;
}

float Slider::normalizedValue() const {
  if (maxValue == minValue) return 0;
  // Works for reversed bounds too: from 10 to 0, a value of 7.5 gives -2.5 / -10 = 0.25.
  return Clamp01((value_ - minValue) / (maxValue - minValue));
}

void Slider::SetNormalizedValue(float n) { SetValue(Lerp(minValue, maxValue, Clamp01(n))); }

void Slider::SetValueWithoutNotify(float v) {
  value_ = Clamped(v);
  UpdateVisuals();
}

void Slider::SetValue(float v) {
  float next = Clamped(v);
  if (next == value_) {
    // No event without a change, but the anchors are refreshed since the range or direction may be
    // new.
    UpdateVisuals();
    return;
  }
  value_ = next;
  UpdateVisuals();
  onValueChanged.Dispatch(value_);
}

void Slider::UpdateVisuals() {
  float n = normalizedValue();
  bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
  bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
  int axis = horizontal ? 0 : 1;
  if (RectTransform* fill = fillRect.get()) {
    Vec2 min{0, 0}, max{1, 1};
    // At n = 0.25 the fill covers 0..0.25, or 0.75..1 when reversed.
    if (reversed)
      At(min, axis) = 1 - n;
    else
      At(max, axis) = n;
    fill->SetAnchors(min, max);
  }
  if (RectTransform* handle = handleRect.get()) {
    Vec2 min{0, 0}, max{1, 1};
    At(min, axis) = At(max, axis) = reversed ? 1 - n : n;
    handle->SetAnchors(min, max);
  }
}

void Slider::SetFromPointer(Vec2 screen) {
  RectTransform* area = nullptr;
  if (handleRect) area = handleRect->parentRectTransform();
  if (!area && fillRect) area = fillRect->parentRectTransform();
  if (!area) area = &EnsureRectTransform(gameObject());
  Vec2 local;
  if (!ScreenPointToLocalPoint(*area, screen, &local)) return;
  Rect r = area->rect();
  bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
  bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
  float length = horizontal ? r.width : r.height;
  if (length <= 0) return;
  // In an area from -100 to 100 a pointer at 50 gives 0.75, or 0.25 reversed; beyond the ends
  // SetNormalizedValue clamps it.
  float n = horizontal ? (local.x - r.x) / length : (local.y - r.y) / length;
  SetNormalizedValue(reversed ? 1 - n : n);
}

void Slider::OnPointerDown(const PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::OnDrag(const PointerEventData& e) {
  if (IsInteractable()) SetFromPointer(e.position);
}

}  // namespace engine
