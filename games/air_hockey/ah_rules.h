#pragma once
// The air-hockey rules that need no engine: the mallets' boundaries, how a
// finger drives a mallet, the device's aim, the puck's limits, the score and
// the rink's side margins. The behaviours call these; the tests read them as
// tables. World units, the rink centred on the origin, the device's goal up.
#include <optional>

#include "platform/core/math.h"

namespace cloudhop {

// Where a mallet may go: y between Down and Up, x between Left and Right.
struct AirHockey_Boundary {
  float Up = 0, Down = 0, Left = 0, Right = 0;
};

namespace air_hockey {

using engine::Vec2;

inline constexpr float kFollowGain = 20;      // mallet velocity per unit of distance to the finger
inline constexpr float kMalletTopSpeed = 50;  // units per second
inline constexpr float kEdgeDrag = 50;        // an untouched mallet at its back or front edge stops
inline constexpr float kMaxSpin = 2000;       // degrees per second
inline constexpr float kHitVolumePerSpeed = 0.02f;
inline constexpr float kRestartY = 1.4f;       // the puck waits this far from the centre line
inline constexpr float kAiOffsetReach = 0.2f;  // the device aims up to this far beside the puck when it defends

Vec2 Clamp(Vec2 point, const AirHockey_Boundary& boundary);

// The velocity that carries a touched mallet at `position` towards the finger.
Vec2 FollowVelocity(Vec2 position, Vec2 finger, const AirHockey_Boundary& boundary);

// Whether an untouched mallet at height y sits at an edge where it is braked.
bool AtBrakingEdge(float y, const AirHockey_Boundary& boundary);

// The puck's velocity after its speed limit, and its spin after its limit.
Vec2 LimitSpeed(Vec2 velocity, float maxVelocity);
float LimitSpin(float degreesPerSecond);

// The loudness of a hit at this speed (1 and above at speed 50).
float HitVolume(float speed);

// Where the puck waits after a goal: in the half of the side that conceded.
Vec2 RestartPosition(bool didAiScore);

enum class Score { Player1_Score = 0, Player2_Score = 1 };
// The winner once a side has `objective` goals; the child first when both do.
std::optional<Score> Winner(int player1, int player2, int objective);

// The device's plan for one physics step.
struct AiPlan {
  Vec2 target;
  float speed = 0;
};
// Defends (puck below `puckDown`: the child's half) at `defensiveY` beside the
// puck by `xOffset` at `speed` × `speedFactor`, else attacks the puck at full
// speed; a puck further than kPinSlack behind its boundary's Up (at its back
// wall) it guards against from `defensiveY` instead, rather than pin it there.
inline constexpr float kPinSlack = 0.1f;
AiPlan PlanAi(Vec2 puck, const AirHockey_Boundary& own, float puckDown, float defensiveY, float xOffset, float maxSpeed,
              float speedFactor);
// A step from `position` towards `target`, at most `maxDistance` long, never past it.
Vec2 StepTowards(Vec2 position, Vec2 target, float maxDistance);

// A puck the dog cannot strike (pinned in its corner, against its back wall)
// would stop the match: once it has stayed within `reach` of one point for
// `limit` seconds in the dog's half (y above `centreY`), the table's air blows
// it back towards the middle. A puck in the child's half is the child's to play.
struct RestWatch {
  Vec2 anchor;
  float seconds = 0;
};
inline constexpr float kRestReach = 0.3f, kRestLimit = 3, kNudgeSpeed = 3;
bool StuckInDeviceHalf(RestWatch& watch, Vec2 at, float dt, float centreY = 0, float reach = kRestReach,
                       float limit = kRestLimit);

// The side margin (a fraction of the width) of the rink on a screen of this size.
struct FitSettings {
  float minAspectRatio = 1.25f, maxAspectRatio = 2;
  float minMargin = 0.02f, maxMargin = 0.18f;
};
float SideMargin(float screenWidth, float screenHeight, const FitSettings& settings = {});

// One mallet's hold on a finger: which finger owns it and where that finger is.
struct FingerLock {
  std::optional<int> fingerId;
  bool touching = false;
  Vec2 point;
};
enum class FingerPhase { Began, Moved, Stationary, Ended, Canceled };
// A touch seen by a mallet: an owned finger drives it until it lifts; a free
// mallet is taken only by a finger that lands on it (`onMallet`).
void RouteTouch(FingerLock& lock, int fingerId, FingerPhase phase, Vec2 world, bool onMallet);

}  // namespace air_hockey
}  // namespace cloudhop
