/*
 * Drives the two kinds of mallet, one by touch and one by the device. The controller's Update
 * turns fingers into a lock and a target point on each registered player, and the player's
 * FixedUpdate turns these into velocity. The device's mallet plans from the puck's position in its
 * own FixedUpdate. Both read their boundaries again each physics step and return to their starting
 * position when the puck's restart event fires, to which they are subscribed only while enabled.
 */
#include "games/air_hockey/ah_players.h"

#include "games/air_hockey/ah_puck.h"
#include "platform/input/input.h"
#include "platform/tween/engine_tweens.h"

namespace cloudhop {

using engine::Handle;
using engine::Vec2;

namespace {

Handle<AirHockey_PlayerController>& ControllerSlot() {
  static Handle<AirHockey_PlayerController> slot;
  return slot;
}

air_hockey::FingerPhase PhaseOf(engine::TouchPhase phase) {
  switch (phase) {
    case engine::TouchPhase::Began:
      return air_hockey::FingerPhase::Began;
    case engine::TouchPhase::Moved:
      return air_hockey::FingerPhase::Moved;
    case engine::TouchPhase::Stationary:
      return air_hockey::FingerPhase::Stationary;
    case engine::TouchPhase::Ended:
      return air_hockey::FingerPhase::Ended;
    case engine::TouchPhase::Canceled:
      break;
  }
  // Cancelled touches and any value outside the cases end up here, so a finger in an unknown state
  // counts as cancelled.
  return air_hockey::FingerPhase::Canceled;
}

// Keeps a body inside its boundary, as the object's position.
void KeepInside(engine::Rigidbody2D& rb, const AirHockey_Boundary& boundary) {
  const Vec2 at = rb.position(), inside = air_hockey::Clamp(at, boundary);
  // The pose is written only when clamping changed it, so a body already inside is left alone.
  if (at != inside) rb.SetPose(inside, rb.rotation());
}

}  // namespace

AirHockey_Boundary ReadBoundary(const engine::GameObject* holder) {
  AirHockey_Boundary b;
  // Without a holder or its four children the caller gets the default boundary. The child order
  // must match the one PlaceBoundary writes.
  if (!holder || holder->transform().childCount() < 4) return b;
  const auto at = [holder](int i) { return holder->transform().GetChild(i)->position(); };
  b.Up = at(0).y;
  b.Down = at(1).y;
  b.Left = at(2).x;
  b.Right = at(3).x;
  return b;
}

// ---- the controller ----

AirHockey_PlayerController* AirHockey_PlayerController::Instance() { return ControllerSlot().get(); }

void AirHockey_PlayerController::Awake() { ControllerSlot() = this; }

void AirHockey_PlayerController::OnDestroy() {
  // Leaves the slot alone if another controller has taken it since.
  if (ControllerSlot().get() == this) ControllerSlot().reset();
}

void AirHockey_PlayerController::Start() { mainCamera = engine::Camera::main(); }

void AirHockey_PlayerController::Update() {
  // Fingers are ignored until the manager sets gameStarted, and without a camera they have no
  // world position.
  if (!gameStarted || !mainCamera) return;
  for (int i = 0; i < engine::Input::touchCount(); ++i) {
    const engine::Touch touch = engine::Input::GetTouch(i);
    const Vec2 world = mainCamera->ScreenToWorldPoint(engine::Vec3(touch.position, 0)).xy();
    for (const Handle<AirHockey_PlayerMovement>& player : Players) {
      if (!player) continue;
      // The lock is a working copy: RouteTouch changes it, and the lines below write it back to
      // the player, so all three fields must be copied both ways.
      air_hockey::FingerLock lock{player->LockedFingerID, player->isTouching, player->touchPosition};
      // Only a finger that lands on a free mallet can take it; one that slides onto it later has
      // no Began phase and does not count.
      const bool onMallet = !lock.fingerId && touch.phase == engine::TouchPhase::Began && player->PlayerCollider &&
                            player->PlayerCollider->OverlapPoint(world);
      air_hockey::RouteTouch(lock, touch.fingerId, PhaseOf(touch.phase), world, onMallet);
      player->LockedFingerID = lock.fingerId;
      player->isTouching = lock.touching;
      player->touchPosition = lock.point;
    }
  }
}

// ---- a touch-driven mallet ----

void AirHockey_PlayerMovement::Awake() {
  rb = GetComponent<engine::Rigidbody2D>();
  PlayerCollider = GetComponent<engine::Collider2D>();
  startingPosition = transform().position().xy();
  // The body's own drag is kept here because FixedUpdate replaces it at the edge and needs the
  // value to restore.
  if (rb) dragCache = rb->drag();
  playerBoundary = ReadBoundary(BoundaryHolder.get());
}

void AirHockey_PlayerMovement::Start() {
  // Joining the list is what makes the controller route fingers to this mallet.
  if (Controller) Controller->Players.emplace_back(this);
  ShowPlayerText();
}

void AirHockey_PlayerMovement::OnEnable() {
  restart_ = AirHockey_Puck::OnRestartPuck().Subscribe([this] { RestartPositionOnGoal(); });
}

void AirHockey_PlayerMovement::OnDisable() { restart_.Reset(); }

void AirHockey_PlayerMovement::FixedUpdate() {
  if (!rb) return;
  // Read each step: the rink follows the screen's shape.
  playerBoundary = ReadBoundary(BoundaryHolder.get());
  // Clamped before the velocity and the edge test, which both read the body's position again.
  KeepInside(*rb, playerBoundary);
  if (isTouching) rb->SetVelocity(air_hockey::FollowVelocity(rb->position(), touchPosition, playerBoundary));
  // The stronger drag applies only to a mallet nobody holds, so it never slows one that follows a
  // finger.
  const bool braked = !isTouching && air_hockey::AtBrakingEdge(rb->position().y, playerBoundary);
  const float drag = braked ? air_hockey::kEdgeDrag : dragCache;
  if (rb->drag() != drag) rb->SetDrag(drag);
}

void AirHockey_PlayerMovement::RestartPositionOnGoal() {
  if (!rb) return;
  rb->SetVelocity({0, 0});
  rb->SetAngularVelocity(0);
  rb->SetPose(startingPosition, rb->rotation());
}

void AirHockey_PlayerMovement::ShowPlayerText() {
  if (!_playerText) return;
  engine::Text& text = *_playerText;
  text.gameObject().SetActive(true);
  text.color.a = 1;
  // Waits 2 s and fades for 1.5 s, so the text is gone 3.5 s after it appears.
  engine::tweens::Float(
      text.gameObject(), [&text] { return text.color.a; }, [&text](float a) { text.color.a = a; }, 0, 1.5f)
      .SetDelay(2);
}

// ---- the device's mallet ----

void AirHockey_AiScript::Awake() {
  rb = GetComponent<engine::Rigidbody2D>();
  startingPosition = transform().position().xy();
  playerBoundary = ReadBoundary(PlayerBoundaryHolder.get());
  puckBoundary = ReadBoundary(PuckBoundaryHolder.get());
}

void AirHockey_AiScript::Start() {
  Invoke([this] { CanControlCooldown(); }, kCooldown);
}

void AirHockey_AiScript::OnEnable() {
  restart_ = AirHockey_Puck::OnRestartPuck().Subscribe([this] { RestartPositionOnGoal(); });
}

void AirHockey_AiScript::OnDisable() { restart_.Reset(); }

void AirHockey_AiScript::FixedUpdate() {
  if (!rb) return;
  playerBoundary = ReadBoundary(PlayerBoundaryHolder.get());
  puckBoundary = ReadBoundary(PuckBoundaryHolder.get());
  KeepInside(*rb, playerBoundary);
  // Placed after the clamp, so the mallet stays inside its boundary even while a goal or the
  // cooldown keeps it from planning.
  if (AirHockey_Puck::WasGoal || !canControl || !Puck) return;
  const Vec2 puck = Puck->position();
  float factor = 1;
  // The rink's layout puts this limit at y = 0, so a puck at -0.1 is in the child's half, while
  // one at exactly 0 counts as the device's.
  if (puck.y < puckBoundary.Down) {
    engine::RandomSource& random = gameObject().engine().random();
    if (isFirstTimeInOpponentsHalf) {
      isFirstTimeInOpponentsHalf = false;
      // Drawn once per crossing, so the aim stays steady while the puck remains in that half; the
      // speed factor below is drawn anew each step.
      xOffsetFromTarget = random.Range(-air_hockey::kAiOffsetReach, air_hockey::kAiOffsetReach);
    }
    factor = random.Range(0.5f, 0.8f);
  } else {
    // Arms the next crossing to draw a new offset; the old one stays in use until then.
    isFirstTimeInOpponentsHalf = true;
  }
  // Without a guard object the mallet defends at the height where it started.
  const float defensiveY = AI_Defensive_Position ? AI_Defensive_Position->transform().position().y : startingPosition.y;
  const air_hockey::AiPlan plan = air_hockey::PlanAi(puck, playerBoundary, puckBoundary.Down, defensiveY,
                                                     xOffsetFromTarget, MaxMovementSpeed, factor);
  targetPosition = plan.target;
  // Speed times the step's length gives the distance for this step: 5 units a second over 0.02 s
  // is 0.1 units.
  rb->MovePosition(
      air_hockey::StepTowards(rb->position(), targetPosition, plan.speed * engine::Time::fixedDeltaTime()));
}

void AirHockey_AiScript::RestartPositionOnGoal() {
  if (rb) {
    rb->SetVelocity({0, 0});
    rb->SetPose(startingPosition, rb->rotation());
  }
  // Stops FixedUpdate from planning, so the mallet is not sent after the puck as soon as it is
  // back at its start.
  canControl = false;
  Invoke([this] { CanControlCooldown(); }, kCooldown);
}

}  // namespace cloudhop
