// The rules of cut the fruits from tables: the difficulty of a level, the
// progress bar, the bomb, the throw's aim and torque, the blade's motion,
// the objective zone and the intro fruits' places.
#include "games/cut_the_fruits/ctf_rules.h"

#include <gtest/gtest.h>

#include <cmath>

namespace cloudhop {
namespace {

// Three of the values change evenly over ten steps, from level 1 to level 11, and then hold. Throw
// strength follows its own line and reaches its ceiling one level sooner, so levels 10 and 11
// expect the same 1.15.
TEST(CTFRules, DifficultyRunsFromLevelOneToItsEndAtLevelEleven) {
  struct Case {
    int level;
    float fruitScale, bombScale, maxDelay, throwStrength;
  };
  // Level 6 is five steps in: fruit 0.6 - 5 * 0.02 = 0.5, pause 1 - 5 * 0.09 = 0.55, strength 1 +
  // 6 * 0.015 = 1.09. Levels 20 and 500 check that nothing shrinks past the end values.
  const Case cases[] = {
      {1, 0.6f, 1.0f, 1.0f, 1.015f},    {2, 0.58f, 0.98f, 0.91f, 1.03f}, {6, 0.5f, 0.9f, 0.55f, 1.09f},
      {10, 0.42f, 0.82f, 0.19f, 1.15f}, {11, 0.4f, 0.8f, 0.1f, 1.15f},   {20, 0.4f, 0.8f, 0.1f, 1.15f},
      {500, 0.4f, 0.8f, 0.1f, 1.15f},
  };
  for (const Case& c : cases) {
    const CTF_Difficulty d = CTFDifficulty(c.level);
    EXPECT_NEAR(d.fruitScale, c.fruitScale, 1e-5f) << "fruit scale at level " << c.level;
    EXPECT_NEAR(d.bombScale, c.bombScale, 1e-5f) << "bomb scale at level " << c.level;
    EXPECT_NEAR(d.maxDelay, c.maxDelay, 1e-5f) << "longest pause at level " << c.level;
    EXPECT_NEAR(d.throwStrength, c.throwStrength, 1e-5f) << "throw strength at level " << c.level;
  }
}

TEST(CTFRules, ProgressBarShowsTheShareOfTheLevelsFruits) {
  struct Case {
    int score, level;
    float value;
  };
  // An empty bar already stands at 0.175, and the level's fruits share the other 0.825: 5 of 10
  // gives 0.175 + 0.4125 = 0.5875. Level 11 needs 20 fruits, so 3 of them give 0.175 + 0.12375 =
  // 0.29875.
  const Case cases[] = {
      {0, 1, 0.175f}, {5, 1, 0.5875f}, {10, 1, 1.0f}, {0, 2, 0.175f}, {11, 2, 1.0f}, {3, 11, 0.29875f}, {20, 11, 1.0f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(CTFProgressValue(c.score, c.level), c.value, 1e-5f)
        << c.score << " fruits at level " << c.level << " of " << CTFFruitsToFinish(c.level);
}

TEST(CTFRules, ABombTakesThreeFruitsButNeverGoesBelowZero) {
  struct Case {
    int score, after;
  };
  for (const Case c : {Case{0, 0}, Case{2, 0}, Case{3, 0}, Case{4, 1}, Case{9, 6}}) {
    EXPECT_EQ(CTFScoreAfterBomb(c.score), c.after) << "a bomb at " << c.score;
  }
}

TEST(CTFRules, ThrowsAimAtTheirPointOrNowhere) {
  struct Case {
    const char* what;
    engine::Vec3 from, to, direction;
  };
  // Directions have length one: from (1, -1) to (-2, 3) is (-3, 4), five long, hence (-0.6, 0.8).
  // A gap of 0.000005 counts as no distance and must give zero rather than a division by almost
  // nothing.
  const Case cases[] = {
      {"straight up", {0, -6, 0}, {0, 2, 0}, {0, 1, 0}},
      {"up and left", {1, -1, 0}, {-2, 3, 0}, {-0.6f, 0.8f, 0}},
      {"depth counts", {0, 0, 0}, {0, 3, 4}, {0, 0.6f, 0.8f}},
      {"already there", {1, 2, 0}, {1, 2, 0}, {0, 0, 0}},
      {"closer than the smallest step", {1, 2, 0}, {1.000005f, 2, 0}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    const engine::Vec3 d = CTFDirection(c.from, c.to);
    EXPECT_NEAR(d.x, c.direction.x, 1e-5f) << c.what;
    EXPECT_NEAR(d.y, c.direction.y, 1e-5f) << c.what;
    EXPECT_NEAR(d.z, c.direction.z, 1e-5f) << c.what;
  }
  struct Torque {
    int amount, sign;
    float torque;
  };
  // The second number only picks the sign: draws up to 49 keep the torque positive, draws from 50
  // turn it negative. 49 and 50 pin that border.
  for (const Torque t : {Torque{50, 0, 50}, Torque{149, 49, 149}, Torque{120, 50, -120}, Torque{77, 99, -77}})
    EXPECT_EQ(CTFThrowTorque(t.amount, t.sign), t.torque) << t.amount << " with sign draw " << t.sign;
}

TEST(CTFRules, TheBladeCutsOnlyInFramesItMoves) {
  struct Case {
    float distance, frame;
    bool cuts;
  };
  // The results fit distance times frame time against the 0.00001 limit, not speed: 0.0001 / 60 is
  // about 0.0000017 and too little, 0.001 / 60 is about 0.000017 and cuts. A frame of no length
  // gives 0 however far the blade went.
  const Case cases[] = {
      {0, 1 / 60.0f, false}, {0.0001f, 1 / 60.0f, false}, {0.001f, 1 / 60.0f, true}, {0.3f, 1 / 60.0f, true},
      {0.5f, 0, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CTFBladeCuts(c.distance, c.frame, 0.00001f), c.cuts) << c.distance << " in " << c.frame << " s";
}

TEST(CTFRules, TheObjectiveZoneMakesRoomForTheSafeArea) {
  struct Case {
    const char* what;
    float safeTop, height;
    engine::Vec2 size;
    std::optional<float> top;
  };
  // A zone of 300 reference pixels, offset (0, 300), that may shrink to 200.
  const Case cases[] = {
      {"no cut: shrinks to its largest height, centred", 1, 300, {0, 200}, -50},
      {"a cut that leaves more than the largest height", 1 - 50.0f / 1920, 300, {0, 200}, -50},
      {"a cut that leaves less: the cut comes off", 1 - 150.0f / 1920, 300, {0, 150}, std::nullopt},
      {"already small: nothing to take off", 1, 150, {0, 300}, std::nullopt},
  };
  // Worked through: with no cut, 300 shrinks to 200 and the top moves by half the 100 removed. A
  // cut of 50 leaves 250, still over 200, so the result is the same. A cut of 150 leaves 150, so
  // only the cut is taken off.
  for (const Case& c : cases) {
    const CTF_ZoneFit fit = CTFFitZone({0, 300}, c.height, 200, c.safeTop);
    EXPECT_NEAR(fit.sizeOffset.x, c.size.x, 1e-3f) << c.what;
    EXPECT_NEAR(fit.sizeOffset.y, c.size.y, 1e-3f) << c.what;
    // Stops the test on a mismatch, so the dereference below is reached only when both sides hold
    // a value.
    ASSERT_EQ(fit.topOffset.has_value(), c.top.has_value()) << c.what;
    if (c.top) {
      EXPECT_NEAR(*fit.topOffset, *c.top, 1e-3f) << c.what;
    }
  }
}

TEST(CTFRules, IntroFruitsKeepAwayFromTheOneBefore) {
  engine::RandomSource random(11);
  for (float m : {100.0f, 420.0f}) {
    // Starting from 0 makes the first fruit keep its distance from the centre too: with m = 100 it
    // lands in -100 to -50 or 50 to 100.
    float last = 0;
    for (int i = 0; i < 200; ++i) {
      const float x = CTFFakeFruitX(random, m, last);
      ASSERT_GE(x, -m);
      ASSERT_LE(x, m);
      ASSERT_GE(std::fabs(x - last), m / 2) << "fruit " << i << " at " << x << " after " << last;
      last = x;
    }
  }
  EXPECT_EQ(CTFFakeFruitX(random, 0, 0), 0) << "a zero-width intro has one place";
}

}  // namespace
}  // namespace cloudhop
