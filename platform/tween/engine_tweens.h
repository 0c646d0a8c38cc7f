#pragma once
// Tweens in the engine: one manager per engine, stepped in the frame's tween
// phase (after routines, before LateUpdate), and shorthands that tween an
// object's transform. Shorthand tweens are bound to their object: they stop
// silently when it is destroyed and die with KillTweens(object).
#include "platform/core/engine.h"
#include "platform/tween/tween.h"

namespace engine {

class TweenSystem : public EngineSystem {
 public:
  TweenSystem() { TweenManager::SetCurrent(&manager_); }
  ~TweenSystem() override;
  void OnTweens() override;
  TweenManager& manager() { return manager_; }

 private:
  TweenManager manager_;
};

namespace tweens {
Tween Move(Transform& t, Vec3 worldTarget, float seconds);
Tween MoveLocal(Transform& t, Vec3 localTarget, float seconds);
Tween Scale(Transform& t, Vec3 target, float seconds);
Tween Scale(Transform& t, float uniformTarget, float seconds);
Tween Rotate(Transform& t, float degrees, float seconds);  // local z
Tween PunchScale(Transform& t, Vec3 punch, float seconds, int vibrato = 10, float elasticity = 1);
Tween PunchPosition(Transform& t, Vec3 punch, float seconds, int vibrato = 10, float elasticity = 1);
Tween Path(Transform& t, std::vector<Vec3> worldPoints, float seconds, PathSettings settings = {});
// Any value, bound to `owner` so it stops when the owner goes.
Tween Float(GameObject& owner, TweenGetter<float> get, TweenSetter<float> set, float end, float seconds);
Tween Colour(GameObject& owner, TweenGetter<Color> get, TweenSetter<Color> set, Color end, float seconds);
void Kill(GameObject& owner, bool complete = false);
}  // namespace tweens

}  // namespace engine
