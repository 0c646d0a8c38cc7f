// The air-hockey rules as tables: boundaries, a finger's hold on a mallet,
// the device's aim, the puck's limits, the score and the rink's margins.
#include "games/air_hockey/ah_rules.h"

#include <gtest/gtest.h>

#include <vector>

namespace cloudhop::air_hockey {
namespace {

// The child's half of a rink 4.8 wide: the mallet's centre stays 0.4 from the walls.
constexpr AirHockey_Boundary kChildHalf{.Up = -0.4f, .Down = -3.3f, .Left = -2.0f, .Right = 2.0f};

TEST(AirHockeyRules, ClampKeepsAMalletInItsHalf) {
  struct Case {
    Vec2 in, out;
  } cases[] = {
      {{0, -2}, {0, -2}},          // inside: untouched
      {{0, 1.5f}, {0, -0.4f}},     // over the centre line
      {{-9, -9}, {-2, -3.3f}},     // beyond a corner
      {{2.5f, -1}, {2, -1}},       // through the right wall
      {{-2, -3.3f}, {-2, -3.3f}},  // on the corner itself
  };
  for (const Case& c : cases) {
    const Vec2 got = Clamp(c.in, kChildHalf);
    EXPECT_FLOAT_EQ(got.x, c.out.x) << c.in.x << "," << c.in.y;
    EXPECT_FLOAT_EQ(got.y, c.out.y) << c.in.x << "," << c.in.y;
  }
}

TEST(AirHockeyRules, AFingerPullsItsMalletAtMostAtTopSpeed) {
  struct Case {
    Vec2 mallet, finger, velocity;
  } cases[] = {
      {{0, -2}, {0.5f, -2}, {10, 0}},     // 0.5 away: 20 per unit
      {{0, -2}, {0, -2}, {0, 0}},         // on the finger: still
      {{0, -2}, {0, -4.5f}, {0, -26}},    // the finger below the rink: aims at the back edge
      {{0, -2}, {0, 3}, {0, 32}},         // across the rink: only as far as the centre line
      {{0, -3.3f}, {0, -0.4f}, {0, 50}},  // the whole half at once: capped
      {{-2, -3}, {2, -0.4f}, Vec2{4, 2.6f}.Normalized() * 50},
  };
  for (const Case& c : cases) {
    const Vec2 got = FollowVelocity(c.mallet, c.finger, kChildHalf);
    EXPECT_NEAR(got.x, c.velocity.x, 1e-4f) << c.finger.x << "," << c.finger.y;
    EXPECT_NEAR(got.y, c.velocity.y, 1e-4f) << c.finger.x << "," << c.finger.y;
    EXPECT_LE(got.Length(), kMalletTopSpeed + 1e-4f);
  }
}

TEST(AirHockeyRules, AnUntouchedMalletIsBrakedAtItsBackAndFrontEdges) {
  struct Case {
    float y;
    bool braked;
  } cases[] = {{-2, false}, {-0.5f, false}, {-0.47f, true}, {-3.09f, false}, {-3.11f, true}, {-3.3f, true}};
  for (const Case& c : cases) EXPECT_EQ(AtBrakingEdge(c.y, kChildHalf), c.braked) << c.y;
}

TEST(AirHockeyRules, ThePuckKeepsToItsTopSpeedAndSpin) {
  struct Case {
    Vec2 velocity;
    float speedAfter;
  } cases[] = {{{3, 4}, 5}, {{6, 8}, 10}, {{60, 80}, 10}, {{0, -10}, 10}, {{0, 0}, 0}};
  for (const Case& c : cases) {
    const Vec2 got = LimitSpeed(c.velocity, 10);
    EXPECT_NEAR(got.Length(), c.speedAfter, 1e-4f) << c.velocity.x << "," << c.velocity.y;
    if (c.speedAfter > 0) {
      EXPECT_NEAR(got.x * c.velocity.y - got.y * c.velocity.x, 0, 1e-3f) << "same direction";
    }
  }
  EXPECT_FLOAT_EQ(LimitSpin(2500), 2000);
  EXPECT_FLOAT_EQ(LimitSpin(-2500), -2000);
  EXPECT_FLOAT_EQ(LimitSpin(-300), -300);
}

TEST(AirHockeyRules, AHitSoundsAsLoudAsThePuckIsFast) {
  struct Case {
    float speed, volume;
  } cases[] = {{10, 0.2f}, {5, 0.1f}, {0, 0}, {50, 1}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(HitVolume(c.speed), c.volume) << c.speed;
}

TEST(AirHockeyRules, ThePuckWaitsInTheHalfOfTheSideThatConceded) {
  EXPECT_EQ(RestartPosition(true), Vec2(0, -1.4f)) << "the device scored: the child serves";
  EXPECT_EQ(RestartPosition(false), Vec2(0, 1.4f)) << "the child scored: the device serves";
}

TEST(AirHockeyRules, TheFifthGoalOfEitherSideWins) {
  struct Case {
    int p1, p2;
    std::optional<Score> winner;
  } cases[] = {
      {0, 0, std::nullopt},         {4, 4, std::nullopt},         {5, 4, Score::Player1_Score},
      {4, 5, Score::Player2_Score}, {5, 0, Score::Player1_Score}, {5, 5, Score::Player1_Score},
  };
  for (const Case& c : cases) EXPECT_EQ(Winner(c.p1, c.p2, 5), c.winner) << c.p1 << ":" << c.p2;
}

TEST(AirHockeyRules, TheDeviceDefendsBesideThePuckAndAttacksItInItsOwnHalf) {
  constexpr AirHockey_Boundary kAiHalf{.Up = 3.3f, .Down = 0.4f, .Left = -2, .Right = 2};
  struct Case {
    Vec2 puck;
    float offset;
    Vec2 target;
    float speed;
  } cases[] = {
      {{1, -2}, 0.2f, {1.2f, 2.9f}, 4.2f},    // the child's half: defends at 0.7 of full speed
      {{1.9f, -2}, 0.2f, {2, 2.9f}, 4.2f},    // beside the puck, but never through the wall
      {{0.5f, 1}, 0.2f, {0.5f, 1}, 6},        // its own half: at the puck, full speed
      {{0.5f, 0.1f}, 0.2f, {0.5f, 0.4f}, 6},  // over the centre line: as near as it may go
      {{-3, 5}, 0, {-2, 2.9f}, 6},            // it would pin it in its corner: it guards instead
      {{2.3f, 2}, 0, {2, 2}, 6},              // along a side wall: struck
      {{1, 3.38f}, 0, {1, 3.3f}, 6},          // just beyond its reach: still struck
  };
  for (const Case& c : cases) {
    const AiPlan plan = PlanAi(c.puck, kAiHalf, 0, 2.9f, c.offset, 6, 0.7f);
    EXPECT_NEAR(plan.target.x, c.target.x, 1e-5f) << c.puck.x << "," << c.puck.y;
    EXPECT_NEAR(plan.target.y, c.target.y, 1e-5f) << c.puck.x << "," << c.puck.y;
    EXPECT_NEAR(plan.speed, c.speed, 1e-5f) << c.puck.x << "," << c.puck.y;
  }
}

TEST(AirHockeyRules, TheDeviceStepsStraightAndNeverOvershoots) {
  struct Case {
    Vec2 from, to;
    float reach;
    Vec2 at;
  } cases[] = {{{0, 0}, {3, 4}, 1, {0.6f, 0.8f}}, {{0, 0}, {0.3f, 0.4f}, 1, {0.3f, 0.4f}}, {{1, 1}, {1, 1}, 1, {1, 1}}};
  for (const Case& c : cases) {
    const Vec2 got = StepTowards(c.from, c.to, c.reach);
    EXPECT_NEAR(got.x, c.at.x, 1e-5f);
    EXPECT_NEAR(got.y, c.at.y, 1e-5f);
  }
}

TEST(AirHockeyRules, APuckResting3sWhereOnlyTheDogCanReachItIsBlownBackIntoPlay) {
  struct Step {
    Vec2 at;
    float seconds;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
    bool blown;
  } cases[] = {
      {"pinned in the dog's corner", {{{2.4f, 3.4f}, 3.1f}}, true},
      {"jiggling in place", {{{2.4f, 3.4f}, 1.5f}, {{2.3f, 3.3f}, 1.6f}}, true},
      {"resting 2.9 s", {{{2.4f, 3.4f}, 2.9f}}, false},
      {"moving on now and then", {{{2.4f, 3.4f}, 2}, {{1.0f, 2.0f}, 2}}, false},
      {"waiting for the child to serve", {{{0, -1.4f}, 10}}, false},
      {"back from the child's half", {{{0, -1}, 2}, {{0, 1}, 2}}, false},
  };
  for (const Case& c : cases) {
    RestWatch watch;
    bool blown = false;
    for (const Step& s : c.steps)
      for (float t = 0; t < s.seconds - 1e-4f; t += 0.02f) blown = StuckInDeviceHalf(watch, s.at, 0.02f) || blown;
    EXPECT_EQ(blown, c.blown) << c.what;
  }
}

TEST(AirHockeyRules, TheRinkKeepsWiderSideMarginsOnWiderScreens) {
  struct Case {
    float width, height, margin;
  } cases[] = {
      {1080, 2400, 0.02f},  // taller than 2: the narrowest margins
      {1000, 2000, 0.02f},  // exactly 2
      {1536, 2048, 0.02f + 0.16f * (1 - (2048.0f / 1536 - 1.25f) / 0.75f)},
      {1080, 1920, 0.02f + 0.16f * (1 - (1920.0f / 1080 - 1.25f) / 0.75f)},
      {1000, 1250, 0.18f},  // 1.25
      {1920, 1080, 0.18f},  // landscape: the widest margins
  };
  for (const Case& c : cases) EXPECT_NEAR(SideMargin(c.width, c.height), c.margin, 1e-5f) << c.width << "x" << c.height;
}

TEST(AirHockeyRules, OnlyAFingerThatLandsOnAMalletOwnsIt) {
  using P = FingerPhase;
  struct Touch {
    int finger;
    P phase;
    bool onMallet;
  };
  struct Case {
    const char* what;
    std::vector<Touch> touches;
    std::optional<int> owner;
    bool touching;
  } cases[] = {
      {"lands beside and slides on", {{0, P::Began, false}, {0, P::Moved, true}, {0, P::Moved, true}}, {}, false},
      {"lands on it: owns it from the next touch", {{0, P::Began, true}}, 0, false},
      {"lands on it and drags", {{0, P::Began, true}, {0, P::Moved, false}}, 0, true},
      {"lifts", {{0, P::Began, true}, {0, P::Moved, true}, {0, P::Ended, true}}, {}, false},
      {"is cancelled", {{3, P::Began, true}, {3, P::Canceled, true}}, {}, false},
      {"a second finger on an owned mallet", {{0, P::Began, true}, {1, P::Began, true}, {1, P::Ended, true}}, 0, false},
      {"the owner lifts, another lands", {{0, P::Began, true}, {0, P::Ended, true}, {1, P::Began, true}}, 1, false},
  };
  for (const Case& c : cases) {
    FingerLock lock;
    for (const Touch& t : c.touches) RouteTouch(lock, t.finger, t.phase, {1, 2}, t.onMallet);
    EXPECT_EQ(lock.fingerId, c.owner) << c.what;
    EXPECT_EQ(lock.touching, c.touching) << c.what;
  }
}

}  // namespace
}  // namespace cloudhop::air_hockey
