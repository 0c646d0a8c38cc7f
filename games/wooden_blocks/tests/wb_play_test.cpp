// The scene "WoodenBlocks" as a child meets it: a bot that drags every block
// into its hole with real touches, a bot that misses first, the first-visit
// hand, and a storm of fingers and back presses.
#include <gtest/gtest.h>

#include <string>

#include "games/wooden_blocks/wb_game_manager.h"
#include "games/wooden_blocks/wooden_blocks_scene.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/canvas.h"
#include "services/minigame/testing.h"

namespace cloudhop::testing {
namespace {

using engine::GameObject;
using engine::Vec2;

struct WoodenBlocksScene : ::testing::Test, MinigameWorld {
  WB_GameManager* manager = nullptr;
  int interstitials = 0;

  void Open(bool hintSeen = true, uint64_t seed = 1) {
    minigame::Shell().showInterstitial = [this] { ++interstitials; };
    engine::Prefs::SetInt(kWoodenBlocksHintKey, hintSeen ? 1 : 0);
    e.random().Seed(seed);
    minigame::RegisterRow(e, kWoodenBlocksRow);
    e.LoadFirstScene(std::string(kWoodenBlocksRow.scene));
    manager = WB_GameManager::Instance();
    ASSERT_NE(manager, nullptr);
    Frames(2);
  }

  Vec2 ScreenOf(GameObject& o) const { return engine::FindCanvas(o)->WorldToScreen(o.transform().position()); }

  // The block waiting to be placed, once the board has shown it.
  WoodBlockMove* Waiting() {
    for (auto& b : manager->woodBlocks)
      if (b && b->activeInHierarchy())
        if (auto* m = b->GetComponent<WoodBlockMove>(); m && !m->locked && !m->found) return m;
    return nullptr;
  }
  WoodBlockMove* NextBlock() {
    WoodBlockMove* block = nullptr;
    Until([&] { return (block = Waiting()) != nullptr && AtStart(*block); }, 8);
    return block;
  }
  bool AtStart(WoodBlockMove& b) {
    return (b.transform().position() - b.startingPoint->transform().position()).xy().Length() < 1e-3f;
  }
  // A finger drags the block from where it rests to `to` (screen pixels).
  void DragBlock(WoodBlockMove& block, Vec2 to) {
    engine::testing::Drag(e, ScreenOf(block.gameObject()), to, 0.4f, 0, frame);
    Frames(1);
  }
  void PlaceNext() {
    WoodBlockMove* block = NextBlock();
    ASSERT_NE(block, nullptr);
    DragBlock(*block, ScreenOf(*block->targetPoint));
    ASSERT_TRUE(block->locked);
  }
};

TEST_F(WoodenBlocksScene, ABotFillsSixBoardsWithRealDragsAndSeesTwoVictories) {
  Open();
  engine::LogCapture log;
  engine::Log::SetEcho(false);
  int victories = 0;
  for (int board = 1; board <= 6; ++board) {
    SCOPED_TRACE(board);
    for (int i = 0; i < 4; ++i) PlaceNext();
    EXPECT_EQ(manager->roundsWin, board);
    victories += log.Contains("Victoria") ? 1 : 0;
    log.Clear();
  }
  engine::Log::SetEcho(true);
  EXPECT_EQ(victories, 2);
  // The seventh board comes and its first block waits.
  EXPECT_NE(NextBlock(), nullptr);
  EXPECT_EQ(interstitials, 2);
  EXPECT_EQ(menuLoads, 0);
}

TEST_F(WoodenBlocksScene, AMissBoopsAndTheBlockGoesHomeForAnotherTry) {
  Open();
  WoodBlockMove* block = NextBlock();
  ASSERT_NE(block, nullptr);
  const engine::AudioClipPtr fail = manager->failSound;
  // Beside the board, far from every hole's square.
  const Vec2 beside = ScreenOf(*block->startingPoint) + Vec2{420, 260};
  DragBlock(*block, beside);
  EXPECT_FALSE(block->found);
  EXPECT_EQ(Playing(fail), 1);
  EXPECT_TRUE(Until([&] { return AtStart(*block); }, 3));
  DragBlock(*block, ScreenOf(*block->targetPoint));
  EXPECT_TRUE(block->locked);
  EXPECT_EQ(manager->holesFound, 1);
}

TEST_F(WoodenBlocksScene, TheFirstVisitShowsAHandUntilTheFirstBlockIsIn) {
  Open(false);
  WoodBlockMove* block = NextBlock();
  ASSERT_NE(block, nullptr);
  Frames(2);
  EXPECT_NE(Object("Hand"), nullptr);
  DragBlock(*block, ScreenOf(*block->targetPoint));
  Frames(2);
  EXPECT_EQ(Object("Hand"), nullptr);
  EXPECT_FALSE(minigame::IsFirstTime(kWoodenBlocksHintKey));
  // Help brings the hand back for the next block.
  ASSERT_NE(NextBlock(), nullptr);
  ASSERT_NE(Object("Help"), nullptr);
  engine::testing::Tap(e, ScreenOf(*Object("Help")), 0, frame);
  Frames(2);
  EXPECT_NE(Object("Hand"), nullptr);
}

TEST_F(WoodenBlocksScene, LaterVisitsShowNoHand) {
  Open(true);
  ASSERT_NE(NextBlock(), nullptr);
  Frames(2);
  EXPECT_EQ(Object("Hand"), nullptr);
}

TEST_F(WoodenBlocksScene, EveryTouchIsAnswered) {
  Open();
  WoodBlockMove* block = NextBlock();
  ASSERT_NE(block, nullptr);
  const engine::AudioClipPtr pick = engine::AudioClips::Load("sounds/pick");
  GameObject* effects = e.Find("Effects");
  ASSERT_NE(effects, nullptr);
  engine::Transform* found = effects->transform().Find("TapSparks");
  ASSERT_NE(found, nullptr);
  GameObject* sparks = &found->gameObject();
  struct Case {
    const char* what;
    Vec2 at;
    bool sparkles, picks;
  } cases[] = {
      {"meadow", {120, 260}, true, false},
      {"board", ScreenOf(*manager->holeParent), true, false},
      {"block", ScreenOf(block->gameObject()), false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    sparks->SetActive(false);
    const int picks = Playing(pick);
    engine::testing::Tap(e, c.at, 0, frame);
    EXPECT_EQ(sparks->activeSelf(), c.sparkles);
    EXPECT_EQ(Playing(pick) > picks, c.picks);
  }
}

// Up to four fingers pressing, moving and lifting at random over the whole
// screen, with the back key somewhere in the middle for some seeds.
void Storm(WoodenBlocksScene& w, engine::RandomSource& random, int frames, int backAt) {
  Vec2 at[4];
  bool down[4] = {};
  for (int f = 0; f < frames; ++f) {
    if (f == backAt) w.PressBack();
    for (int finger = 0; finger < 4; ++finger) {
      const float roll = random.Value();
      if (!down[finger] && roll < 0.3f) {
        at[finger] = {random.Range(0.0f, 1080.0f), random.Range(0.0f, 1920.0f)};
        w.input.InjectTouch(finger, at[finger], engine::TouchPhase::Began);
        down[finger] = true;
      } else if (down[finger] && roll < 0.15f) {
        w.input.InjectTouch(finger, at[finger], engine::TouchPhase::Ended);
        down[finger] = false;
      } else if (down[finger]) {
        at[finger] += Vec2{random.Range(-90.0f, 90.0f), random.Range(-90.0f, 90.0f)};
        w.input.InjectTouch(finger, at[finger], engine::TouchPhase::Moved);
      }
    }
    w.Frames(1);
  }
  for (int finger = 0; finger < 4; ++finger)
    if (down[finger]) w.input.InjectTouch(finger, at[finger], engine::TouchPhase::Ended);
  w.Frames(2);
}

TEST_F(WoodenBlocksScene, AStormOfFingersLeavesTheGamePlayable) {
  Open();
  engine::RandomSource random(21);
  Storm(*this, random, 900, -1);
  ASSERT_EQ(menuLoads, 0);
  // Whatever the storm did, the bot can fill the board it left (or the next one).
  const int won = manager->roundsWin;
  do {
    PlaceNext();
  } while (!manager->isCelebrationTime && !HasFatalFailure());
  EXPECT_EQ(manager->roundsWin, won + 1);
}

struct WoodenBlocksStorm : WoodenBlocksScene, ::testing::WithParamInterface<uint64_t> {};

TEST_P(WoodenBlocksStorm, BackInAStormGoesHomeOnce) {
  const uint64_t seed = GetParam();
  Open(seed % 2 == 0, seed);
  engine::RandomSource random(seed);
  Storm(*this, random, 400, random.Range(0, 300));
  EXPECT_EQ(menuLoads, 1);
}

INSTANTIATE_TEST_SUITE_P(Seeds, WoodenBlocksStorm, ::testing::Values(3u, 4u, 5u));

}  // namespace
}  // namespace cloudhop::testing
