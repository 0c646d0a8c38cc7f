#pragma once
// The mallets: the controller that hands each finger to the mallet it landed
// on, the touch-driven mallet that follows its finger inside its half, and
// the device's mallet that defends and attacks after a cooldown.
#include <optional>
#include <vector>

#include "games/air_hockey/ah_rules.h"
#include "platform/core/engine.h"
#include "platform/core/notification.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/ui/text.h"

namespace cloudhop {

class AirHockey_PlayerMovement;

// Reads a boundary from its holder's first four children: Up, Down (their y), Left, Right (their x).
AirHockey_Boundary ReadBoundary(const engine::GameObject* holder);

class AirHockey_PlayerController : public engine::Behaviour {
 public:
  static AirHockey_PlayerController* Instance();

  std::vector<engine::Handle<AirHockey_PlayerMovement>> Players;
  engine::Handle<engine::Camera> mainCamera;
  bool gameStarted = false;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
};

struct AirHockey_PlayerMovementSettings {
  engine::Handle<engine::Text> _playerText;  // a label over the mallet, faded out after the start
  engine::Handle<engine::GameObject> BoundaryHolder;
  engine::Handle<AirHockey_PlayerController> Controller;
};

class AirHockey_PlayerMovement : public engine::Behaviour, public AirHockey_PlayerMovementSettings {
 public:
  explicit AirHockey_PlayerMovement(AirHockey_PlayerMovementSettings settings = {})
      : AirHockey_PlayerMovementSettings(std::move(settings)) {}

  void MoveToPosition(engine::Vec2 position) {
    touchPosition = position;
    isTouching = true;
  }
  void StopTouching() { isTouching = false; }
  void RestartPositionOnGoal();
  void ShowPlayerText();

  engine::Rigidbody2D* rb = nullptr;
  engine::Collider2D* PlayerCollider = nullptr;
  engine::Vec2 startingPosition;
  engine::Vec2 touchPosition;
  bool isTouching = false;
  float dragCache = 0;
  AirHockey_Boundary playerBoundary;
  std::optional<int> LockedFingerID;

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;

 private:
  engine::Subscription restart_;
};

struct AirHockey_AiScriptSettings {
  float MaxMovementSpeed = 6;  // world units per second
  engine::Handle<engine::Rigidbody2D> Puck;
  engine::Handle<engine::GameObject> PlayerBoundaryHolder, PuckBoundaryHolder, AI_Defensive_Position;
};

class AirHockey_AiScript : public engine::Behaviour, public AirHockey_AiScriptSettings {
 public:
  static constexpr float kCooldown = 1.5f;

  explicit AirHockey_AiScript(AirHockey_AiScriptSettings settings = {})
      : AirHockey_AiScriptSettings(std::move(settings)) {}

  void RestartPositionOnGoal();
  void CanControlCooldown() { canControl = true; }

  engine::Rigidbody2D* rb = nullptr;
  engine::Vec2 startingPosition;
  AirHockey_Boundary playerBoundary, puckBoundary;
  engine::Vec2 targetPosition;
  bool isFirstTimeInOpponentsHalf = true;
  float xOffsetFromTarget = 0;
  bool canControl = false;

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;

 private:
  engine::Subscription restart_;
};

}  // namespace cloudhop
