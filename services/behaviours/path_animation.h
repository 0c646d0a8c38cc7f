#pragma once
// An object moving along a path the scene gives: from where it stands when
// created through `points`, in its parent's space (canvas units for UI
// objects, world units otherwise), over `duration` seconds. Its tween is
// bound to the object.
#include <vector>

#include "platform/core/engine.h"
#include "platform/tween/tween.h"

namespace cloudhop {

struct PathAnimationSettings {
  std::vector<engine::Vec3> points;
  float duration = 1;
  engine::Ease ease = engine::Ease::OutQuad;
  engine::PathType pathType = engine::PathType::CatmullRom;
  bool autoPlay = false;  // play before the first frame
};

class PathAnimation : public engine::Behaviour, public PathAnimationSettings {
 public:
  PathAnimation() = default;
  explicit PathAnimation(PathAnimationSettings settings) : PathAnimationSettings(std::move(settings)) {}

  // Back to the start of the path and along it again.
  void Restart();
  // Plays from the start unless it is already playing.
  void Play();
  void Stop();
  bool isPlaying() const { return tween_.IsPlaying(); }
  engine::Vec3 startPosition() const { return start_; }

 protected:
  void Awake() override;
  void Start() override;

 private:
  engine::Vec3 start_;
  engine::Tween tween_;
};

// Restarts the path animation on its own object each time it is enabled.
class PlayDoPathOnEnable : public engine::Behaviour {
 protected:
  void OnEnable() override;
};

}  // namespace cloudhop
