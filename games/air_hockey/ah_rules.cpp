/*
 * Holds the arithmetic behind the mallets, the puck and the rink's margins as free functions that
 * keep no state of their own. The two that need memory between calls, the resting-puck watch and
 * the finger lock, work on a struct that the caller owns and passes in again.
 */
#include "games/air_hockey/ah_rules.h"

#include <algorithm>

namespace cloudhop::air_hockey {

Vec2 Clamp(Vec2 point, const AirHockey_Boundary& b) {
  return {std::clamp(point.x, b.Left, b.Right), std::clamp(point.y, b.Down, b.Up)};
}

Vec2 FollowVelocity(Vec2 position, Vec2 finger, const AirHockey_Boundary& boundary) {
  // The finger is clamped before the distance is taken, so a finger outside the boundary draws the
  // mallet to the nearest point inside it. With a gain of 20 and a cap of 50, full speed holds
  // from 2.5 units away and falls in proportion below that.
  return LimitSpeed((Clamp(finger, boundary) - position) * kFollowGain, kMalletTopSpeed);
}

bool AtBrakingEdge(float y, const AirHockey_Boundary& b) { return y > b.Up - 0.08f || y < b.Down + 0.2f; }

Vec2 LimitSpeed(Vec2 velocity, float maxVelocity) {
  const float speed = velocity.Length();
  return speed > maxVelocity ? velocity * (maxVelocity / speed) : velocity;
}

float LimitSpin(float degreesPerSecond) { return std::clamp(degreesPerSecond, -kMaxSpin, kMaxSpin); }

float HitVolume(float speed) { return speed * kHitVolumePerSpeed; }

Vec2 RestartPosition(bool didAiScore) { return {0, didAiScore ? -kRestartY : kRestartY}; }

std::optional<Score> Winner(int player1, int player2, int objective) {
  if (player1 >= objective) return Score::Player1_Score;
  if (player2 >= objective) return Score::Player2_Score;
  return std::nullopt;
}

AiPlan PlanAi(Vec2 puck, const AirHockey_Boundary& own, float puckDown, float defensiveY, float xOffset, float maxSpeed,
              float speedFactor) {
  if (puck.y < puckDown)
    return {{std::clamp(puck.x + xOffset, own.Left, own.Right), defensiveY}, maxSpeed * speedFactor};
  const Vec2 reach = Clamp(puck, own);
  // A puck beyond its reach at its back wall (or in a back corner) would only
  // be pinned there: the dog guards its goal and lets the table blow it out.
  if (puck.y > own.Up + kPinSlack) return {{reach.x, defensiveY}, maxSpeed};
  return {reach, maxSpeed};
}

Vec2 StepTowards(Vec2 position, Vec2 target, float maxDistance) {
  const Vec2 to = target - position;
  const float distance = to.Length();
  if (distance <= maxDistance || distance <= 0) return target;
  return position + to * (maxDistance / distance);
}

bool StuckInDeviceHalf(RestWatch& w, Vec2 at, float dt, float centreY, float reach, float limit) {
  if (at.y <= centreY || (at - w.anchor).Length() > reach) {
    // Moving the anchor along restarts the clock, so a puck that creeps steadily onwards is not
    // counted as resting.
    w = {at, 0};
    return false;
  }
  w.seconds += dt;
  if (w.seconds < limit) return false;
  w = {at, 0};
  return true;
}

float SideMargin(float width, float height, const FitSettings& s) {
  if (width <= 0 || height <= 0) return s.maxMargin;
  const float r = std::clamp(height / width, s.minAspectRatio, s.maxAspectRatio);
  // A height-to-width ratio of 1.625 lies halfway between 1.25 and 2, so t is 0.5 and the margin
  // is 0.02 + 0.16 × 0.5 = 0.10. Taller screens get narrower margins.
  const float t = std::clamp(1 - (r - s.minAspectRatio) / (s.maxAspectRatio - s.minAspectRatio), 0.0f, 1.0f);
  return s.minMargin + (s.maxMargin - s.minMargin) * t;
}

void RouteTouch(FingerLock& lock, int fingerId, FingerPhase phase, Vec2 world, bool onMallet) {
  if (lock.fingerId) {
    if (fingerId != *lock.fingerId) return;
    lock.point = world;
    lock.touching = true;
    if (phase == FingerPhase::Ended || phase == FingerPhase::Canceled) {
      lock.fingerId.reset();
      lock.touching = false;
    }
    return;
  }
  // Taking a finger records only its id; point and touching stay as they were until that finger's
  // next event.
  if (phase == FingerPhase::Began && onMallet) lock.fingerId = fingerId;
}

}  // namespace cloudhop::air_hockey
