/*
 * Keeps the puck within its speed and spin limits at each physics step, turns its contacts into
 * sounds, spin and goals, and puts it back in play. A goal raises the shared WasGoal flag, which
 * blocks further goals and pauses the watch for a resting puck until ResetPuck lowers it. A goal
 * also deactivates the puck's object; ResetPuck restores pose, speed and flag but does not
 * reactivate it, so its caller has to see to that.
 */
#include "games/air_hockey/ah_puck.h"

#include "games/air_hockey/ah_game_manager.h"
#include "games/air_hockey/ah_rules.h"
#include "platform/tween/engine_tweens.h"
#include "services/audio/audio_manager.h"

namespace cloudhop {

namespace {}  // namespace

bool AirHockey_Puck::WasGoal = false;

engine::Notification<>& AirHockey_Puck::OnRestartPuck() {
  static engine::Notification<> restart;
  return restart;
}

void AirHockey_Puck::Awake() { rb = GetComponent<engine::Rigidbody2D>(); }

void AirHockey_Puck::Start() {
  WasGoal = false;
  AnimatePuckSpawn();
}

void AirHockey_Puck::FixedUpdate() {
  if (!rb) return;
  const engine::Vec2 v = rb->velocity();
  if (v.Length() > maxVelocity) rb->SetVelocity(air_hockey::LimitSpeed(v, maxVelocity));
  const float spin = rb->angularVelocity();
  if (spin != air_hockey::LimitSpin(spin)) rb->SetAngularVelocity(air_hockey::LimitSpin(spin));
  const engine::Vec2 at = rb->position();
  // The watch comes last in the condition, so its clock stands still after a goal. It reports true
  // only above the centre line, so the puck is not at the origin here and the push towards the
  // origin has a direction.
  if (!WasGoal && air_hockey::StuckInDeviceHalf(rest_, at, engine::Time::fixedDeltaTime()))
    rb->SetVelocity((-at).Normalized() * air_hockey::kNudgeSpeed);
}

void AirHockey_Puck::OnCollisionEnter2D(const engine::Collision2D& collision) {
  if (!rb) return;
  const float speed = rb->velocity().Length();
  const std::string& name = collision.gameObject ? collision.gameObject->name() : std::string();
  if (name == "Player 1" || name == "Player AI")
    PlaySceneSound(_playerCollisionClip, air_hockey::HitVolume(speed));
  else if (name == "Map Collider")
    PlaySceneSound(_mapCollisionClip, air_hockey::HitVolume(speed));
  rb->AddTorque(gameObject().engine().random().Range(-1.0f, 1.0f) * speed);
}

void AirHockey_Puck::OnTriggerEnter2D(engine::Collider2D& other) {
  if (WasGoal) return;
  const std::string& name = other.gameObject().name();
  AirHockey_GameManager* manager = AirHockey_GameManager::Instance();
  const bool childScored = name == kAiGoal, aiScored = name == kPlayerGoal;
  if (childScored || aiScored) {
    if (ScoreScriptInstance)
      ScoreScriptInstance->Increment(childScored ? air_hockey::Score::Player1_Score : air_hockey::Score::Player2_Score);
    WasGoal = true;
    if (manager) manager->GoalBanner(childScored);
    didAiScore = aiScored;
    if (manager) manager->PuckRestartTimer();
    gameObject().SetActive(false);
  }
  PlaySceneSound(_goalClip, 0.6f);
}

void AirHockey_Puck::ResetPuck() {
  if (AirHockey_GameManager* manager = AirHockey_GameManager::Instance(); manager && manager->_GameOver) return;
  OnRestartPuck().Dispatch();
  if (rb) {
    rb->SetAngularVelocity(0);
    rb->SetVelocity({0, 0});
    rb->SetPose(air_hockey::RestartPosition(didAiScore), 0);
  }
  WasGoal = false;
  AnimatePuckSpawn();
  PlaySceneSound(_roundStart, 1);
}

void AirHockey_Puck::AnimatePuckSpawn() {
  if (!puckImage) return;
  // The scale read below becomes the tween's end size, so a pop still running is ended first;
  // otherwise an enlarged size could be taken for the resting one. A scale of 1 jumps to 1.7 and
  // bounces back to 1.
  engine::tweens::Kill(*puckImage, true);
  engine::Transform& t = puckImage->transform();
  const engine::Vec3 scale = t.localScale();
  t.SetLocalScale(scale * 1.7f);
  engine::tweens::Scale(t, scale, 1).SetEase(engine::Ease::OutBounce);
}

}  // namespace cloudhop
