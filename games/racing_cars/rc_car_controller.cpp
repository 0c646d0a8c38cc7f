/*
 * Drives a car in two rhythms: each frame the motor speed moves one step and goes to the rear
 * joint, while each physics step tests the ground, rights the car and presses it down. The speed
 * and righting decisions come from rule functions, and the methods here apply their results to the
 * bodies. Start must run first, since it finds the chassis body and records where the wheels sit.
 * A roof trigger starts a timed reset that uses those recorded places to put chassis and wheels
 * back together.
 */
#include "games/racing_cars/rc_car_controller.h"

#include <cmath>
#include <string>

#include "games/racing_cars/rc_game_manager.h"
#include "games/racing_cars/rc_static_info.h"
#include "platform/core/log.h"

namespace cloudhop {

namespace {

void SetActive(const engine::Handle<engine::GameObject>& object, bool active) {
  if (object) object->SetActive(active);
}

// Where `part` sits in the chassis's frame, by their transforms (a body moved since its step is there already).
engine::Vec2 InFrame(const engine::Rigidbody2D& frame, const engine::Rigidbody2D& part) {
  return frame.transform().InverseTransformPoint(part.transform().position()).xy();
}

}  // namespace

void RC_CarController::Start() {
  body_ = GetComponent<engine::Rigidbody2D>();
  if (body_ && CoM) body_->SetCenterOfMass(CoM->transform().localPosition().xy());
  // Keeps the joint's own motor settings, so Update changes the speed alone when it writes the
  // motor back.
  if (rearWheelJoint) rearMotor = rearWheelJoint->motor();
  if (body_ && rearWheelJoint && rearWheelJoint->connectedBody())
    rearOffset_ = InFrame(*body_, *rearWheelJoint->connectedBody());
  if (body_ && frontWheel) frontOffset_ = InFrame(*body_, *frontWheel);
  // The AI car never subscribes to the button, so the child's presses cannot change its throttle.
  if (isAI)
    isAccelerating = true;
  else
    accelerate_ = RC_GameManager::OnAccelerateButtonPressed.Subscribe([this](bool pressed) { Accelerating(pressed); });
}

void RC_CarController::Update() {
  const RC_MotorStep step =
      RC_NextMotorSpeed(currentSpeed, maxMotorSpeed, isAccelerating, isAI, engine::Time::deltaTime());
  if (!step.write) return;
  currentSpeed = step.speed;
  rearMotor.motorSpeed = currentSpeed;
  if (rearWheelJoint) rearWheelJoint->SetMotor(rearMotor);
}

void RC_CarController::FixedUpdate() {
  if (!body_) return;
  // Goes first because LevelCar and the downforce both read the isGrounded it sets.
  RayCast();
  LevelCar();
  if (isGrounded) body_->AddForce({forceDownAmmount * 0.2f, -forceDownAmmount});
}

void RC_CarController::RayCast() {
  if (isAI) {
    isGrounded = true;
    return;
  }
  engine::Rigidbody2D* wheel = rearWheelJoint ? rearWheelJoint->connectedBody() : nullptr;
  engine::PhysicsWorld* world = engine::PhysicsWorld::Current();
  // Without a wheel or world, isGrounded keeps its last value.
  if (!wheel || !world) return;
  const engine::Vec2 from = wheel->position();
  const engine::RaycastHit2D hit = world->Raycast(from, {0, -1}, 1e6f, layerMask);
  // The distance runs from the wheel's centre, so its radius counts: with rayDistance 2 and the
  // centre at y 5, ground at 3.5 is touched and ground at 2.5 is not.
  isGrounded = hit && from.y - hit.point.y <= rayDistance;
}

void RC_CarController::LevelCar() {
  const float local = RC_Angle360(transform().localRotation());
  const RC_LevelAction action = RC_LevelStep(flags, isGrounded, local, RC_Angle360(transform().rotation()));
  if (action.stopSpin) body_->SetAngularVelocity(0);
  if (action.impulse) StartRoutine(DoImpulse(0, action.goingBackwards));
  if (action.leveled) engine::Log::Info("Leveling at " + std::to_string(local));
}

engine::Routine RC_CarController::DoImpulse(float /*impulse*/, bool goingBackwards) {
  co_await engine::EndOfFrame();
  if (!goingBackwards || !body_) co_return;
  // The angle is read again here, after the wait, because the car may have turned since LevelCar
  // chose to act.
  lastImpulse = RC_LevelImpulse(RC_Angle360(transform().localRotation()));
  ++impulses;
  body_->AddTorque(lastImpulse, engine::ForceMode2D::Impulse);
}

void RC_CarController::ResetCar() {
  if (!body_) return;
  PutAt(body_->position() + engine::Vec2{0, kResetLift}, 0);
  ++resets;
}

void RC_CarController::PutAt(engine::Vec2 at, float degrees) {
  if (!body_) return;
  body_->SetPose(at, degrees);
  body_->SetVelocity({});
  body_->SetAngularVelocity(0);
  // The wheels come along beside the chassis, where they were built.
  const float r = degrees * 3.14159265f / 180, c = std::cos(r), s = std::sin(r);
  engine::Rigidbody2D* rear = rearWheelJoint ? rearWheelJoint->connectedBody() : nullptr;
  for (auto [wheel, offset] : {std::pair{rear, rearOffset_}, std::pair{frontWheel.get(), frontOffset_}}) {
    if (!wheel) continue;
    // Turns the offset with the chassis: at 90 degrees (-1, -0.5) becomes (0.5, -1). Moving the
    // chassis alone would leave the wheels behind, straining their joints.
    wheel->SetPose(at + engine::Vec2{offset.x * c - offset.y * s, offset.x * s + offset.y * c}, degrees);
    wheel->SetVelocity({});
    wheel->SetAngularVelocity(0);
  }
}

engine::Routine RC_CarController::ResetCarCor() {
  // Smoke and wrench stand upright over the car, however it lies.
  const engine::Vec3 middle = CoM ? CoM->transform().position() : transform().position();
  for (auto [icon, offset] :
       {std::pair{humo, engine::Vec3{-0.4f, 0.9f, 0}}, std::pair{wrench, engine::Vec3{0.35f, 1.2f, 0}}}) {
    if (!icon) continue;
    icon->transform().SetPosition(middle + offset);
    icon->transform().SetRotation(0);
    icon->SetActive(true);
  }
  co_await engine::WaitSeconds(kResetSeconds);
  // Lifts the car from where it is after the wait, not from where its roof touched.
  ResetCar();
  SetActive(humo, false);
  SetActive(wrench, false);
}

void RC_CarController::StartReset() {
  // Further roof contacts during the wait are ignored, so they neither restart the delay nor lift
  // the car twice.
  if (!reset_.done()) return;
  reset_ = StartRoutine(ResetCarCor());
}

void RC_CarController::LevelReset() {
  if (RC_GameManager* manager = RC_GameManager::Instance()) manager->ResetLevel();
}

void RC_CarReset::OnTriggerEnter2D(engine::Collider2D& other) {
  if (!other.CompareTag(rc_tags::kGround)) return;
  engine::Log::Info("CarUpsideDown colliding with no player");
  if (auto* car = gameObject().GetComponentInParent<RC_CarController>()) car->StartReset();
}

}  // namespace cloudhop
