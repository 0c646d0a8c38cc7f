/*
 * Checks the racing rules as plain function calls, with no scene: motor speed, righting impulse,
 * track choice, chart order and the generated tracks. Tables of cases give inputs and expected
 * results, and the text or number streamed after a check tells which case failed. Two rules carry
 * state from call to call: the motor speed is fed back into the next step, and the levelling flags
 * are kept through a flight, so the order of those steps matters. The track test compares each row
 * with the one before it and so depends on the order of the table.
 */
#include "games/racing_cars/rc_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace cloudhop {
namespace {

// Turns rates per second into changes per step: 200 a second is about 3.33 a frame, and 550 is
// about 9.17.
constexpr float kFrame = 1.0f / 60;

// Driving speeds are negative, so the top speed is the lowest value and -1510 lies past -1500.
// Braking is cut off at zero: -5 plus 9.17 would be 4.17, which would drive the car backwards, so
// the result is 0. The write flag is false just when an accelerating car already sits at its top
// speed; a standing car still gets its 0 written.
TEST(RcRules, MotorStepsOneFrame) {
  struct Case {
    const char* what;
    float speed, max;
    bool accelerating, isAI;
    float expected;
    bool write;
  };
  const Case cases[] = {
      {"child ramps 200/s", 0, -1500, true, false, -200 * kFrame, true},
      {"Sunracer ramps 150/s", 0, -1500, true, true, -150 * kFrame, true},
      {"past the top speed it is held there", -1510, -1500, true, false, -1500, true},
      {"at the top speed the motor is left alone", -1500, -1500, true, false, -1500, false},
      {"child brakes 550/s", -1000, -1500, false, false, -1000 + 550 * kFrame, true},
      {"braking stops at 0", -5, -1500, false, false, 0, true},
      {"a car standing still stays at 0", 0, -1500, false, false, 0, true},
      {"Sunracer never brakes", -800, -1500, false, true, -800, true},
  };
  for (const Case& c : cases) {
    const RC_MotorStep step = RC_NextMotorSpeed(c.speed, c.max, c.accelerating, c.isAI, kFrame);
    EXPECT_NEAR(step.speed, c.expected, 1e-3f) << c.what;
    EXPECT_EQ(step.write, c.write) << c.what;
  }
}

// Frames of 1/60 s from `from` until the motor reads `to` or the limit passes.
float SecondsUntil(float from, float to, float max, bool accelerating, bool isAI) {
  float speed = from, t = 0;
  // Exact float comparison works here because the rule settles on its limits, so `to` has to be 0
  // when braking or `max` when accelerating. A target in between could be stepped over, and the
  // loop would then run to its 30 s limit.
  while (speed != to && t < 30) {
    speed = RC_NextMotorSpeed(speed, max, accelerating, isAI, kFrame).speed;
    t += kFrame;
  }
  return t;
}

// The times follow from distance over rate: 1000 / 550 is about 1.82 s, 1000 / 200 is 5 s and 1200
// / 150 is 8 s. The margin of 0.05 s is three frames.
TEST(RcRules, RampAndBrakeTakeTheirTime) {
  EXPECT_NEAR(SecondsUntil(-1000, 0, -1500, false, false), 1.8f, 0.05f)
      << "release at -1000: about 1.8 s to stand still";
  EXPECT_NEAR(SecondsUntil(0, -1000, -1000, true, false), 5.0f, 0.05f) << "the child's car reaches -1000 in 5 s";
  EXPECT_NEAR(SecondsUntil(0, -1200, -1200, true, true), 8.0f, 0.05f) << "the Sunracer reaches -1200 in 8 s";
}

// Angles are wrapped into [0, 360) before the impulse of -5 per degree is taken. So -370 becomes
// 350 and gives -1750, 725 becomes 5 and gives -25, and a full turn counts as level with no
// impulse.
TEST(RcRules, AnglesAndImpulses) {
  struct Case {
    float degrees, angle360, impulse;
  };
  const Case cases[] = {
      {30, 30, -150}, {-10, 350, -1750}, {350, 350, -1750}, {0, 0, 0}, {360, 0, 0}, {-370, 350, -1750}, {725, 5, -25},
  };
  for (const Case& c : cases) {
    const float a = RC_Angle360(c.degrees);
    EXPECT_NEAR(a, c.angle360, 1e-3f) << c.degrees;
    EXPECT_NEAR(RC_LevelImpulse(a), c.impulse, 1e-2f) << c.degrees;
  }
}

TEST(RcRules, LevellingGivesOneImpulsePerFlight) {
  struct Step {
    bool grounded;
    float angle;
    bool impulse, leveled;
  };
  // One flight tilted back, righted, tilted again, landed, then a second flight.
  const Step steps[] = {
      {true, 30, false, false},  {false, 3, false, false},   {false, 30, true, false},  {false, 40, false, false},
      {false, 2, false, true},   {false, 1, false, false},   {false, 30, false, false}, {true, 0, false, false},
      {false, 350, true, false}, {false, 350, false, false},
  };
  // The same flags go through every step of the table. Step 2 fires the impulse, step 4 reports
  // the car level once, and step 6 stays quiet although the car is tilted again, because the
  // flight has had its impulse. The landing in step 7 arms the rule for step 8.
  RC_LevelFlags flags;
  int i = 0;
  for (const Step& s : steps) {
    const RC_LevelAction a = RC_LevelStep(flags, s.grounded, s.angle, s.angle);
    EXPECT_EQ(a.impulse, s.impulse) << "step " << i;
    EXPECT_EQ(a.leveled, s.leveled) << "step " << i;
    EXPECT_EQ(a.stopSpin, s.impulse || s.leveled) << "step " << i;
    if (a.impulse) {
      EXPECT_TRUE(a.goingBackwards) << "step " << i;
    }
    ++i;
  }
  // The assignment clears the flags and passes them on, so this call begins a fresh flight. The
  // tilt of 30 fires the impulse, while the last argument alone decides goingBackwards.
  EXPECT_FALSE(RC_LevelStep(flags = {}, false, 30, 0).goingBackwards) << "a world angle of 0 is not going backwards";
}

// An index outside [0, count) loads track 0, including 6, the first one past a list of six. The
// win step starts from the loaded index, not the saved one: a saved 9 loads 0 and goes on to 1.
TEST(RcRules, TrackIndexes) {
  struct Case {
    int saved, count, toLoad, afterWin;
  };
  const Case cases[] = {{0, 6, 0, 1}, {4, 6, 4, 5}, {5, 6, 5, 0}, {6, 6, 0, 1}, {9, 6, 0, 1}, {-2, 6, 0, 1}};
  for (const Case& c : cases) {
    const int load = RC_TrackToLoad(c.saved, c.count);
    EXPECT_EQ(load, c.toLoad) << c.saved;
    EXPECT_EQ(RC_TrackAfterWin(load, c.count), c.afterWin) << c.saved;
  }
}

// Tarn needs a strictly greater x to lead. A move is returned when the shown order disagrees with
// the positions, and None when it already fits, so a steady lead asks for no change.
TEST(RcRules, ChartFollowsTheLead) {
  struct Case {
    const char* what;
    bool tarnFirst;
    float tarnX, sunX;
    RC_ChartMove move;
  };
  const Case cases[] = {
      {"a tie at the start puts the Sunracer first", true, 0, 0, RC_ChartMove::SunracerFirst},
      {"a tie keeps the Sunracer first", false, 3, 3, RC_ChartMove::None},
      {"Tarn ahead takes first place", false, 3.1f, 3, RC_ChartMove::TarnFirst},
      {"Tarn ahead stays first", true, 3.1f, 3, RC_ChartMove::None},
      {"Tarn behind loses first place", true, 2, 3, RC_ChartMove::SunracerFirst},
  };
  for (const Case& c : cases) EXPECT_EQ(RC_ChartStep(c.tarnFirst, c.tarnX, c.sunX), c.move) << c.what;
}

// The shipped tracks: at least six, each longer and bumpier than the one before, drivable and fully furnished.
TEST(RcRules, TracksGrowAndStayDrivable) {
  const auto rows = RC_TrackTable();
  ASSERT_GE(rows.size(), 6u);
  // Starting at -1 lets even a flat first track, with a relief of 0, count as hillier than
  // nothing.
  float lastLength = 0, lastRelief = -1;
  for (size_t i = 0; i < rows.size(); ++i) {
    const RC_Track track = RC_MakeTrack(rows[i]);
    const RC_Track again = RC_MakeTrack(rows[i]);
    EXPECT_EQ(track.ground.size(), again.ground.size()) << "track " << i << " is the same every time";
    EXPECT_EQ(track.obstacles, again.obstacles) << i;
    auto [low, high] = std::minmax_element(track.ground.begin(), track.ground.end(),
                                           [](engine::Vec2 a, engine::Vec2 b) { return a.y < b.y; });
    const float relief = high->y - low->y;
    EXPECT_GT(rows[i].length, lastLength) << "track " << i << " is longer";
    EXPECT_GT(relief, lastRelief) << "track " << i << " is hillier";
    lastLength = rows[i].length;
    lastRelief = relief;
    for (size_t p = 1; p < track.ground.size(); ++p) {
      const engine::Vec2 a = track.ground[p - 1], b = track.ground[p];
      // Strictly rising x is asserted first because the slope check divides by this difference; a
      // failed ASSERT leaves the test before the division.
      ASSERT_GT(b.x, a.x) << "track " << i;
      ASSERT_LE(std::abs(b.y - a.y) / (b.x - a.x), kRC_MaxSlope + 1e-3f) << "track " << i << " at x " << a.x;
    }
    EXPECT_NEAR(track.GroundY(-kRC_StartRun + 1), 0, 1e-3f) << "track " << i << " starts flat";
    EXPECT_NEAR(track.GroundY(track.flagX), 0, 1e-3f) << "track " << i << " ends flat at the flag";
    EXPECT_GE(track.ground.back().x, track.flagX + kRC_FinishRun - 1) << i;
    EXPECT_EQ(static_cast<int>(track.obstacles.size()), rows[i].obstacles) << i;
    EXPECT_EQ(static_cast<int>(track.gifts.size()), rows[i].gifts) << i;
    EXPECT_EQ(static_cast<int>(track.springs.size()), rows[i].springs) << i;
    // The three kinds are merged and sorted so that neighbours of different kinds are compared
    // too. An obstacle at 20 and a gift at 22 would fail, being 2 apart where more than 3 is
    // required.
    std::vector<float> all = track.obstacles;
    all.insert(all.end(), track.gifts.begin(), track.gifts.end());
    all.insert(all.end(), track.springs.begin(), track.springs.end());
    std::sort(all.begin(), all.end());
    for (size_t p = 0; p < all.size(); ++p) {
      EXPECT_GT(all[p], 8) << "track " << i << ": pieces leave the start clear";
      EXPECT_LT(all[p], track.flagX - 5) << "track " << i << ": pieces leave the flag clear";
      if (p > 0) {
        EXPECT_GT(all[p] - all[p - 1], 3) << "track " << i << ": pieces stand apart";
      }
    }
  }
}

}  // namespace
}  // namespace cloudhop
