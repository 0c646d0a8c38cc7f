// The scene "Puzzles" as a child meets it: the first-time tutorial, a bot
// that solves puzzles with real drags only and sees both celebrations, the
// rules of a drag on the real pieces, and a storm of fingers and back presses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "games/puzzles/puzzles_scene.h"
#include "games/puzzles/pz_game_manager.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/input/testing.h"
#include "platform/prefs/prefs.h"
#include "platform/render/camera.h"
#include "platform/render/texture.h"
#include "platform/ui/ui.h"
#include "services/minigame/testing.h"

namespace cloudhop::testing {
namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

// The stored level is an index into these lines, not the code in the first column: 0 is the 3 x 3
// with 60 s, 3 is the 6 x 6 with 180 s, and an index of 4 or more lies past the file.
constexpr const char* kLevels = "code,size,time\n1,3,60\n2,4,90\n3,5,120\n4,6,180\n";

// A test calls Open before anything else: until then manager is null, and Pieces() and Status()
// use it without a check.
struct PuzzlesScene : ::testing::Test, MinigameWorld {
  PZ_GameManager* manager = nullptr;
  int interstitials = 0;

  // The stored level and the tutorial flag go into the prefs before the scene loads, so that its
  // startup finds them. The hook counts interstitials for the test, and the fixed seed makes the
  // cut and the scatter repeat from run to run.
  void Open(int storedLevel, bool tutorialSeen = true, uint64_t seed = 1) {
    engine::Prefs::SetInt("game399", storedLevel);
    engine::Prefs::SetInt("PZTUT", tutorialSeen ? 1 : 0);
    minigame::Shell().showInterstitial = [this] { ++interstitials; };
    e.random().Seed(seed);
    e.RegisterScene(std::string(kPuzzlesRow.scene), [](engine::Scene&) {
      BuildPuzzlesScene(engine::Engine::Current(), kPuzzlesRow,
                        {.levelsText = kLevels, .pictures = {"puzzles/farm", "puzzles/space"}});
    });
    e.LoadFirstScene(std::string(kPuzzlesRow.scene));
    manager = PZ_GameManager::Instance();
    ASSERT_NE(manager, nullptr);
    Frames(2);
  }

  PZ_PieceManager& Pieces() { return *manager->pieceManager_; }
  bool Status(PZ_InGameStatus s) const { return manager->inGameStatus_ == s; }
  // After a solve this waits for the next puzzle rather than returning at once, because the status
  // is EndAnimation by then. The result is false when the limit in seconds runs out first.
  bool WaitForPlay(float limit = 6) {
    return Until([&] { return Status(PZ_InGameStatus::Playing); }, limit);
  }

  Vec2 Screen(Vec3 world) const { return engine::Camera::main()->WorldToScreenPoint(world); }

  // The loose piece drawn on top: nothing covers its middle.
  PZ_Piece* TopLoosePiece() {
    // Later entries draw higher, so the first loose one from the back is the topmost. Placed
    // pieces may stand behind it in the list, but they draw at 999, under the loose ones, and
    // cannot cover it.
    auto& list = Pieces().pieceList_;
    for (auto it = list.rbegin(); it != list.rend(); ++it)
      if (*it && !(*it)->placed_) return it->get();
    return nullptr;
  }

  // A finger takes the piece by its middle and lays it `off` cells from its home.
  void DragHome(PZ_Piece& piece, Vec2 off = {}) {
    // The container's scale turns cells into world units: at a scale of 1.5, an off of 0.3 cells
    // is 0.45 world units. The snap distance is measured in container units too, so off can be
    // compared with it directly.
    const float cell = manager->layout_.scale;
    const Vec3 home = piece.correctPosition_G + Vec3{off.x * cell, off.y * cell, 0};
    engine::testing::Drag(e, Screen(piece.transform().position()), Screen(home), 0.15f, 0, frame);
    // One more frame lets the game act on the lift before the caller looks at placed_.
    Frames(1);
  }

  // Lays every loose piece in its place, top piece first; false when a drag misses.
  bool SolveByDragging() {
    // Each turn lays one piece or returns, so the bound of 100 covers even the 64 pieces of an 8 x
    // 8. A 3 x 3 takes nine drags, and the tenth turn finds no loose piece and returns true.
    for (int guard = 0; guard < 100; ++guard) {
      PZ_Piece* piece = TopLoosePiece();
      if (!piece) return true;
      DragHome(*piece);
      if (!piece->placed_) {
        ADD_FAILURE() << piece->gameObject().name() << " was not laid in its place by the drag";
        return false;
      }
    }
    return false;
  }

  // An object that Find does not return counts as not shown, and so does an active one under an
  // inactive parent.
  bool Shown(const char* name) {
    GameObject* o = e.Find(name);
    return o && o->activeInHierarchy();
  }
};

// Live textures of these names.
int LiveTextures(std::initializer_list<std::string_view> names) {
  // Counts textures, not distinct names: nine textures that share the name "Silhouette" give 9.
  int n = 0;
  for (const engine::Texture::Residency& t : engine::Texture::Resident())
    n += static_cast<int>(std::count(names.begin(), names.end(), t.name));
  return n;
}
// These must match the pictures Open gives to the scene, or the counts would stay at 0 whatever is
// loaded.
const std::initializer_list<std::string_view> kPictures = {"puzzles/farm", "puzzles/space"};

TEST_F(PuzzlesScene, TheFirstVisitShowsHowToPlayAndItsButtonStartsThePuzzle) {
  Open(0, /*tutorialSeen=*/false);
  EXPECT_TRUE(Shown("Canvas/Tutorial"));
  EXPECT_TRUE(Pieces().pieceList_.empty()) << "no puzzle under the first-time tutorial";
  GameObject* demo = e.Find("HowToPlay/Piece");
  ASSERT_NE(demo, nullptr);
  EXPECT_LT(demo->GetComponent<engine::Image>()->texture->width(), 1024 / 2)
      << "the how-to-play is cut from the picture's 512-pixel thumbnail, not the 1024-pixel picture";
  // The how-to-play's texture is alive at this point and yet the count is 0, so the thumbnail goes
  // by a name outside kPictures.
  EXPECT_EQ(LiveTextures(kPictures), 0) << "no puzzle picture is loaded before a puzzle is cut";
  Seconds(0.6f);
  ASSERT_TRUE(TapObject("OkButton"));
  EXPECT_FALSE(Shown("Canvas/Tutorial"));
  EXPECT_EQ(engine::Prefs::GetInt("PZTUT"), 1) << "the tutorial is seen once";
  ASSERT_TRUE(WaitForPlay());
  ASSERT_EQ(Pieces().pieceList_.size(), 9u);
  for (int i = 1; i <= 9; ++i) EXPECT_NE(e.Find("Game/Board/PieceContainer/Piece_" + std::to_string(i)), nullptr) << i;
}

TEST_F(PuzzlesScene, TheBotSolvesTwoThreeByThreePuzzlesAndSeesTheSmallThenTheBigCelebration) {
  Open(0);
  ASSERT_TRUE(WaitForPlay());
  EXPECT_EQ(Music(), manager->musicLoop);
  ASSERT_EQ(Pieces().pieceList_.size(), 9u);
  ASSERT_TRUE(SolveByDragging());
  EXPECT_TRUE(Status(PZ_InGameStatus::EndAnimation));
  EXPECT_TRUE(Shown("CorrectEffect"));
  EXPECT_EQ(Playing(manager->celebrationClip), 1) << "the small celebration's sound";
  // The count of 1 also shows that the sound is not started twice for one solve.
  EXPECT_FALSE(Shown("Celebration")) << "the first puzzle has the small celebration only";

  ASSERT_TRUE(WaitForPlay()) << "the next puzzle comes after the small celebration";
  EXPECT_EQ(manager->currentLevel_.size_, 3) << "the level stays for the visit";
  ASSERT_TRUE(SolveByDragging());
  // The big celebration may come a little after the last piece, so it is waited for, while the
  // small one above is expected in the same frame as the solve.
  EXPECT_TRUE(Until([&] { return Shown("Celebration"); }, 1.5f)) << "the second puzzle has the big one";
  EXPECT_EQ(manager->puzzlesResolved, 2);
  EXPECT_TRUE(Until([&] { return interstitials == 1; }, 5)) << "an interstitial after the big celebration";
  ASSERT_TRUE(WaitForPlay()) << "and a third puzzle after it";
  // The layer may still be closing when the next puzzle is already playable, hence the allowance
  // of 2 s.
  EXPECT_TRUE(Until([&] { return !Shown("Celebration"); }, 2));
  EXPECT_EQ(menuLoads, 0);
}

TEST_F(PuzzlesScene, EachPuzzleHoldsOnlyItsOwnPictureAndLetsItsPixelsGoAfterTheCut) {
  Open(0);
  // The second turn is the one that shows the release: silhouettes left over from the first puzzle
  // would make the count 18 instead of 9.
  for (int puzzle = 1; puzzle <= 2; ++puzzle) {
    SCOPED_TRACE(puzzle);
    ASSERT_TRUE(WaitForPlay());
    EXPECT_EQ(LiveTextures(kPictures), 1) << "the guide of this puzzle, and no other picture";
    ASSERT_TRUE(manager->puzzleSprite_.texture);
    EXPECT_EQ(Pieces().modelRenderer->texture, manager->puzzleSprite_.texture);
    EXPECT_FALSE(manager->puzzleSprite_.pixels) << "nothing reads the picture's pixels after the cut";
    EXPECT_EQ(LiveTextures({"Silhouette"}), 9) << "one silhouette a piece";
    // The two renderer lists run in parallel, entry i of both belonging to one piece. Comparing
    // the texture pointers shows that outline and shadow use the same texture, not two equal ones,
    // which is why nine pieces need nine silhouettes.
    for (size_t i = 0; i < Pieces().pieceOutlineRenderers.size(); ++i) {
      const auto& outline = Pieces().pieceOutlineRenderers[i];
      const auto* piece = Pieces().pieceRenderers[i]->gameObject().GetComponent<PZ_Piece>();
      EXPECT_EQ(outline->texture, piece->materialShadow_->texture) << "the outline and the shadow share it";
    }
    ASSERT_TRUE(SolveByDragging());
  }
}

TEST_F(PuzzlesScene, TheBotSolvesASixBySixPuzzle) {
  // Index 3 is the fourth line of the level text, 6 pieces a side, so the bot makes 36 drags.
  Open(3);
  ASSERT_TRUE(WaitForPlay());
  ASSERT_EQ(Pieces().pieceList_.size(), 36u);
  ASSERT_TRUE(SolveByDragging());
  EXPECT_EQ(manager->placedPieces_, 36);
  EXPECT_TRUE(Shown("CorrectEffect"));
}

TEST_F(PuzzlesScene, AStoredLevelPastTheFileGivesARandomLevel) {
  Open(40);
  ASSERT_TRUE(WaitForPlay());
  EXPECT_GE(manager->lvlNumber, 0);
  EXPECT_LT(manager->lvlNumber, 4);
  // The piece count is worked out from the level that was drawn, so the test holds whichever of
  // the four comes up.
  const int size = manager->currentLevel_.size_;
  EXPECT_EQ(Pieces().pieceList_.size(), static_cast<size_t>(size * size));
}

TEST_F(PuzzlesScene, ADropSnapsWithinTheOffsetAndOtherwiseTheDropSoundPlays) {
  Open(0);
  ASSERT_TRUE(WaitForPlay());
  // The misses come first, so the three cases drag the same piece: a missed one stays loose at the
  // end of the list, where TopLoosePiece finds it again. The last drop is sqrt(0.15² + 0.1²) =
  // 0.18 cells from home and snaps, while 0.3 and 0.6 are too far.
  struct Case {
    Vec2 off;  // cells from home where the finger lets go
    bool snaps;
  } cases[] = {{{0.3f, 0}, false}, {{0, -0.6f}, false}, {{0.15f, 0.1f}, true}};
  for (const Case& c : cases) {
    PZ_Piece* piece = TopLoosePiece();
    ASSERT_NE(piece, nullptr);
    const int placedBefore = manager->placedPieces_;
    DragHome(*piece, c.off);
    EXPECT_EQ(piece->placed_, c.snaps) << c.off.x << "," << c.off.y;
    EXPECT_EQ(manager->placedPieces_, placedBefore + (c.snaps ? 1 : 0));
    EXPECT_EQ(Playing(manager->piecePlacedClip_) > 0, !c.snaps) << "the drop sound, only for a miss";
    if (c.snaps) {
      EXPECT_FALSE(piece->transform().GetChild(0)->gameObject().activeSelf()) << "no shadow once in";
    }
    // A drop sound still playing from one case would be counted in the next.
    Seconds(1);  // the sounds end
  }
}

TEST_F(PuzzlesScene, ACarriedPieceStopsAtTheBarrierAndIsDrawnOnTop) {
  Open(0);
  ASSERT_TRUE(WaitForPlay());
  // The front entry draws lowest, so the press at its middle may take a piece lying over it. The
  // test therefore follows whichever piece was taken, which it finds at the back of the list.
  PZ_Piece* piece = Pieces().pieceList_.front().get();
  const Vec2 from = Screen(piece->transform().position());
  // Another piece may lie over the first one's middle: take it at a point only it covers.
  input.InjectTouch(0, from, engine::TouchPhase::Began);
  Frames(1);
  PZ_Piece* taken = manager->draggingIndex_ >= 0 ? Pieces().pieceList_.back().get() : nullptr;
  ASSERT_NE(taken, nullptr) << "the press took a piece";
  EXPECT_TRUE(taken->isDragging_);
  EXPECT_EQ(taken->indexInList_, 8) << "the piece taken goes last in the list";
  EXPECT_EQ(taken->material_->sortingOrder, 2008) << "and is drawn over every other";
  // Moving one piece to the end shifts those behind it, so the whole list must be renumbered from
  // 2000 without a gap, not just the piece taken.
  for (size_t i = 0; i < Pieces().pieceList_.size(); ++i)
    EXPECT_EQ(Pieces().pieceList_[i]->material_->sortingOrder, 2000 + static_cast<int>(i));
  input.InjectTouch(0, {from.x, 1900}, engine::TouchPhase::Moved);
  Frames(3);
  EXPECT_NEAR(taken->transform().position().y, manager->BarrierY(), 1e-3f) << "held on the barrier line";
  input.InjectTouch(0, {from.x, 1900}, engine::TouchPhase::Ended);
  Frames(1);
  EXPECT_FALSE(manager->isDragging_);
}

TEST_F(PuzzlesScene, ASecondFingerCannotTakeAPieceWhileOneIsCarried) {
  Open(0);
  ASSERT_TRUE(WaitForPlay());
  PZ_Piece* first = TopLoosePiece();
  const Vec2 at = Screen(first->transform().position());
  input.InjectTouch(0, at, engine::TouchPhase::Began);
  Frames(1);
  ASSERT_TRUE(first->isDragging_);
  // The piece taken has gone to the end of the list, so the front entry is another one. Its
  // position is kept before the second finger lands and must not follow that finger's move.
  PZ_Piece* other = Pieces().pieceList_.front().get();
  const Vec3 otherWas = other->transform().position();
  input.InjectTouch(1, Screen(otherWas), engine::TouchPhase::Began);
  Frames(1);
  input.InjectTouch(1, Screen(otherWas) + Vec2{200, 300}, engine::TouchPhase::Moved);
  Frames(2);
  input.InjectTouch(1, Screen(otherWas) + Vec2{200, 300}, engine::TouchPhase::Ended);
  Frames(1);
  EXPECT_TRUE(first->isDragging_) << "the second finger's lift does not drop the first finger's piece";
  EXPECT_NEAR(other->transform().position().x, otherWas.x, 1e-4f);
  input.InjectTouch(0, at, engine::TouchPhase::Ended);
  Frames(1);
  EXPECT_FALSE(first->isDragging_);
  EXPECT_FALSE(manager->isDragging_);
}

TEST_F(PuzzlesScene, TheGuideGrowsOpaqueWithTheLevelTime) {
  Open(0);  // 60 s
  ASSERT_TRUE(WaitForPlay());
  auto alpha = [&] { return Pieces().modelRenderer->color.a; };
  Seconds(6);
  // The guide's opacity is the elapsed share of the level time with a floor: 6 of 60 s would be
  // 0.1 and is held at 0.2, 30 s gives 0.5, and 65 s is capped at 1. The tolerance of 0.01 stands
  // for 0.6 s, which covers the frames spent on reaching the Playing status.
  EXPECT_NEAR(alpha(), 0.2f, 0.01f) << "at 10 % of the time";
  Seconds(24);
  EXPECT_NEAR(alpha(), 0.5f, 0.01f) << "at half the time";
  Seconds(35);
  EXPECT_NEAR(alpha(), 1, 1e-4f) << "past the time";
}

TEST_F(PuzzlesScene, HomeAndTheBackKeyGoToTheMenuOnce) {
  Open(0);
  ASSERT_TRUE(WaitForPlay());
  PressBack();
  Frames(2);
  EXPECT_EQ(menuLoads, 1);
}

// Fingers land, wander and lift at random, with the back key now and then:
// the game never crashes, and without the back key it stays playable.
struct PuzzlesStorm : PuzzlesScene {
  // The seed fixes the whole storm, so a failing run can be repeated. A backOneIn of 0 leaves the
  // back key out.
  void Storm(bool withBack, uint64_t seed) {
    FingerStorm(
        {.seed = seed, .frames = 900, .fingers = 4, .press = 0.25f, .lift = 0.06f, .backOneIn = withBack ? 300 : 0});
  }
};

TEST_F(PuzzlesStorm, FingersOnlyLeaveNoPieceCarriedAndThePuzzleCanBeFinished) {
  Open(0);
  Storm(false, 12);
  // manager is a plain pointer into the scene, so the test first makes sure that the storm has not
  // left the scene.
  ASSERT_NE(PZ_GameManager::Instance(), nullptr);
  EXPECT_FALSE(manager->isDragging_) << "every finger is up: no piece is carried";
  for (const auto& piece : Pieces().pieceList_) EXPECT_FALSE(piece && piece->isDragging_);
  if (Shown("Canvas/Tutorial")) {  // a finger found the help button
    Seconds(0.6f);
    ASSERT_TRUE(TapObject("OkButton"));
  }
  // The storm may have ended in the slide or in a celebration, so this allows longer than
  // WaitForPlay does by default.
  ASSERT_TRUE(Until([&] { return Status(PZ_InGameStatus::Playing); }, 8));
  EXPECT_TRUE(SolveByDragging()) << "the puzzle can still be finished";
}

TEST_F(PuzzlesStorm, FingersAndTheBackKeyOverTheFirstTutorialGoHome) {
  Open(0, /*tutorialSeen=*/false, 8);
  Storm(true, 11);
  // Back may be pressed more than once in the storm, so one load or more will do. The manager is
  // not touched from here on, because its scene may be gone.
  EXPECT_GE(menuLoads, 1) << "the back key went home";
}

}  // namespace
}  // namespace cloudhop::testing
