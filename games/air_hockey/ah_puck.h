#pragma once
// The puck: a dynamic body that keeps to its top speed, sounds each hit as
// loud as it is fast and spins off it, scores in the goal mouths, and is put
// back in play after a goal in the half of the side that conceded. A puck
// left where the dog cannot strike it is blown back towards the middle.
#include "games/air_hockey/ah_rules.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/engine.h"
#include "platform/core/notification.h"
#include "platform/physics/physics.h"

namespace cloudhop {

class AirHockey_Score;

struct AirHockey_PuckSettings {
  float maxVelocity = 10;  // world units per second
  engine::Handle<AirHockey_Score> ScoreScriptInstance;
  engine::Handle<engine::GameObject> puckImage;  // the drawn puck, a child
  engine::AudioClipPtr _playerCollisionClip, _mapCollisionClip, _goalClip, _roundStart;
};

class AirHockey_Puck : public engine::Behaviour, public engine::ContactListener2D, public AirHockey_PuckSettings {
 public:
  static constexpr const char* kAiGoal = "AI Goal";
  static constexpr const char* kPlayerGoal = "Player Goal";

  explicit AirHockey_Puck(AirHockey_PuckSettings settings = {}) : AirHockey_PuckSettings(std::move(settings)) {}

  // From a goal until the puck is back in play.
  static bool WasGoal;
  // Raised as the puck is put back in play: the mallets go home.
  static engine::Notification<>& OnRestartPuck();

  void ResetPuck();
  void AnimatePuckSpawn();

  engine::Rigidbody2D* rb = nullptr;
  bool didAiScore = false;

  void OnCollisionEnter2D(const engine::Collision2D& collision) override;
  void OnTriggerEnter2D(engine::Collider2D& other) override;

 protected:
  void Awake() override;
  void Start() override;
  void FixedUpdate() override;

 private:
  air_hockey::RestWatch rest_;
};

}  // namespace cloudhop
