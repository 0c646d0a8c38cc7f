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

TEST_F(WoodenBlocksScene, AStormOfFingersLeavesTheGamePlayable) {
  Open();
  // Up to four fingers pressing, dragging pieces and lifting at random.
  FingerStorm({.seed = 21, .frames = 900, .fingers = 4, .press = 0.3f, .lift = 0.15f, .step = 90});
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
  // The back key somewhere in the storm's first 300 frames.
  const int backAt = engine::RandomSource(seed).Range(0, 300);
  FingerStorm({.seed = seed, .frames = 400, .fingers = 4, .press = 0.3f, .lift = 0.15f, .step = 90}, [&](int frameNo) {
    if (frameNo == backAt) PressBack();
  });
  EXPECT_EQ(menuLoads, 1);
}

INSTANTIATE_TEST_SUITE_P(Seeds, WoodenBlocksStorm, ::testing::Values(3u, 4u, 5u));

}  // namespace
}  // namespace cloudhop::testing
