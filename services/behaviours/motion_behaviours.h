#pragma once
// Behaviours that move or shape their object by themselves each frame.
#include <vector>

#include "platform/core/engine.h"
#include "platform/tween/ease.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "services/behaviours/sprite.h"

namespace cloudhop {

// ---- SquashStrechAnimation: a jelly wobble, wide then tall, without end ----

struct SquashStrechSettings {
  engine::Vec2 _minSize{0.92f, 0.92f};
  engine::Vec2 _maxSize{1.08f, 1.08f};
  float _loopDuration = 0.5f;  // seconds one way
  engine::Ease _ease = engine::Ease::InOutSine;
  bool _startOnStart = true;
};

class SquashStrechAnimation : public engine::Behaviour, public SquashStrechSettings {
 public:
  SquashStrechAnimation() = default;
  explicit SquashStrechAnimation(SquashStrechSettings settings) : SquashStrechSettings(settings) {}
  void StartAnimation();
  // Stops every tween of the object.
  void StopAnimation();

 protected:
  void Start() override;
};

// ---- MoveToPoint: a picture flying onto a target rectangle, then gone ----

struct MoveToPointSettings {
  engine::Handle<engine::Canvas> canvas;                // its own nested canvas, raised while flying
  engine::Handle<engine::RectTransform> rectTransform;  // empty: its own
  engine::Handle<engine::RectTransform> target;
};

class MoveToPoint : public engine::Behaviour, public MoveToPointSettings {
 public:
  static constexpr float kSmoothTime = 0.5f;  // seconds
  static constexpr int kFlyingSortingOrder = 11;

  MoveToPoint() = default;
  explicit MoveToPoint(MoveToPointSettings settings) : MoveToPointSettings(std::move(settings)) {}
  void InitializeItem(const Sprite& sp, engine::Vec2 sizeDelta, engine::Vec3 transformStartPos,
                      engine::RectTransform* targetI);

 protected:
  void Update() override;

 private:
  engine::RectTransform* Own();
  engine::Vec2 targetSize_;
  engine::Vec3 positionVelocity_, scaleVelocity_;
  engine::Vec2 sizeVelocity_;
  float rotationVelocity_ = 0;
};

// ---- Autoscroll: slides its object to the origin of its parent, then stops ----

struct AutoscrollSettings {
  float speed = 10;  // units per second
  bool moveX = false, moveY = false, moveBoth = true;
  bool useSpecialAnchor = true;  // start at anchored position (0, 342)
  bool stop = false;
};

class Autoscroll : public engine::Behaviour, public AutoscrollSettings {
 public:
  Autoscroll() = default;
  explicit Autoscroll(AutoscrollSettings settings) : AutoscrollSettings(settings) {}

 protected:
  void Start() override;
  void Update() override;
};

// ---- Parallax: a picture that repeats endlessly as the camera moves ----

struct ParallaxSettings {
  engine::Handle<engine::GameObject> camera;
  float parallaxEffect = 0;  // 0: fixed in the world; 1: moves with the camera
};

class Parallax : public engine::Behaviour, public ParallaxSettings {
 public:
  Parallax() = default;
  explicit Parallax(ParallaxSettings settings) : ParallaxSettings(std::move(settings)) {}
  float length() const { return length_; }
  float startpos() const { return startpos_; }

 protected:
  void Start() override;
  void FixedUpdate() override;

 private:
  float startpos_ = 0;
  float length_ = 0;
};

// Critically damped approach of `current` to `target` (no speed limit).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt);
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float dt);
engine::Vec3 MoveTowards(engine::Vec3 current, engine::Vec3 target, float maxDistanceDelta);

}  // namespace cloudhop
