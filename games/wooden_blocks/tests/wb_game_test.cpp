// The manager and its blocks on a small scene of plain objects: four holes at
// known world points, a start point, blocks moved by calling their drag and
// release as the pointer events do. The board's animation is played by hand
// (SpawnBlock), so every step is the test's.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "games/wooden_blocks/wb_game_manager.h"
#include "games/wooden_blocks/wood_block_move.h"
#include "platform/core/log.h"
#include "platform/render/texture.h"
#include "services/minigame/testing.h"

namespace cloudhop::testing {
namespace {

using engine::GameObject;
using engine::Handle;
using engine::Vec2;
using engine::Vec3;

// Neighbouring holes are 4 units apart and a hole catches up to 1.5 units from its centre on each
// axis, so the squares never overlap. On x they cover -3.5 to -0.5 and 0.5 to 3.5, which leaves
// the world's middle and the start point outside all four.
constexpr Vec3 kHoleAt[4] = {{-2, 3, 0}, {2, 3, 0}, {-2, -1, 0}, {2, -1, 0}};
constexpr Vec3 kStart{0, -4, 0};

// SetUp leaves a started board with its first block out. Tests then take the waiting block from
// Current, move it with DropAt or PlaceCurrent, and read the results from the manager's counters,
// the effect objects and the number of times a clip has played.
struct WoodenBlocksWorld : ::testing::Test, MinigameWorld {
  WB_GameManager* manager = nullptr;
  engine::AudioClipPtr star = engine::AudioClips::Load("sounds/chime");
  engine::AudioClipPtr win = engine::AudioClips::Load("sounds/win_1");
  engine::AudioClipPtr fail = engine::AudioClips::Load("sounds/boop");
  GameObject *particles = nullptr, *confetti = nullptr, *victory = nullptr;
  int interstitials = 0;

  void SetUp() override {
    // Counts the requests, so the victory test can tell on which boards one was made.
    minigame::Shell().showInterstitial = [this] { ++interstitials; };
    WB_GameManagerSettings s;
    GameObject* board = e.CreateObject("Board");
    // Holes enter the settings in the order of kHoleAt, so manager->holes[0] is the one at (-2,
    // 3); the missed-block test relies on that.
    for (int i = 0; i < 4; ++i) {
      GameObject* hole = e.CreateObject("Hole" + std::to_string(i), board);
      hole->transform().SetPosition(kHoleAt[i]);
      s.holes.emplace_back(hole->AddComponent<engine::Image>());
    }
    GameObject* start = e.CreateObject("Start");
    start->transform().SetPosition(kStart);
    s.WoodStartPoint = start;
    s.holeParent = board;
    // Stands in for a prefab: each call builds a new block under the given parent. The face and
    // both masks are made first because the settings that name them are handed over when
    // WoodBlockMove is added.
    s.woodBlockPrefab = [](GameObject* parent) {
      engine::Engine& engine = parent->engine();
      GameObject* block = engine.CreateObject("Block", parent);
      WoodBlockMoveSettings b;
      b.speed = 6;
      GameObject* face = engine.CreateObject("Face", block);
      b.animalImage = face->AddComponent<engine::Image>();
      // Loops over the addresses of the two settings fields, so each pass stores its own new mask
      // object in the right one.
      for (auto* mask : {&b.shadowMask, &b.borderMask}) {
        GameObject* m = engine.CreateObject("Mask", block);
        m->AddComponent<engine::Image>();
        *mask = m;
      }
      block->AddComponent<WoodBlockMove>(b);
      return block;
    };
    particles = e.CreateObject("Particles");
    confetti = e.CreateObject("Confetti");
    victory = e.CreateObject("Celebracion");
    // They start switched off, so finding one active later proves that the manager turned it on.
    for (GameObject* o : {particles, confetti, victory}) o->SetActive(false);
    s.particleSyste = {particles};
    s.confetti = confetti;
    s.celebracion = victory;
    s.starSound = star;
    s.winSound1 = win;
    s.failSound = fail;
    manager = e.CreateObject("Manager")->AddComponent<WB_GameManager>(s);
    manager->StartGame();
    manager->SpawnBlock();
    Frames(1);
  }

  // Finds the block now waiting to be placed. Hidden blocks have not come out yet and locked ones
  // are already in their holes, so both are passed over; null means that no block is waiting.
  // Fetch it again after a placement, since the earlier pointer then names a locked block.
  WoodBlockMove* Current() {
    for (auto& b : manager->woodBlocks)
      if (b && b->activeSelf())
        if (auto* m = b->GetComponent<WoodBlockMove>(); !m->locked) return m;
    return nullptr;
  }
  // Dragging has to come before Release: it sets the position to be judged, and a release without
  // it does not count as a drop.
  void DropAt(WoodBlockMove& block, Vec2 at) {
    block.Dragging(at);
    block.Release();
    Frames(1);
  }
  // A failed ASSERT here leaves this helper and not the calling test, which carries on with its
  // own checks.
  void PlaceCurrent() {
    WoodBlockMove* block = Current();
    ASSERT_NE(block, nullptr);
    DropAt(*block, block->targetPoint->transform().position().xy());
    ASSERT_TRUE(block->locked);
  }
};

TEST_F(WoodenBlocksWorld, BlocksWearTheirHolesShapeAndComeOutOneAtATime) {
  ASSERT_EQ(manager->woodBlocks.size(), 4u);
  int shown = 0;
  for (size_t i = 0; i < 4; ++i) {
    auto* move = manager->woodBlocks[i]->GetComponent<WoodBlockMove>();
    // Finds the block's hole by comparing object addresses. With no match the search ends at index
    // 4, which the ASSERT below stops before it is used to index the shapes.
    const int hole =
        static_cast<int>(std::find_if(manager->holes.begin(), manager->holes.end(),
                                      [&](const auto& h) { return &h->gameObject() == move->targetPoint.get(); }) -
                         manager->holes.begin());
    ASSERT_LT(hole, 4);
    const int shape = manager->shapes[static_cast<size_t>(hole)];
    EXPECT_EQ(manager->holes[static_cast<size_t>(hole)]->texture,
              engine::Texture::Load("WoodenBlocks/Shapes/b" + std::to_string(shape)));
    EXPECT_EQ(move->animalImage->texture, engine::Texture::Load("WoodenBlocks/Props/p" + std::to_string(shape)));
    EXPECT_FALSE(move->shadowMask->GetComponent<engine::Image>()->enabled());
    EXPECT_FALSE(move->borderMask->GetComponent<engine::Image>()->enabled());
    shown += manager->woodBlocks[i]->activeSelf() ? 1 : 0;
  }
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(manager->woodBlocks[0]->activeSelf());  // the first in spawn order
}

// Each axis is tested on its own and the limit of 1.5 is included. The corner (1.5, 1.5) is caught
// although it is about 2.12 from the centre, while (1.6, 0) is nearer and still missed. The three
// catches come first and use up three blocks; the fourth block then takes all three misses, so the
// board is never completed.
TEST_F(WoodenBlocksWorld, DropsAreCaughtUpToTheSquaresEdges) {
  struct Case {
    Vec2 offset;
    bool caught;
  } cases[] = {{{1.5f, 1.5f}, true}, {{-1.5f, -1.5f}, true}, {{1.5f, 0}, true},
               {{1.6f, 0}, false},   {{0, -1.6f}, false},    {{1.2f, 1.7f}, false}};
  for (const auto& c : cases) {
    WoodBlockMove* block = Current();
    ASSERT_NE(block, nullptr);
    // Taken before the drop because earlier misses may already be in the count; the rise is what
    // matters.
    const int before = Playing(fail);
    DropAt(*block, block->targetPoint->transform().position().xy() + c.offset);
    EXPECT_EQ(block->locked, c.caught) << c.offset.x << ", " << c.offset.y;
    EXPECT_EQ(Playing(fail) > before, !c.caught);
    if (c.caught) {
      EXPECT_EQ(block->transform().position(), block->targetPoint->transform().position());
    }
    Seconds(3);  // any missed block is home again
  }
}

TEST_F(WoodenBlocksWorld, MissedBlockVisitsStartLessAThirdOfTheDropPointThenRestsAtStart) {
  WoodBlockMove* block = Current();
  ASSERT_NE(block, nullptr);
  const Vec2 drop{2.5f, 0.5f};                            // far from every hole's square but the one it is not for
  // The target is fixed by hand because the block might belong to the hole at (2, -1). The drop is
  // 0.5 and 1.5 away from that one, just inside its square, and would be caught.
  block->targetPoint = &manager->holes[0]->gameObject();  // (-2, 3): 4.5 away on x
  DropAt(*block, drop);
  EXPECT_EQ(Playing(fail), 1);
  // For this drop the first leg ends at (0 - 0.75, -4 - 0.15), that is (-0.75, -4.15), a little
  // past the start point on the side away from the drop.
  const Vec2 firstLeg = kStart.xy() - drop * 0.3f;
  bool turned = false;
  for (int i = 0; i < 240 && !turned; ++i) {
    Frames(1);
    // The position is read in the frame in which the leg changes; some frames later the block
    // would already be on its way back to the start.
    if (block->bounces == wb::kSecondLeg) {
      turned = true;
      EXPECT_NEAR(block->transform().position().x, firstLeg.x, 1e-3f);
      EXPECT_NEAR(block->transform().position().y, firstLeg.y, 1e-3f);
    }
  }
  EXPECT_TRUE(turned);
  Seconds(2);
  EXPECT_NEAR(block->transform().position().x, kStart.x, 1e-3f);
  EXPECT_NEAR(block->transform().position().y, kStart.y, 1e-3f);
  EXPECT_FALSE(block->locked);
}

TEST_F(WoodenBlocksWorld, ABareTapNeitherPlacesNorSendsTheBlockAway) {
  WoodBlockMove* block = Current();
  ASSERT_NE(block, nullptr);
  // The world's middle lies in no hole's square here, but neither does a tap count as a drop.
  block->Release();
  Frames(1);
  EXPECT_FALSE(block->found);
  EXPECT_EQ(Playing(fail), 0);
}

// Six boards cover the victory twice, on 3 and 6, with ordinary boards before and between, so a
// counter that worked just once would be caught.
TEST_F(WoodenBlocksWorld, ThreeBlocksChimeTheFourthCelebratesAndEveryThirdBoardIsAVictory) {
  engine::LogCapture log;
  engine::Log::SetEcho(false);
  for (int board = 1; board <= 6; ++board) {
    SCOPED_TRACE(board);
    for (int placed = 1; placed <= 3; ++placed) {
      const int chimes = Playing(star);
      PlaceCurrent();
      EXPECT_EQ(Playing(star), chimes + 1);
      EXPECT_EQ(manager->holesFound, placed);
    }
    const int wins = Playing(win);
    // Forgets the earlier boards, or the "Victoria" logged on board 3 would still be found on
    // board 4.
    log.Clear();
    PlaceCurrent();
    EXPECT_EQ(manager->roundsWin, board);
    EXPECT_TRUE(manager->isCelebrationTime);
    const bool victory = board % 3 == 0;
    EXPECT_EQ(Playing(win) > wins, !victory);
    EXPECT_EQ(particles->activeSelf(), !victory);
    EXPECT_EQ(log.Contains("Victoria"), victory);
    EXPECT_EQ(confetti->activeSelf(), victory);
    if (victory) {
      // Switched off by hand so that the ordinary boards after it can be checked for no confetti,
      // and board 6 has to light it again.
      confetti->SetActive(false);
      Seconds(1.05f);
      EXPECT_TRUE(this->victory->activeSelf());
      // The next board comes 4 s after the victory display, 5 s after the last block.
      Seconds(3.9f);
      EXPECT_EQ(manager->holesFound, 4);
      Seconds(0.2f);
      EXPECT_EQ(interstitials, board / 3);
      EXPECT_EQ(manager->holesFound, 0);
      EXPECT_TRUE(this->victory->activeSelf());  // its last second runs over the new board
      Seconds(1);
      EXPECT_FALSE(this->victory->activeSelf());
    } else {
      // The pair of waits brackets the change of board: at 3.9 s the four found holes still stand,
      // and by 4.1 s the count is back to 0.
      Seconds(3.9f);
      EXPECT_EQ(manager->holesFound, 4);  // still celebrating
      Seconds(0.2f);
      EXPECT_FALSE(particles->activeSelf());
      EXPECT_EQ(manager->holesFound, 0);
    }
    // The new board has no block out until this call, so Current would return null on the next
    // pass without it.
    manager->SpawnBlock();
    Frames(1);
  }
  engine::Log::SetEcho(true);
}

TEST_F(WoodenBlocksWorld, APlacedBlockIgnoresDrags) {
  WoodBlockMove* block = Current();
  ASSERT_NE(block, nullptr);
  PlaceCurrent();
  const Vec3 at = block->transform().position();
  // This point lies outside all four squares, so an accepted drag would count as a miss and send
  // the block away. The count of 1 at the end also shows that the second release did not score
  // again.
  block->Dragging({4, -3});
  block->Release();
  Frames(2);
  EXPECT_EQ(block->transform().position(), at);
  EXPECT_FALSE(block->dragging);
  EXPECT_EQ(manager->holesFound, 1);
}

TEST_F(WoodenBlocksWorld, ASecondManagerGoesAndTheFirstStays) {
  GameObject* other = e.CreateObject("Other");
  other->AddComponent<WB_GameManager>();
  // Gives the engine a frame to remove the second manager. The search by name then shows that its
  // whole object went, not just the component.
  Frames(1);
  EXPECT_EQ(WB_GameManager::Instance(), manager);
  EXPECT_EQ(e.Find("Other"), nullptr);
}

}  // namespace
}  // namespace cloudhop::testing
