// Whole matches played with real touches: a bot that drives the child's
// mallet to five goals against the dog, one that only serves and lets the
// dog win, and a storm of fingers and back presses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "games/air_hockey/tests/air_hockey_world.h"
#include "services/behaviours/scene_kit.h"

namespace cloudhop::testing {
namespace {

using engine::TouchPhase;
using engine::Vec2;

struct AirHockeyPlay : AirHockeyWorld {
  static constexpr int kFinger = 3;
  bool down = false;
  Vec2 finger;

  RinkShape Shape() { return e.FindObjectOfType<AirHockey_Rink>()->shape; }
  // Four fingers landing, sliding and lifting (now and then cancelled) over
  // the screen below Home: a finger landing on Home would end the match.
  static Storm HockeyStorm(uint64_t seed, int frames) {
    return {.seed = seed,
            .frames = frames,
            .fingers = 4,
            .lift = 0.1f,
            .step = 120,
            .cancel = 0.2f,
            .area = {1080, 1920 - kit::kTopBarMargin - kit::kTopBarButton}};
  }
  // Lifts the finger, lands it on the mallet and keeps it there.
  void TakeMallet() {
    if (down) Finger(kFinger, finger, TouchPhase::Ended);
    Frames(1);
    finger = At(*child);
    Finger(kFinger, finger, TouchPhase::Began);
    down = true;
    Frames(1);
  }
  void MoveFinger(Vec2 to) {
    finger = to;
    Finger(kFinger, finger, TouchPhase::Moved);
  }
  // Where the finger goes to strike the puck at `aim`: behind it first, then through it.
  Vec2 Strike(Vec2 aim) {
    const RinkShape s = Shape();
    const Vec2 p = At(*puck), m = At(*child);
    const Vec2 dir = (aim - p).Normalized();
    const Vec2 behind = p - dir * (s.malletRadius + s.puckRadius + 0.25f);
    if (p.y < child->playerBoundary.Down) {  // at the back wall: pushed aside from level with it
      const float side = m.x < p.x ? 1.0f : -1.0f;
      const Vec2 level{p.x - side * (s.malletRadius + s.puckRadius + 0.05f), p.y};
      return std::abs(m.x - level.x) > 0.15f ? level : p + Vec2{side * 1.2f, 0};
    }
    if (m.y > p.y - 0.2f)  // on the wrong side: round the puck, well clear of it
      return {p.x + (m.x < p.x ? -1.0f : 1.0f) * 1.0f, p.y - 0.9f};
    if ((m - behind).Length() > 0.15f) return behind;
    return p + dir * 1.2f;
  }
  // A puck running along a side wall cannot be struck from behind: the bot
  // lets it run down to the cut corner, which sends it back into the rink,
  // and pushes it up the wall when it stops there.
  bool OnASideWall() {
    const RinkShape s = Shape();
    return std::abs(At(*puck).x) > s.halfWidth - s.puckRadius - 0.25f;
  }
  // The goal's far side from the dog, or a bank off the wall away from it when the dog guards the middle.
  Vec2 Aim(int shot) {
    const RinkShape s = Shape();
    const float away = At(*device).x > 0 ? -1.0f : 1.0f;
    const Vec2 corner{away * s.goalHalf() * 0.6f, s.halfHeight + 0.3f};
    if (shot % 2 == 0) return corner;
    return {away * (2 * s.halfWidth - s.puckRadius * 2) - corner.x, corner.y};  // mirrored in the side wall
  }
};

TEST_F(AirHockeyPlay, ABotScoresFiveGoalsAndTheVictoryComesBeforeANewMatch) {
  Open();
  TakeMallet();
  int shot = 0, lastGoals = 0;
  const bool won = Until(
      [&] {
        if (manager->_GameOver) return true;
        if (!child->LockedFingerID) TakeMallet();
        const int goals = score->player1_Score + score->player2_ScoreCount;
        if (goals != lastGoals) shot += 1, lastGoals = goals;
        const bool slow = PuckBody().velocity().Length() < 0.5f;
        if (!puck->gameObject().activeSelf() || At(*puck).y > -0.5f || (OnASideWall() && !slow))
          MoveFinger({At(*puck).x * 0.5f, -2.6f});  // wait at home
        else if (OnASideWall())
          MoveFinger(Strike({At(*puck).x, 3}));  // up along the wall
        else
          MoveFinger(Strike(Aim(shot)));
        return false;
      },
      600);
  ASSERT_TRUE(won) << score->player1_Score << ":" << score->player2_ScoreCount << " puck " << At(*puck).x << ","
                   << At(*puck).y << " v " << PuckBody().velocity().Length() << " dog " << At(*device).x << ","
                   << At(*device).y << " child " << At(*child).x << "," << At(*child).y;
  EXPECT_EQ(score->player1_Score, 5);
  EXPECT_LT(score->player2_ScoreCount, 5);
  Finger(kFinger, finger, TouchPhase::Ended);
  const int loads = sceneLoads;
  Seconds(3.2f);
  EXPECT_TRUE(manager->_celebrationVictoryCanvasGroup->gameObject().activeSelf());
  Seconds(4.5f);
  EXPECT_EQ(sceneLoads, loads + 1);
  Find();
  EXPECT_EQ(score->player1_Score, 0);
}

TEST_F(AirHockeyPlay, WhenTheChildOnlyServesTheDogWins) {
  Open();
  TakeMallet();
  const AirHockey_Boundary corner = child->playerBoundary;
  const bool over = Until(
      [&] {
        if (manager->_GameOver) return true;
        if (!child->LockedFingerID) TakeMallet();
        const bool slowInOurHalf =
            puck->gameObject().activeSelf() && At(*puck).y < 0 && PuckBody().velocity().Length() < 0.5f;
        MoveFinger(slowInOurHalf ? Strike({At(*puck).x, 3}) : Vec2{corner.Left, corner.Down});
        return false;
      },
      600);
  ASSERT_TRUE(over) << score->player1_Score << ":" << score->player2_ScoreCount;
  EXPECT_EQ(score->player2_ScoreCount, 5);
  Finger(kFinger, finger, TouchPhase::Ended);
  Seconds(3.2f);
  EXPECT_TRUE(manager->_celebrationDefeatCanvasGroup->gameObject().activeSelf());
  EXPECT_FALSE(manager->_celebrationVictoryCanvasGroup->gameObject().activeSelf());
}

TEST_F(AirHockeyPlay, AStormOfFingersLeavesEveryPieceOnTheRinkAndTheMalletsFree) {
  Open();
  FingerStorm(HockeyStorm(25, 1200));
  ASSERT_EQ(menuLoads, 0);
  Find();
  EXPECT_FALSE(child->LockedFingerID.has_value()) << "every finger lifted";
  const RinkShape s = Shape();
  for (const engine::Behaviour* piece :
       {static_cast<engine::Behaviour*>(child), static_cast<engine::Behaviour*>(device)}) {
    EXPECT_LE(std::abs(At(*piece).x), s.halfWidth);
    EXPECT_LE(std::abs(At(*piece).y), s.halfHeight);
  }
  if (puck->gameObject().activeSelf()) {
    EXPECT_LE(std::abs(At(*puck).x), s.halfWidth + 0.01f);
    EXPECT_LE(PuckBody().velocity().Length(), puck->maxVelocity + 0.01f);
  }
  // And the child can still take the mallet.
  TakeMallet();
  EXPECT_TRUE(child->LockedFingerID.has_value());
}

struct AirHockeyStorm : AirHockeyPlay, ::testing::WithParamInterface<uint64_t> {};

TEST_P(AirHockeyStorm, BackInAStormGoesHomeOnceAndLeavesOneFinger) {
  const uint64_t seed = GetParam();
  Open(seed % 2 == 0, seed);
  const int backAt = engine::RandomSource(seed).Range(0, 400);
  FingerStorm(HockeyStorm(seed, 500), [&](int frameNo) {
    if (frameNo == backAt) PressBack();
  });
  EXPECT_EQ(menuLoads, 1);
  EXPECT_FALSE(engine::Input::multiTouchEnabled());
}

INSTANTIATE_TEST_SUITE_P(Seeds, AirHockeyStorm, ::testing::Values(3u, 4u, 5u));

}  // namespace
}  // namespace cloudhop::testing
