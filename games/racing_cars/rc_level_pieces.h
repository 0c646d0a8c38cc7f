#pragma once
// What a track is made of besides its ground line: obstacles the child's car
// knocks away, gifts it collects, spring pads that throw a car up, and the
// drawing of the ground itself (grass over soil, down to below the screen).
#include <memory>
#include <vector>

#include "platform/anim/effect_mesh.h"
#include "platform/core/engine.h"
#include "platform/physics/physics.h"

namespace cloudhop {

// A box or ball on the track: struck by the child's car it is knocked away,
// thuds, and goes `time` seconds later.
class ObstacleCollisionTime : public engine::Behaviour, public engine::ContactListener2D {
 public:
  float time = 3;
  bool hide = false;
  float startTime = 0;

 protected:
  void Update() override;
  void OnTriggerEnter2D(engine::Collider2D& other) override;
};

// A gift: the child's car collects it with a chime and a burst of stars.
class RegaloCollider : public engine::Behaviour, public engine::ContactListener2D {
 public:
  engine::Prefab particle;  // made at the gift's place, beside it under the track

 protected:
  void OnTriggerEnter2D(engine::Collider2D& other) override;
};

// A spring pad: throws up the car whose chassis touches it and plays "Activate".
class ResorteAnimFunctions : public engine::Behaviour, public engine::ContactListener2D {
 public:
  static constexpr float kImpulse = 250;
  int throws = 0;

 protected:
  void Start() override;
  void OnTriggerEnter2D(engine::Collider2D& other) override;

 private:
  engine::Handle<engine::Behaviour> animator_;
};

struct RC_GroundLook {
  engine::Color grass, grassDark, soil, soilDark;
  float grassDepth = 0.35f;  // world units of grass below the surface
  float soilDepth = 4;       // where the soil has darkened fully
  float bottom = -30;        // world y the soil reaches down to
  engine::EffectSorting sorting;
};

// The ground under a line of points, drawn in the world: only the part the camera sees.
class RC_GroundDrawing : public engine::Behaviour, public engine::EffectDrawable {
 public:
  RC_GroundDrawing(std::vector<engine::Vec2> points, RC_GroundLook look) : points_(std::move(points)), look_(look) {}
  engine::EffectSpace drawSpace() const override { return engine::EffectSpace::World; }
  const engine::GameObject& drawnObject() const override { return gameObject(); }
  void AppendDraw(const engine::Projection& projection, std::vector<engine::DrawCommand>& out) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::vector<engine::Vec2> points_;
  RC_GroundLook look_;
  engine::EffectsSystem* system_ = nullptr;
  engine::EffectMesh mesh_;
};

}  // namespace cloudhop
