// The game on its real scene, through real touches: the blade cuts only
// while it moves and only from a press made while the game takes input, each
// fruit and bomb counts once, the bar fills to a level-up, a bomb takes three
// fruits off (never below zero) and never undoes or disturbs a level-up.
#include <gtest/gtest.h>

#include "games/cut_the_fruits/ctf_rules.h"
#include "games/cut_the_fruits/tests/ctf_world.h"

namespace cloudhop {
namespace {

using ctf_testing::FruitWorld;
using engine::Vec2;

bool Sliced(engine::Rigidbody2D* body) {
  if (!body) return false;
  if (auto* f = body->GetComponent<CutTheFruits_Fruit>()) return f->sliced;
  if (auto* b = body->GetComponent<CutTheFruits_Bomb>()) return b->sliced;
  return false;
}

struct CutWorld : FruitWorld {
  void SetUp() override {
    Open();
    ASSERT_TRUE(Until([this] { return Playing(); }, 2)) << "the game starts by itself";
    spawner()->canSpawnFruits = false;  // only the copies a test puts up
  }
};

TEST_F(CutWorld, ATouchHeldStillCutsNothingAndAMovingOneCuts) {
  engine::Rigidbody2D* fruit = StillFruit({0, 0});
  ASSERT_NE(fruit, nullptr);
  input.InjectTouch(0, Screen({0, 0, 0}), engine::TouchPhase::Began);
  Frames(1);
  ASSERT_TRUE(blade()->isCutting) << "a press while the game takes input starts a cut";
  for (int i = 0; i < 40; ++i) {
    Frames(1);
    EXPECT_FALSE(blade()->colliderOn()) << "frame " << i << " of a still finger";
  }
  EXPECT_FALSE(Sliced(fruit)) << "a still finger on a fruit does not cut it";
  EXPECT_EQ(game()->_score, 0);
  for (float x : {0.2f, 0.4f, 0.6f}) {
    input.InjectTouch(0, Screen({x, 0, 0}), engine::TouchPhase::Moved);
    Frames(1);
  }
  Frames(2);
  EXPECT_TRUE(Sliced(fruit)) << "the same finger cuts once it moves";
  EXPECT_EQ(game()->_score, 1);
}

TEST_F(CutWorld, EachFruitAndBombCountsOnceHoweverOftenTheBladePasses) {
  engine::Rigidbody2D* fruit = StillFruit({0, 1});
  ASSERT_NE(fruit, nullptr);
  Swipe({-1.5f, 1}, {1.5f, 1});
  // The cut fruit's pieces fly from where it was; the blade goes back and forth there.
  Swipe({1.5f, 1}, {-1.5f, 1});
  Swipe({-1.5f, 1}, {1.5f, 1});
  EXPECT_EQ(game()->_score, 1) << "one fruit, one point";

  struct Case {
    int scoreBefore, scoreAfter;
  };
  for (const Case c : {Case{2, 0}, Case{5, 2}, Case{0, 0}}) {
    game()->_score = c.scoreBefore;
    engine::Rigidbody2D* bomb = StillBomb({0, -1});
    ASSERT_NE(bomb, nullptr);
    Swipe({-1.5f, -1}, {1.5f, -1});
    ASSERT_TRUE(Sliced(bomb)) << "the swipe cuts the bomb";
    // Input comes back 0.3 s later; the swipes go on over the same place.
    Seconds(0.4f);
    Swipe({1.5f, -1}, {-1.5f, -1});
    Swipe({-1.5f, -1}, {1.5f, -1});
    EXPECT_EQ(game()->_score, c.scoreAfter) << "a bomb at " << c.scoreBefore << " takes three once";
    EXPECT_EQ(game()->_level, 1);
    ASSERT_TRUE(Until([this] { return Playing(); }, 2)) << "throws come back after a bomb";
    spawner()->canSpawnFruits = false;
  }
}

TEST_F(CutWorld, ABombStopsInputForAMomentAndThrowsALittleLonger) {
  engine::Rigidbody2D* bomb = StillBomb({0, 0});
  ASSERT_NE(bomb, nullptr);
  spawner()->canSpawnFruits = true;
  SwipeAcross({0, 0});
  ASSERT_TRUE(Sliced(bomb));
  EXPECT_FALSE(game()->InputEnabled());
  EXPECT_FALSE(spawner()->canSpawnFruits);
  EXPECT_TRUE(Until([this] { return game()->InputEnabled(); }, 0.4f)) << "input back within 0.3 s";
  EXPECT_FALSE(spawner()->canSpawnFruits) << "throws wait longer";
  EXPECT_TRUE(Until([this] { return spawner()->canSpawnFruits; }, 1.3f)) << "throws back 1.5 s after the bomb";
}

TEST_F(CutWorld, APressMadeWhileInputIsOffStartsNoCutUntilLiftedAndPressedAgain) {
  // The level's last fruit turns input off; a finger goes down during the celebration.
  game()->_score = CTFFruitsToFinish(1) - 1;
  SwipeAcross(StillFruit({0, 2})->position());
  ASSERT_EQ(game()->levelsWon, 1);
  ASSERT_FALSE(game()->InputEnabled());
  input.InjectTouch(0, Screen({-1.5f, 0, 0}), engine::TouchPhase::Began);
  Frames(1);
  EXPECT_FALSE(blade()->isCutting) << "a press while input is off";
  ASSERT_TRUE(Until([this] { return game()->InputEnabled(); }, 8)) << "the next level starts";
  spawner()->canSpawnFruits = false;
  engine::Rigidbody2D* fruit = StillFruit({0, 0});
  for (int i = 1; i <= 12; ++i) {
    input.InjectTouch(0, Screen({-1.5f + 0.25f * static_cast<float>(i), 0, 0}), engine::TouchPhase::Moved);
    Frames(1);
  }
  EXPECT_FALSE(blade()->isCutting) << "the held finger still does not cut";
  EXPECT_FALSE(Sliced(fruit));
  input.InjectTouch(0, Screen({1.5f, 0, 0}), engine::TouchPhase::Ended);
  Frames(1);
  SwipeAcross({0, 0});
  EXPECT_TRUE(Sliced(fruit)) << "a new press cuts";
  EXPECT_EQ(game()->_score, 1);
}

TEST_F(CutWorld, AFingerStillMovingWhenTheLevelIsWonCutsNothingMore) {
  game()->_score = CTFFruitsToFinish(1) - 1;
  engine::Rigidbody2D* last = StillFruit({0, 1});
  // One stroke without lifting, through the level's last fruit and on.
  input.InjectTouch(0, Screen({-1.5f, 1, 0}), engine::TouchPhase::Began);
  Frames(1);
  for (int i = 1; i <= 24; ++i) {
    input.InjectTouch(0, Screen({-1.5f + 0.125f * static_cast<float>(i), 1, 0}), engine::TouchPhase::Moved);
    Frames(1);
  }
  ASSERT_TRUE(Sliced(last));
  ASSERT_FALSE(game()->InputEnabled());
  // A fruit still in the air meets the blade where the celebration left it.
  engine::Rigidbody2D* flying = StillFruit(blade()->transform().position().xy());
  for (int i = 0; i < 10; ++i) {
    input.InjectTouch(0, Screen({1.5f, 1 - 0.1f * static_cast<float>(i), 0}), engine::TouchPhase::Moved);
    Frames(1);
  }
  EXPECT_FALSE(Sliced(flying)) << "the celebration has begun: the blade cuts nothing";
  EXPECT_EQ(game()->_level, 2);
  EXPECT_EQ(game()->_score, 0) << "nothing counts towards the next level before it starts";
}

TEST_F(CutWorld, TheLastFruitOfALevelStartsTheLevelUpAtOnce) {
  struct Case {
    int level, fruits;  // fruits that fill it
  };
  for (const Case c : {Case{1, 10}, Case{2, 11}}) {
    ASSERT_EQ(game()->_level, c.level);
    for (int i = 1; i < c.fruits; ++i) {
      SwipeAcross(StillFruit({0, 1})->position());
      ASSERT_EQ(game()->_score, i) << "fruit " << i << " of level " << c.level;
      EXPECT_NEAR(game()->_scoreProgressSlider->value(), CTFProgressValue(i, c.level), 1e-5f);
    }
    EXPECT_EQ(game()->levelsWon, c.level - 1) << "not yet";
    SwipeAcross(StillFruit({0, 1})->position());
    EXPECT_EQ(game()->levelsWon, c.level) << "fruit " << c.fruits << " fills level " << c.level;
    EXPECT_EQ(game()->_level, c.level + 1);
    EXPECT_EQ(game()->_score, 0);
    EXPECT_FALSE(game()->InputEnabled());
    EXPECT_FALSE(spawner()->canSpawnFruits) << "no throws during the celebration";
    EXPECT_NEAR(game()->_scoreProgressSlider->value(), 1.0f, 1e-5f) << "the bar stays full until the panel goes";
    Seconds(1);
    EXPECT_TRUE(Object("Celebration")) << "the level-won panel shows";
    // The swipe went on for a few frames after the cut: 6.7 s from the cut is 5.5 s or so from here.
    EXPECT_FALSE(Until([this] { return Playing(); }, 5.3f)) << "6.7 s of celebration";
    EXPECT_TRUE(Until([this] { return Playing(); }, 0.5f)) << "then the next level";
    EXPECT_FALSE(Object("Celebration"));
    EXPECT_NEAR(game()->_scoreProgressSlider->value(), 0.175f, 1e-5f);
    spawner()->canSpawnFruits = false;
  }
}

TEST_F(CutWorld, ABombJustBeforeTheLastFruitNeverHandsThrowsBackDuringTheCelebration) {
  game()->_score = CTFFruitsToFinish(1) - 1 + 3;  // a bomb leaves one fruit to go
  SwipeAcross(StillBomb({0, -1})->position());
  Seconds(0.35f);
  ASSERT_TRUE(game()->InputEnabled());
  SwipeAcross(StillFruit({0, 1})->position());
  ASSERT_EQ(game()->levelsWon, 1);
  for (int i = 0; i < 120; ++i) {
    Frames(1);
    ASSERT_FALSE(game()->InputEnabled() || spawner()->canSpawnFruits) << "frame " << i << " of the celebration";
  }
}

}  // namespace
}  // namespace cloudhop
