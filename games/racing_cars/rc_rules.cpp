/*
 * Holds the race's decisions as functions of their arguments, plus the generator that turns a
 * table row into a track. The step functions take the current state and return what to do, leaving
 * the caller to apply it; RC_LevelStep also updates the flags it is given. A track is made by
 * drawing the ground first and then placing the pieces, both from one random sequence seeded by
 * the row.
 */
#include "games/racing_cars/rc_rules.h"

#include <algorithm>
#include <cmath>

namespace cloudhop {

// Forward is negative, so speeding up subtracts. A step may overshoot and the next frame corrects
// it: with a maximum of -1000, a speed of -998, the child's ramp and dt 0.02, it goes to -1002,
// then exactly -1000, and after that nothing is written.
RC_MotorStep RC_NextMotorSpeed(float currentSpeed, float maxMotorSpeed, bool accelerating, bool isAI, float dt) {
  if (accelerating) {
    if (currentSpeed > maxMotorSpeed) return {currentSpeed - (isAI ? kRC_SunracerRamp : kRC_ChildRamp) * dt, true};
    if (currentSpeed < maxMotorSpeed) return {maxMotorSpeed, true};
    return {currentSpeed, false};
  }
  if (isAI) return {currentSpeed, true};
  if (currentSpeed < 0) currentSpeed += kRC_Brake * dt;
  // Braking stops at 0 rather than running into reverse: -5 with dt 0.02 gains 11, and the
  // resulting 6 becomes 0.
  return {currentSpeed >= 0 ? 0 : currentSpeed, true};
}

float RC_Angle360(float degrees) {
  // fmod keeps the sign of its input, so -30 needs the added turn to become 330.
  float a = std::fmod(degrees, 360.0f);
  if (a < 0) a += 360;
  // A tiny negative angle plus 360 can round to exactly 360 in a float, which would break the
  // half-open range.
  return a >= 360 ? 0 : a;
}

// One flight runs through two stages. A tilt of 12 asks for the impulse, a later 3 stops the spin,
// and then nothing more happens until landing clears the flags. A tilt of exactly 5 triggers
// neither stage.
RC_LevelAction RC_LevelStep(RC_LevelFlags& flags, bool grounded, float localAngle, float worldAngle) {
  RC_LevelAction action;
  if (grounded) {
    flags = {};
    return action;
  }
  if (!flags.forceApplied) {
    if (localAngle > 5) {
      flags.forceApplied = true;
      action.stopSpin = action.impulse = true;
      action.goingBackwards = worldAngle > 0;
    }
    return action;
  }
  if (!flags.forceLeveled && localAngle > -5 && localAngle < 5) {
    flags.forceLeveled = true;
    action.stopSpin = action.leveled = true;
  }
  return action;
}

// A negative index also gives 0. So does an empty list, so the caller must check for tracks before
// indexing.
int RC_TrackToLoad(int saved, int trackCount) { return saved >= 0 && saved < trackCount ? saved : 0; }

int RC_TrackAfterWin(int current, int trackCount) { return current + 1 >= trackCount ? 0 : current + 1; }

RC_ChartMove RC_ChartStep(bool isTarnFirst, float tarnX, float sunracerX) {
  const bool leads = tarnX > sunracerX;
  if (leads && !isTarnFirst) return RC_ChartMove::TarnFirst;
  if (!leads && isTarnFirst) return RC_ChartMove::SunracerFirst;
  return RC_ChartMove::None;
}

// ---- tracks ----

std::span<const RC_TrackRow> RC_TrackTable() {
  // A stored progress number is an index into this list, so reordering rows changes which track a
  // player resumes. The array is static because the returned span only points at it.
  static constexpr RC_TrackRow kTracks[] = {
      {.length = 70, .hillHeight = 0.6f, .bumpHeight = 0, .hillLength = 26, .obstacles = 2, .gifts = 3, .seed = 3},
      {.length = 90,
       .hillHeight = 0.9f,
       .bumpHeight = 0.06f,
       .hillLength = 24,
       .obstacles = 3,
       .gifts = 3,
       .springs = 1,
       .seed = 5},
      {.length = 110,
       .hillHeight = 1.2f,
       .bumpHeight = 0.1f,
       .hillLength = 22,
       .obstacles = 4,
       .gifts = 4,
       .springs = 1,
       .seed = 8},
      {.length = 130,
       .hillHeight = 1.5f,
       .bumpHeight = 0.14f,
       .hillLength = 21,
       .obstacles = 5,
       .gifts = 4,
       .springs = 2,
       .seed = 13},
      {.length = 150,
       .hillHeight = 1.8f,
       .bumpHeight = 0.18f,
       .hillLength = 20,
       .obstacles = 6,
       .gifts = 5,
       .springs = 2,
       .seed = 21},
      {.length = 175,
       .hillHeight = 2.1f,
       .bumpHeight = 0.22f,
       .hillLength = 19,
       .obstacles = 7,
       .gifts = 5,
       .springs = 3,
       .seed = 34},
      {.length = 200,
       .hillHeight = 2.4f,
       .bumpHeight = 0.25f,
       .hillLength = 19,
       .obstacles = 8,
       .gifts = 6,
       .springs = 3,
       .seed = 55},
  };
  return kTracks;
}

namespace {

// A small generator of its own, so a row's track never depends on the engine's random source.
struct TrackRandom {
  uint32_t state;
  float Next() {  // [0, 1)
    // The unsigned multiplication wraps by definition, so a seed gives the same sequence on every
    // platform.
    state = state * 1664525u + 1013904223u;
    // Dropping the low 8 bits leaves 24, which a float holds exactly. The result therefore stays
    // below 1, and the shuffle's index stays in range.
    return static_cast<float>(state >> 8) / 16777216.0f;
  }
};

// 0 on the flat start and finish, 1 in the middle, smooth in between.
float Envelope(float x, float length) {
  // For length 70 the factor rises from x = 0 to 10 and falls from 56 to 66, leaving the last 4
  // units before the flag flat. The cubic has no slope at either end, so hills begin and end
  // without a kink.
  constexpr float kRise = 10;
  const float in = std::clamp(x / kRise, 0.0f, 1.0f), out = std::clamp((length - 4 - x) / kRise, 0.0f, 1.0f);
  const float t = std::min(in, out);
  return t * t * (3 - 2 * t);
}

std::vector<engine::Vec2> Ground(const RC_TrackRow& row, TrackRandom& random) {
  constexpr float kBumpLength = 5;
  // Drawn even for rows without bumps, so the sequence that places the pieces starts at the same
  // point either way.
  const float phase = random.Next() * 6.2832f;
  const float end = row.length + kRC_FinishRun;
  std::vector<engine::Vec2> points;
  float previous = 0;
  // The small tolerance keeps the last point from being lost to rounding.
  for (float x = -kRC_StartRun; x <= end + 1e-3f; x += kRC_PointStep) {
    const float hills = row.hillHeight * 0.5f * (1 - std::cos(6.2832f * x / row.hillLength));
    const float bumps = row.bumpHeight * std::sin(6.2832f * x / kBumpLength + phase);
    // The height is limited against the previous, already limited one, to at most 0.35 up or down
    // per step.
    float y = (hills + bumps) * Envelope(x, row.length);
    if (!points.empty())
      y = std::clamp(y, previous - kRC_MaxSlope * kRC_PointStep, previous + kRC_MaxSlope * kRC_PointStep);
    points.push_back({x, y});
    previous = y;
  }
  return points;
}

// Spreads the pieces over the track between the start and the flag, one per slot, in an order of the row's own.
void PlacePieces(const RC_TrackRow& row, TrackRandom& random, RC_Track& track) {
  std::vector<std::vector<float>*> kinds;
  for (auto [count, list] : {std::pair{row.obstacles, &track.obstacles}, std::pair{row.gifts, &track.gifts},
                             std::pair{row.springs, &track.springs}})
    for (int i = 0; i < count; ++i) kinds.push_back(list);
  // A Fisher-Yates shuffle: each pass swaps the last open place with one drawn from those up to
  // and including it.
  for (size_t i = kinds.size(); i > 1; --i)
    std::swap(kinds[i - 1], kinds[static_cast<size_t>(random.Next() * static_cast<float>(i))]);
  constexpr float kFirst = 12, kBeforeFlag = 10;
  // With length 70 and 5 pieces a slot is 9.6 wide. Each piece lands between 0.3 and 0.7 of its
  // slot, so the first is between 14.88 and 18.72 and neighbours stay at least 5.76 apart. The
  // minimum of 1 avoids dividing by zero on a row without pieces.
  const float slot = (row.length - kFirst - kBeforeFlag) / static_cast<float>(std::max<size_t>(kinds.size(), 1));
  for (size_t i = 0; i < kinds.size(); ++i)
    kinds[i]->push_back(kFirst + slot * (static_cast<float>(i) + 0.3f + 0.4f * random.Next()));
}

}  // namespace

float RC_Track::GroundY(float x) const {
  if (ground.empty()) return 0;
  if (x <= ground.front().x) return ground.front().y;
  if (x >= ground.back().x) return ground.back().y;
  auto it = std::lower_bound(ground.begin(), ground.end(), x, [](engine::Vec2 p, float v) { return p.x < v; });
  // The two end checks above guarantee a point on either side. Between (10, 1) and (10.5, 1.2), x
  // = 10.25 gives 1.1.
  const engine::Vec2 b = *it, a = *(it - 1);
  return a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
}

RC_Track RC_MakeTrack(const RC_TrackRow& row) {
  TrackRandom random{row.seed};
  RC_Track track;
  // The ground must draw from the generator before the pieces do; swapping the two calls would
  // change the tracks.
  track.ground = Ground(row, random);
  PlacePieces(row, random, track);
  track.flagX = row.length;
  return track;
}

}  // namespace cloudhop
