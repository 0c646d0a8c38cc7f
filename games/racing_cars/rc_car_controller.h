#pragma once
// A car: a chassis body with two wheels on wheel joints, the rear one driven.
//
// Every frame the rear motor ramps towards the car's top speed while it
// accelerates (the Sunracer from its creation on, the child's car while the
// button is held) and the child's car brakes back to 0 when it is let go.
// Every physics step the car tests the ground under its rear wheel, rights
// itself once per flight when it tips in the air, and is pressed into the
// ground while it touches it. A roof that touches the ground shows smoke and a
// wrench and puts the car back on its wheels 8 units higher 1.5 s later.
#include <cstdint>

#include "games/racing_cars/rc_rules.h"
#include "platform/core/engine.h"
#include "platform/core/notification.h"
#include "platform/physics/physics.h"

namespace cloudhop {

struct RC_CarControllerSettings {
  bool isAI = false;
  float maxMotorSpeed = 10000;
  engine::Handle<engine::WheelJoint2D> rearWheelJoint;
  engine::Handle<engine::Rigidbody2D> frontWheel;  // put back beside the chassis on a reset
  engine::Handle<engine::GameObject> CoM, humo, wrench;
  uint32_t layerMask = engine::kAllLayers;
  float rayDistance = 2;
  float forceDownAmmount = 9.8f;
};

class RC_CarController : public engine::Behaviour, public RC_CarControllerSettings {
 public:
  static constexpr float kResetSeconds = 1.5f, kResetLift = 8;

  explicit RC_CarController(RC_CarControllerSettings settings) : RC_CarControllerSettings(std::move(settings)) {}

  void Accelerating(bool _isAccelerating) { isAccelerating = _isAccelerating; }
  void RayCast();
  void LevelCar();
  engine::Routine DoImpulse(float impulse, bool goingBackwards);
  void ResetCar();
  // The chassis at `at` turned `degrees`, its wheels beside it, all still.
  void PutAt(engine::Vec2 at, float degrees);
  engine::Routine ResetCarCor();
  // Starts the roof's reset unless one is already under way.
  void StartReset();
  void LevelReset();

  bool isAccelerating = false;
  float currentSpeed = 0;
  engine::JointMotor2D rearMotor;
  bool isGrounded = true;
  RC_LevelFlags flags;    // forceApplied, forceLeveled
  float lastImpulse = 0;  // the righting impulse given last (for the scene's checks)
  int impulses = 0;       // righting impulses given
  int resets = 0;         // times the car was put back on its wheels

 protected:
  void Start() override;
  void Update() override;
  void FixedUpdate() override;

 private:
  engine::Rigidbody2D* body_ = nullptr;
  engine::Vec2 rearOffset_, frontOffset_;  // the wheels in the chassis's frame
  engine::Subscription accelerate_;
  engine::RoutineHandle reset_;
};

// The trigger on a car's roof.
class RC_CarReset : public engine::Behaviour, public engine::ContactListener2D {
 protected:
  void OnTriggerEnter2D(engine::Collider2D& other) override;
};

}  // namespace cloudhop
