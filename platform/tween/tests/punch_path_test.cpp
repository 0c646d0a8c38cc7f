/*
 * Tests the two tween kinds whose value does not simply run from a start to an end: punches, which
 * swing out and return, and paths, which follow a list of points. The punch tests sample a value
 * on every update and look at its final state, its extremes and its turns. The path tests share a
 * fixture whose tweens read and write one position and last one second, so elapsed time is also
 * the fraction of the path before easing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/log.h"
#include "platform/tween/tween.h"

namespace engine {
namespace {

struct PunchCase {
  const char* name;
  float duration;
  int vibrato;
  float elasticity;
  Ease ease;
  float dt;
};

TEST(Punch, EndsExactlyOnItsStartValue) {
  // Steps that do not divide the duration, and eases that overshoot.
  const PunchCase cases[] = {
      {"default", 0.3f, 10, 1, Ease::OutQuad, 1 / 60.f},         {"slow frames", 0.5f, 10, 1, Ease::Linear, 0.07f},
      {"no elasticity", 0.4f, 6, 0, Ease::OutQuad, 1 / 30.f},    {"one swing", 1, 1, 0.5f, Ease::OutBack, 0.11f},
      {"elastic ease", 0.6f, 20, 1, Ease::OutElastic, 1 / 60.f},
  };
  for (const PunchCase& c : cases) {
    TweenManager m;
    Vec3 scale{0.7f, 1.3f, 1};
    // A copy taken before the tween writes anything; the final comparison is exact, so any
    // leftover of the swing fails it.
    const Vec3 start = scale;
    float f = -2.5f;
    Tween ts = m.Punch([&] { return scale; }, [&](Vec3 v) { scale = v; }, Vec3{0.25f, -0.5f, 0}, c.duration, c.vibrato,
                       c.elasticity)
                   .SetEase(c.ease);
    Tween tf =
        m.Punch([&] { return f; }, [&](float v) { f = v; }, 3, c.duration, c.vibrato, c.elasticity).SetEase(c.ease);
    // Without this flag a punch that never wrote at all would pass the comparisons with the start
    // value.
    bool moved = false;
    // The cap keeps a punch that never ends from hanging the test. In the "slow frames" case seven
    // steps reach 0.49 s and the eighth overshoots 0.5 s, so the last step is longer than the time
    // left.
    for (int i = 0; i < 1000 && (ts.IsActive() || tf.IsActive()); ++i) {
      m.Update(c.dt, c.dt);
      moved = moved || !(scale == start);
    }
    EXPECT_TRUE(moved) << c.name;
    EXPECT_EQ(scale, start) << c.name;
    EXPECT_EQ(f, -2.5f) << c.name;
  }
}

struct Swing {
  float lowest, highest;
  int directionChanges;
};

// Plays one punch from 0 in 1 ms steps and returns how far and how often it swung. The 1000 steps
// cover one second, so a longer punch would be cut off. The linear ease keeps the turns those of
// the punch itself.
Swing RecordPunch(float punch, float duration, int vibrato, float elasticity) {
  TweenManager m;
  float v = 0;
  m.Punch([&] { return v; }, [&](float x) { v = x; }, punch, duration, vibrato, elasticity).SetEase(Ease::Linear);
  // Both extremes begin at the start value 0, so lowest stays 0 unless the punch really goes below
  // it.
  Swing s{0, 0, 0};
  float previous = 0, previousDelta = 0;
  for (int i = 0; i < 1000; ++i) {
    m.Update(0.001f, 0.001f);
    s.lowest = std::min(s.lowest, v);
    s.highest = std::max(s.highest, v);
    float delta = v - previous;
    // Two deltas of opposite sign have a negative product, which marks a turn between them.
    if (delta * previousDelta < 0) ++s.directionChanges;
    // Only a real movement replaces the remembered delta. Storing a zero from a flat sample at a
    // peak would make the next product zero and lose the turn.
    if (delta != 0) previousDelta = delta;
    previous = v;
  }
  return s;
}

TEST(Punch, SwingsTowardsThePunchAndBackByElasticity) {
  Swing full = RecordPunch(1, 0.5f, 8, 1);
  EXPECT_GT(full.highest, 0.7f) << "first swing reaches most of the punch";
  EXPECT_LE(full.highest, 1.0f);
  EXPECT_LT(full.lowest, -0.4f) << "full elasticity swings past the start";
  EXPECT_EQ(full.directionChanges, 4) << "vibrato 8 over 0.5 s: four half-swings, one turn each";

  Swing stiff = RecordPunch(1, 0.5f, 8, 0);
  EXPECT_GT(stiff.highest, 0.7f);
  EXPECT_GE(stiff.lowest, 0.0f) << "no elasticity never goes past the start";
}

class PathTest : public ::testing::Test {
 protected:
  // The path begins at whatever pos holds, so a test that needs another origin sets pos before
  // calling this. The given points are the stops after that origin.
  Tween Start(std::vector<Vec3> points, PathType type, Ease ease = Ease::Linear) {
    return manager
        .Path([this] { return pos; }, [this](Vec3 p) { pos = p; }, std::move(points), 1, PathSettings{.type = type})
        .SetEase(ease);
  }
  void ExpectNear(Vec3 got, Vec3 want, float tolerance, const char* what) {
    EXPECT_NEAR(got.x, want.x, tolerance) << what;
    EXPECT_NEAR(got.y, want.y, tolerance) << what;
    EXPECT_NEAR(got.z, want.z, tolerance) << what;
  }
  TweenManager manager;
  Vec3 pos{0, 0, 0};
};

TEST_F(PathTest, LinearPathKeepsOneSpeedOverSegmentsOfDifferentLength) {
  // From the current position (0,0) along 1 unit right, then 3 up: 4 units in all.
  Start({{1, 0, 0}, {1, 3, 0}}, PathType::Linear);
  manager.Update(0.25f, 0.25f);
  ExpectNear(pos, {1, 0, 0}, 1e-5f, "the corner at a quarter of the time");
  manager.Update(0.25f, 0.25f);
  ExpectNear(pos, {1, 1, 0}, 1e-5f, "halfway along the length");
  manager.Update(0.5f, 0.5f);
  EXPECT_EQ(pos, (Vec3{1, 3, 0}));
}

TEST_F(PathTest, EaseRunsOverTheWholeLength) {
  // Easing each segment on its own, with half the time for each, would put the position at x = 2
  // here instead of 1.
  Start({{2, 0, 0}, {4, 0, 0}}, PathType::Linear, Ease::InQuad);
  manager.Update(0.5f, 0.5f);
  ExpectNear(pos, {1, 0, 0}, 1e-5f, "InQuad at half time is a quarter of the length, inside the first segment");
}

TEST_F(PathTest, CatmullRomPassesEveryPointAtConstantSpeedAndEndsExactly) {
  pos = {0, 0, 0};
  const std::vector<Vec3> points = {{2, 2, 0}, {4, 0, 0}, {6, 2, 0}};
  Start(points, PathType::CatmullRom);
  // The origin goes in first, so trail[i] is the position after i steps and trail[50] is the one
  // at half time.
  std::vector<Vec3> trail = {pos};
  for (int i = 0; i < 100; ++i) {
    manager.Update(0.01f, 0.01f);
    trail.push_back(pos);
  }
  EXPECT_EQ(pos, points.back());
  float shortest = 1e9f, longest = 0;
  for (size_t i = 1; i < trail.size(); ++i) {
    float step = Vec3::Distance(trail[i - 1], trail[i]);
    shortest = std::min(shortest, step);
    longest = std::max(longest, step);
  }
  EXPECT_LT(longest / shortest, 1.1f) << "steps of equal time cover equal distance";
  for (const Vec3& p : points) {
    float nearest = 1e9f;
    for (const Vec3& q : trail) nearest = std::min(nearest, Vec3::Distance(p, q));
    // A point on the curve lies between two neighbouring samples, so its nearest sample is closer
    // than one step. A curve that cut the corner by more than a step would fail.
    EXPECT_LT(nearest, longest) << "the curve passes through (" << p.x << ", " << p.y << ")";
  }
  // The points are point-symmetric about (3, 1), so half the length lands there.
  ExpectNear(trail[50], {3, 1, 0}, 0.02f, "middle of a symmetric curve");
}

TEST_F(PathTest, PathWithoutPointsLogsAndHoldsThePosition) {
  pos = {3, 4, 5};
  LogCapture log;
  Log::SetEcho(false);
  // The warning must come from building the path, because it is counted before the first update
  // runs.
  Tween t = Start({}, PathType::CatmullRom);
  Log::SetEcho(true);
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
  manager.Update(1, 1);
  EXPECT_EQ(pos, (Vec3{3, 4, 5}));
  EXPECT_FALSE(t.IsActive());
}

}  // namespace
}  // namespace engine
