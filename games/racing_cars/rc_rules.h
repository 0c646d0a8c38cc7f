#pragma once
// The racing game's rules, free of the engine: the rear motor's ramp and
// brake, the tilt angles and the impulse that rights a car in the air, the
// levelling flags of one flight, the track to play next, the position chart's
// choice, and the tracks themselves, made from a table.
//
// Motor speeds are a wheel joint's speeds in degrees per second; forward is
// negative, so a car's `maxMotorSpeed` is the most negative speed it reaches.
// Angles are degrees anticlockwise, taken in [0, 360). Track units are world
// units, x to the right, y up; a track starts at x = 0.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/core/math.h"

namespace cloudhop {

// Ramps per second of frame time.
inline constexpr float kRC_ChildRamp = 200, kRC_SunracerRamp = 150, kRC_Brake = 550;

struct RC_MotorStep {
  float speed = 0;
  bool write = true;  // false: the motor keeps what it has this frame
};
// One frame of the rear motor: accelerating lowers the speed towards the car's
// most negative speed (at the Sunracer's slower ramp); the child's car brakes
// back to 0 when the button is up; the Sunracer never lets go.
RC_MotorStep RC_NextMotorSpeed(float currentSpeed, float maxMotorSpeed, bool accelerating, bool isAI, float dt);

// Any angle in degrees, taken in [0, 360).
float RC_Angle360(float degrees);
// The angular impulse that rights a car tilted `localAngle` (in [0, 360)) in the air.
inline float RC_LevelImpulse(float localAngle) { return (localAngle < 0 ? -localAngle : localAngle) / 90 * -450; }

// What one physics step of levelling does: the flags clear on the ground; in
// the air a tilt above 5 degrees asks for one impulse per flight, and coming
// back within 5 degrees after it stops the spin once.
struct RC_LevelFlags {
  bool forceApplied = false, forceLeveled = false;
};
struct RC_LevelAction {
  bool stopSpin = false;
  bool impulse = false;  // start the righting impulse
  bool goingBackwards = false;
  bool leveled = false;  // "Leveling at " is logged
};
RC_LevelAction RC_LevelStep(RC_LevelFlags& flags, bool grounded, float localAngle, float worldAngle);

// The track a race starts on: a stored index past the list (it got shorter) starts again at 0.
int RC_TrackToLoad(int saved, int trackCount);
// The track after a win: the next, and the first again after the last.
int RC_TrackAfterWin(int current, int trackCount);

// The position chart: who should lead now, or nothing when the chart already shows it.
// A tie counts as the child not leading.
enum class RC_ChartMove { None, TarnFirst, SunracerFirst };
RC_ChartMove RC_ChartStep(bool isTarnFirst, float tarnX, float sunracerX);

// ---- tracks ----

// One row of the track table: later rows are longer and bumpier.
struct RC_TrackRow {
  float length = 80;      // start to flag
  float hillHeight = 1;   // the long rolling hills
  float bumpHeight = 0;   // short bumps on top of them
  float hillLength = 24;  // one hill, crest to crest
  int obstacles = 0, gifts = 0, springs = 0;
  uint32_t seed = 1;
};
inline constexpr float kRC_StartRun = 12;     // flat ground before the start line, from x = -kRC_StartRun
inline constexpr float kRC_FinishRun = 30;    // flat ground after the flag, where the winner drives off
inline constexpr float kRC_PointStep = 0.5f;  // ground points apart
inline constexpr float kRC_MaxSlope = 0.7f;   // steepest ground between two points (35 degrees)

// The shipped tracks, in the order they are played.
std::span<const RC_TrackRow> RC_TrackTable();

struct RC_Track {
  std::vector<engine::Vec2> ground;              // left to right
  std::vector<float> obstacles, gifts, springs;  // x of each piece, on the ground
  float flagX = 0;
  float GroundY(float x) const;  // the ground's height under x (the ends held flat beyond)
};
// The track of a row: the same row always gives the same track.
RC_Track RC_MakeTrack(const RC_TrackRow& row);

}  // namespace cloudhop
