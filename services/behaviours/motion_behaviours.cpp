/*
 * Moves, scales and scrolls objects a little each frame. The damping helpers at the top keep no
 * state of their own: the caller owns the velocity and must pass the same variable each time, as
 * MoveToPoint does with its members. Autoscroll advances by a fixed speed through MoveTowards,
 * Parallax follows the camera in FixedUpdate, and SquashStrechAnimation leaves its motion to the
 * tween engine.
 */
#include "services/behaviours/motion_behaviours.h"

#include <cmath>

#include "platform/core/log.h"
#include "platform/render/sprite_renderer.h"
#include "platform/tween/engine_tweens.h"
#include "platform/ui/graphic.h"

namespace cloudhop {

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  // Keeps the division below finite when smoothTime is zero or negative.
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2 / smoothTime;
  const float x = omega * dt;
  const float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  float out = target + (change + temp) * decay;
  // Never past the target.
  if ((target - current > 0) == (out > target)) {
    out = target;
    // out equals target by now, so the velocity ends at zero; the test on dt avoids 0 / 0.
    velocity = dt > 0 ? (out - target) / dt : 0;
  }
  return out;
}

float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float dt) {
  // Takes the shorter way round: from 350 to 10 the difference is -340, which becomes 20, so the
  // angle heads for 370. The result may therefore leave the range 0 to 360.
  float delta = std::fmod(target - current, 360.0f);
  if (delta > 180) delta -= 360;
  if (delta < -180) delta += 360;
  return SmoothDamp(current, current + delta, velocity, smoothTime, dt);
}

engine::Vec3 MoveTowards(engine::Vec3 current, engine::Vec3 target, float maxDistanceDelta) {
  const engine::Vec3 to = target - current;
  const float distance = to.Length();
  // Returns target itself and not a computed sum, so callers can compare for exact arrival.
  if (distance <= maxDistanceDelta || distance == 0) return target;
  return current + to / distance * maxDistanceDelta;
}

namespace {

engine::Vec3 SmoothDamp(engine::Vec3 current, engine::Vec3 target, engine::Vec3& velocity, float smoothTime, float dt) {
  // The qualifier is needed: inside this namespace the plain name finds only the vector overload,
  // which hides the scalar one.
  return {cloudhop::SmoothDamp(current.x, target.x, velocity.x, smoothTime, dt),
          cloudhop::SmoothDamp(current.y, target.y, velocity.y, smoothTime, dt),
          cloudhop::SmoothDamp(current.z, target.z, velocity.z, smoothTime, dt)};
}

}  // namespace

// ---- SquashStrechAnimation ----

void SquashStrechAnimation::Start() {
  if (_startOnStart) StartAnimation();
}

void SquashStrechAnimation::StartAnimation() {
  engine::Transform& t = transform();
  const float z = t.localScale().z;
  // Starts narrow and tall. From here x grows while y shrinks over the same duration, so the two
  // axes stay opposed.
  t.SetLocalScale({_minSize.x, _maxSize.y, z});
  auto axis = [&](bool horizontal, float end) {
    engine::tweens::Float(
        gameObject(), [&t, horizontal] { return horizontal ? t.localScale().x : t.localScale().y; },
        [&t, horizontal](float v) {
          // Reads the scale afresh on each step because both tweens write to it; a copy kept from
          // the start would undo the other axis.
          engine::Vec3 s = t.localScale();
          (horizontal ? s.x : s.y) = v;
          t.SetLocalScale(s);
        },
        end, _loopDuration)
        .SetEase(_ease)
        .SetLoops(-1, engine::LoopType::Yoyo);
  };
  axis(true, _maxSize.x);
  axis(false, _minSize.y);
}

void SquashStrechAnimation::StopAnimation() { engine::tweens::Kill(gameObject()); }

// ---- MoveToPoint ----

engine::RectTransform* MoveToPoint::Own() {
  if (!rectTransform) rectTransform = engine::AsRectTransform(&transform());
  return rectTransform.get();
}

void MoveToPoint::InitializeItem(const Sprite& sp, engine::Vec2 sizeDelta, engine::Vec3 transformStartPos,
                                 engine::RectTransform* targetI) {
  if (engine::Canvas* c = canvas.get()) {
    c->overrideSorting = true;
    c->sortingOrder = kFlyingSortingOrder;
  }
  transform().SetPosition(transformStartPos);
  if (auto* image = GetComponent<engine::Image>()) ShowSprite(*image, sp);
  if (engine::RectTransform* rt = Own()) rt->SetSizeDelta(sizeDelta);
  target = targetI;
  // The size is taken once, here, while position and rotation are read from the target every
  // frame.
  if (targetI) targetSize_ = targetI->sizeDelta();
}

void MoveToPoint::Update() {
  engine::RectTransform* goal = target.get();
  engine::RectTransform* rt = Own();
  if (!goal || !rt) return;
  const float dt = engine::Time::deltaTime();
  const engine::Vec3 to(goal->position().xy(), 0);
  rt->SetPosition(SmoothDamp(rt->position(), to, positionVelocity_, kSmoothTime, dt));
  engine::Vec2 size = rt->sizeDelta();
  size.x = cloudhop::SmoothDamp(size.x, targetSize_.x, sizeVelocity_.x, kSmoothTime, dt);
  size.y = cloudhop::SmoothDamp(size.y, targetSize_.y, sizeVelocity_.y, kSmoothTime, dt);
  rt->SetSizeDelta(size);
  rt->SetLocalScale(SmoothDamp(rt->localScale(), {1, 1, 0}, scaleVelocity_, kSmoothTime, dt));
  rt->SetRotation(SmoothDampAngle(rt->rotation(), goal->rotation(), rotationVelocity_, kSmoothTime, dt));
  // Only the distance in x and y decides, so the object goes even if size, scale or rotation has
  // not settled.
  if (engine::Vec2::Distance(rt->position().xy(), goal->position().xy()) <= 0.1f) engine::Destroy(&gameObject());
}

// ---- Autoscroll ----

void Autoscroll::Start() {
  if (!useSpecialAnchor) return;
  if (engine::RectTransform* rt = engine::AsRectTransform(&transform())) rt->SetAnchoredPosition({0, 342});
}

void Autoscroll::Update() {
  if (stop) return;
  engine::Transform& t = transform();
  const engine::Vec3 p = t.localPosition();
  engine::Vec3 target;
  if (moveBoth)
    target = {0, 0, 0};
  else if (moveX)
    target = {0, p.y, 0};
  else if (moveY)
    target = {p.x, 0, 0};
  else
    return;
  const float step = speed * engine::Time::deltaTime();
  // With a step of 10 from 14, the move reaches 4, which is within 5 of the target, so it lands on
  // 0 in this frame.
  engine::Vec3 next = MoveTowards(p, target, step);
  // Landing within half a step counts as arriving, so a position that would
  // hover a hair away from the target still ends.
  if (engine::Vec3::Distance(next, target) <= 0.5f * step) next = target;
  t.SetLocalPosition(next);
  stop = (!moveBoth && moveX) ? next.x == 0 : next.y == 0;
}

// ---- Parallax ----

void Parallax::Start() {
  startpos_ = transform().position().x;
  if (const auto* sprite = GetComponent<engine::SpriteRenderer>()) {
    length_ = sprite->bounds().width;
  } else {
    engine::Log::Warning("Parallax on \"" + gameObject().name() + "\" has no picture; it will not repeat");
  }
}

void Parallax::FixedUpdate() {
  const engine::GameObject* cam = camera.get();
  if (!cam) return;
  const float c = cam->transform().position().x;
  engine::Transform& t = transform();
  const engine::Vec3 p = t.position();
  t.SetPosition({startpos_ + c * parallaxEffect, p.y, p.z});
  // How far the camera has moved relative to the picture. With an effect of 0.5, a length of 20
  // and a start of 0, a camera at 41 gives 20.5, so the start moves to 20 and the next step draws
  // the picture at 40.5. Each step shifts by one length at most.
  const float travelled = c * (1 - parallaxEffect);
  if (length_ <= 0) return;
  if (travelled > startpos_ + length_)
    startpos_ += length_;
  else if (travelled < startpos_ - length_)
    startpos_ -= length_;
}

}  // namespace cloudhop
