/*
 * Runs a draggable picture through pointer events and a per-frame step. Awake works out the canvas
 * scale and the resting place and hides the picture at scale zero. ResetObject grows it and, when
 * that tween ends, sets the flag that lets OnPointerDown and Update act. From then on Update
 * either follows the pointer or calls Rest, which springs the picture home and pulses its size.
 */
#include "services/behaviours/movable_object.h"

#include <algorithm>
#include <cmath>

#include "platform/input/input.h"
#include "platform/tween/engine_tweens.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_system.h"
#include "services/behaviours/sound.h"

namespace cloudhop {
namespace {

void SetUniformScale(engine::Transform& t, float s) { t.SetLocalScale({s, s, s}); }

engine::Vec2 PointerPosition() {
  if (engine::Input::touchCount() > 0) return engine::Input::GetTouch(0).position;
  return engine::Input::mousePosition();
}

}  // namespace

void MovableObject::Awake() {
  const engine::Vec2 screen = engine::UiScreenSize();
  engine::Canvas* canvas = engine::FindCanvas(gameObject());
  // Pointer positions are pixels and local positions canvas units, so the factor is reference
  // height over screen height: 1920 on a 960-pixel-high screen gives 2. The same factor serves
  // both axes, and no canvas means 1920.
  const float reference = canvas ? canvas->rootCanvas()->referenceResolution.y : 1920;
  _scaleFactor = screen.y > 0 ? reference / screen.y : 1;
  _screenCenter = {screen.x * _scaleFactor / 2, screen.y * _scaleFactor / 2, 0};
  const engine::GameObject* custom = _customRestPosition.get();
  _restPosition = _useCustomRestPosition && custom ? custom->transform().localPosition() : _screenCenter;
  _image = GetComponent<engine::Image>();
  SetUniformScale(transform(), 0);
  engine::Input::SetMultiTouchEnabled(false);
}

void MovableObject::SetSprite(const Sprite& sprite) {
  if (engine::Image* image = _image.get()) ShowSprite(*image, sprite);
}

void MovableObject::ResetObject() {
  _isDragging = false;
  _velocity = {};
  transform().SetLocalPosition(_restPosition);
  engine::tweens::Kill(gameObject());
  SetUniformScale(transform(), 0);
  engine::tweens::Scale(transform(), 1, 0.5f).SetEase(engine::Ease::OutBack).OnComplete([this] { _isActive = true; });
}

void MovableObject::ObjectFound() {
  _isDragging = false;
  _isActive = false;
}

void MovableObject::Shrink(float duration) {
  SetUniformScale(transform(), 1);
  engine::tweens::Scale(transform(), 0, duration).SetEase(engine::Ease::InBack);
}

engine::Vec3 MovableObject::GetScaledCursorPosition() const { return engine::Vec3(PointerPosition() * _scaleFactor); }

float MovableObject::Remap(float value, float from1, float to1, float from2, float to2) {
  // Linear and not clamped: 5 from 0..10 to 0..100 gives 50, and 12 gives 120. from1 and to1 must
  // differ, as their difference is the divisor.
  return (value - from1) / (to1 - from1) * (to2 - from2) + from2;
}

void MovableObject::OnPointerDown(const engine::PointerEventData&) {
  if (!_isActive) return;
  _isDragging = true;
  // Keeping the distance between picture and pointer stops the picture from jumping its middle
  // under the finger.
  _offsetToCursor = transform().localPosition() - GetScaledCursorPosition();
  PlaySoundEffect(toca_clip);
}

void MovableObject::OnPointerUp(const engine::PointerEventData&) {
  _isDragging = false;
  if (_isActive) PlaySoundEffect(suelta_clip);
}

void MovableObject::Update() {
  if (!_isActive) return;
  const float dt = engine::Time::deltaTime();
  engine::Transform& t = transform();
  if (_isDragging) {
    t.SetLocalPosition(GetScaledCursorPosition() + _offsetToCursor);
    SetUniformScale(t, engine::Lerp(t.localScale().x, 1, std::min(dt * 10, 1.0f)));
    return;
  }
  Rest(dt);
}

void MovableObject::Rest(float dt) {
  engine::Transform& t = transform();
  const float wave = (std::sin(engine::Time::time() * _sizeFrequency) + 1) / 2;
  const float pulse = _minSize + (_maxSize - _minSize) * wave;
  // The share is capped at 1, so a long frame lands on the pulse instead of overshooting it.
  SetUniformScale(t, engine::Lerp(t.localScale().x, pulse, std::min(dt * _sizeSmoothingSpeed, 1.0f)));
  const engine::Vec3 toRest = _restPosition - t.localPosition();
  const float d = toRest.Length();
  // Also keeps the division by d below away from zero.
  if (d <= 0.1f) return;
  const engine::Vec3 aim = toRest / d * (_returnSpeed * d);
  // With the defaults, 100 units from rest gives an aim of 25 per frame; at 60 frames per second
  // the share is 30 / 60, so a still picture first moves 12.5.
  _velocity += (aim - _velocity) * std::min(_decelerationSpeed * dt, 1.0f);
  // A per-frame step by design: the spring is tuned in frames, not seconds.
  t.SetLocalPosition(t.localPosition() + _velocity);
}

}  // namespace cloudhop
