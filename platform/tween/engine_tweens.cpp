/*
 * Connects the tween manager to the engine's frame and builds tweens for game objects. TweenSystem
 * makes its manager the current one and steps it once per tween phase. The shorthands wrap a
 * transform's accessors, or the caller's own, in a getter and a setter and pass the tween through
 * Bind, which ties it to the owning object. Kill later finds those tweens by the same object
 * address.
 */
#include "platform/tween/engine_tweens.h"

namespace engine {

TweenSystem::~TweenSystem() {
  // Another system may have made its own manager current since, and that one must stay in place.
  if (TweenManager::Current() == &manager_) TweenManager::SetCurrent(nullptr);
}

void TweenSystem::OnTweens() {
  // Set again on each step, so the current manager is this one while its tweens update, even if
  // another system was created later.
  TweenManager::SetCurrent(&manager_);
  const TimeState& t = Engine::Current().time();
  manager_.Update(t.deltaTime, t.unscaledDeltaTime);
}

namespace tweens {
namespace {
// Transforms die with their object, so the object's token guards them.
Tween Bind(Tween tween, GameObject& owner) {
  // The address is the key that Kill() looks for; the token tells whether the object still exists.
  tween.SetTarget(&owner, owner.token());
  return tween;
}
}  // namespace

// The lambdas hold the transform by reference, so they are valid only while it lives. That is why
// a tween built this way must go through Bind.
Tween Move(Transform& t, Vec3 target, float seconds) {
  return Bind(Tween::To([&t] { return t.position(); }, [&t](Vec3 v) { t.SetPosition(v); }, target, seconds),
              t.gameObject());
}

Tween MoveLocal(Transform& t, Vec3 target, float seconds) {
  return Bind(Tween::To([&t] { return t.localPosition(); }, [&t](Vec3 v) { t.SetLocalPosition(v); }, target, seconds),
              t.gameObject());
}

Tween Scale(Transform& t, Vec3 target, float seconds) {
  return Bind(Tween::To([&t] { return t.localScale(); }, [&t](Vec3 v) { t.SetLocalScale(v); }, target, seconds),
              t.gameObject());
}

Tween Scale(Transform& t, float uniform, float seconds) { return Scale(t, Vec3{uniform, uniform, uniform}, seconds); }

// Tweens a single float, the local angle, where the move and scale tweens work on a Vec3.
Tween Rotate(Transform& t, float degrees, float seconds) {
  return Bind(Tween::To([&t] { return t.localRotation(); }, [&t](float v) { t.SetLocalRotation(v); }, degrees, seconds),
              t.gameObject());
}

Tween PunchScale(Transform& t, Vec3 punch, float seconds, int vibrato, float elasticity) {
  return Bind(Tween::Punch([&t] { return t.localScale(); }, [&t](Vec3 v) { t.SetLocalScale(v); }, punch, seconds,
                           vibrato, elasticity),
              t.gameObject());
}

Tween PunchPosition(Transform& t, Vec3 punch, float seconds, int vibrato, float elasticity) {
  return Bind(Tween::Punch([&t] { return t.localPosition(); }, [&t](Vec3 v) { t.SetLocalPosition(v); }, punch, seconds,
                           vibrato, elasticity),
              t.gameObject());
}

Tween Path(Transform& t, std::vector<Vec3> points, float seconds, PathSettings settings) {
  return Bind(Tween::Path([&t] { return t.position(); }, [&t](Vec3 v) { t.SetPosition(v); }, std::move(points), seconds,
                          settings),
              t.gameObject());
}

// The token covers only the owner: anything else that `get` and `set` refer to must live as long
// as the tween.
Tween Float(GameObject& owner, TweenGetter<float> get, TweenSetter<float> set, float end, float seconds) {
  return Bind(Tween::To(std::move(get), std::move(set), end, seconds), owner);
}

Tween Colour(GameObject& owner, TweenGetter<Color> get, TweenSetter<Color> set, Color end, float seconds) {
  return Bind(Tween::To(std::move(get), std::move(set), end, seconds), owner);
}

void Kill(GameObject& owner, bool complete) {
  // Does nothing without a current manager, for example after the tween system is destroyed.
  if (TweenManager* m = TweenManager::Current()) m->KillByTarget(&owner, complete);
}

}  // namespace tweens
}  // namespace engine
