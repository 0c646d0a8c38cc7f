#pragma once
// The blade: follows the primary pointer (a finger, or the left mouse button)
// from a press made while the game takes input until it is lifted. Its circle
// collider is on only in frames in which it moved, so a finger held still
// cuts nothing. Its trail is cleared at each press.
#include "platform/anim/trail_renderer.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"

namespace cloudhop {

class CutTheFruits_Blade : public engine::Behaviour {
 public:
  static CutTheFruits_Blade* Instance();

  float minCuttingVelocity = 0.00001f;
  bool isCutting = false;
  engine::Vec2 previousPosition;  // world units
  engine::AudioClipPtr _startBladeSound;

  void StartCutting();
  void UpdateCut();
  void StopCutting();
  bool colliderOn() const;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  engine::Vec2 PointerInWorld() const;
  void SetCollider(bool on);

  engine::Handle<engine::Rigidbody2D> rb_;
  engine::Handle<engine::CircleCollider2D> circleCollider_;
  engine::Handle<engine::TrailRenderer> trail_;
  engine::Handle<engine::Camera> cam_;
};

}  // namespace cloudhop
