// The course in the real scene: the tutorial's first close, the objective
// panels, the level-complete sequence and its timing, the score label's count,
// the start button, and a bot that clears levels 0 to 3 by real drags.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "games/match3/tests/match3_world.h"
#include "platform/audio/audio_clip.h"
#include "platform/prefs/prefs.h"

namespace cloudhop::match3_testing {
namespace {

using match3::BlockType;
using match3::ItemType;
using match3::LevelObjective;

// The test object is itself the world: gtest makes a new one for each TEST_F, and its constructor
// sets the preferences, seeds the random source, loads the scene and runs one frame before the
// body starts. With the default settings that means seed 5, the tutorial already seen, no opening
// and level 0. The helpers look objects up by name on each call, so they stay usable after a level
// is rebuilt or the scene is loaded again.
struct Match3Course : ::testing::Test, Match3World {
  Match3Course() : Match3World(Match3WorldSettings{}) {}
  explicit Match3Course(const Match3WorldSettings& s) : Match3World(s) {}

  engine::GameObject* Shown(const char* name) { return Object(name); }
  // Counts the direct children of Objectives, so the number stands for panels only while nothing
  // else is parented there.
  int Panels() { return e.Find("Objectives")->transform().childCount(); }
  // A missing object counts as not shown, and so does one whose parent is inactive.
  bool CompleteShown() {
    engine::GameObject* o = e.Find("LevelComplete");
    return o && o->activeInHierarchy();
  }
  // Has no null check, unlike CompleteShown, so the object must exist; the bot below asks
  // CompleteShown first and lets && skip this call.
  float CompleteAlpha() { return e.Find("LevelComplete")->GetComponent<engine::CanvasGroup>()->alpha; }
  std::string ScoreText() { return e.Find("ScoreLabel")->GetComponent<engine::Text>()->text; }
};

// With tutorialSeen false the world leaves PP_LeftRight unwritten, which is what makes the scene
// treat this as a first visit.
struct Match3FirstVisit : Match3Course {
  Match3FirstVisit() : Match3Course(Match3WorldSettings{.tutorialSeen = false}) {}
};

TEST_F(Match3FirstVisit, TutorialShowsFirstAndItsFirstCloseBuildsTheLevelAnew) {
  ASSERT_TRUE(Until([&] { return Shown("Tutorial") != nullptr; }, 2)) << "the first visit opens the tutorial";
  ASSERT_TRUE(Settle());
  // A handle and not a raw pointer, because the object is expected to be destroyed: the handle
  // then tests false, where a pointer would dangle.
  engine::Handle<engine::GameObject> before = container().BlockObject(0, 0);
  const auto select = engine::AudioClips::Load("sounds/select");
  EXPECT_EQ(Playing(select), 0) << "the tutorial opened by itself is quiet";

  ASSERT_TRUE(TapObject("OkButton"));
  Frames(2);
  EXPECT_EQ(Shown("Tutorial"), nullptr);
  EXPECT_EQ(engine::Prefs::GetInt(MatchContainer::PP_LeftRight, 0), 1) << "stored at the first close";
  EXPECT_FALSE(before) << "the level's blocks were made anew";
  EXPECT_EQ(Playing(select), 0) << "the first close makes no button sound";
  ASSERT_TRUE(Settle()) << "the new board grows in 0.2 s later";
  EXPECT_EQ(Panels(), 1);

  // Later opens and closes only sound.
  engine::Handle<engine::GameObject> kept = container().BlockObject(0, 0);
  ASSERT_TRUE(TapObject("Help"));
  EXPECT_NE(Shown("Tutorial"), nullptr);
  EXPECT_GT(Playing(select), 0);
  // Keeps the sound of opening apart from the sound of closing. If the first were still playing
  // after the second tap, the last sound check would pass without the close making any sound.
  Seconds(1);
  ASSERT_TRUE(TapObject("OkButton"));
  Frames(2);
  EXPECT_EQ(Shown("Tutorial"), nullptr);
  EXPECT_GT(Playing(select), 0);
  EXPECT_TRUE(kept) << "a later close keeps the board";
}

TEST_F(Match3Course, PanelsShowTheLevelsColoursAndFillAsBlocksGo) {
  ASSERT_TRUE(Settle());
  ASSERT_EQ(container().lvlObjectives().size(), 1u);
  ASSERT_EQ(Panels(), 1);
  auto* panel = e.Find("Objectives")->transform().GetChild(0)->gameObject().GetComponent<ObjectivePanel>();
  ASSERT_TRUE(panel);
  const LevelObjective o = container().lvlObjectives().front();
  EXPECT_EQ(panel->levelObjective.colorType, o.colorType);
  // The panel's textures are offset by two from the colour's number, so colour 0 uses entry 2.
  // Reordering either the colours or the texture list breaks this pairing.
  EXPECT_EQ(panel->icono->texture, panel->objectiveTypeSp[size_t(o.colorType) + 2]);
  EXPECT_EQ(panel->circleFillImage->fill.amount, 0);
  // The objective's colour depends on the seed, so all four counters are set. A fill of 0.4 then
  // follows from 20 destroyed out of a target of 50.
  board().tally().destroyedRed = board().tally().destroyedGreen = board().tally().destroyedBlue =
      board().tally().destroyedYellow = 20;
  Frames(1);
  EXPECT_FLOAT_EQ(panel->circleFillImage->fill.amount, 0.4f);
}

// The objectives are met in the middle of a cascade: the block sounds stop at
// once, and the screen waits for the board to have been settled for 0.5 s.
TEST_F(Match3Course, LevelCompleteWaitsForTheSettledBoardThenBuildsTheNextLevel) {
  ASSERT_TRUE(Settle());
  auto line = FindLine();
  ASSERT_TRUE(line);
  DragCell(line->first, line->second);
  // The first points show that the swap has matched while the cascade still runs. The assertion
  // after it matters: on a settled board the test would no longer cover the wait for settling.
  ASSERT_TRUE(Until([&] { return board().tally().curScore > 0; }, 2));
  ASSERT_FALSE(board().Settled());
  // The conditional picks the counter itself, not a copy, so the 50 is written into the tally.
  // Only colours with an objective are raised; Yellow is the fall-through case.
  for (const LevelObjective& o : container().lvlObjectives()) {
    match3::Tally& t = board().tally();
    (o.colorType == BlockType::Red     ? t.destroyedRed
     : o.colorType == BlockType::Green ? t.destroyedGreen
     : o.colorType == BlockType::Blue  ? t.destroyedBlue
                                       : t.destroyedYellow) = 50;
  }
  Frames(1);
  EXPECT_TRUE(container().loadingNextLevel());
  EXPECT_TRUE(SoundController::endgameStarted) << "the block sounds fall silent at once";
  EXPECT_NE(Shown("Blocker"), nullptr);
  EXPECT_FALSE(CompleteShown());

  // Settled, then 0.5 s + 0.2 s + 0.2 s to the screen.
  ASSERT_TRUE(Until([&] { return board().Settled(); }, 10));
  // The three delays add up to 0.9 s, so at 0.8 s the screen must still be hidden. The next wait
  // allows one more second for it to come.
  Seconds(0.8f);
  EXPECT_FALSE(CompleteShown()) << "not before the board has been still for 0.5 s and the music stopped";
  ASSERT_TRUE(Until([&] { return CompleteShown(); }, 1));
  Seconds(0.6f);
  EXPECT_EQ(Music(), nullptr) << "the music faded out as the screen came";
  EXPECT_FLOAT_EQ(CompleteAlpha(), 1);
  // The level number and the stored level move on while the old board is still in place. Code that
  // waits for the next level therefore can't rely on lvlnum alone.
  EXPECT_EQ(container().lvlnum(), 1);
  EXPECT_EQ(engine::Prefs::GetInt(M3_StaticInfo::LevelKey(), 0), 1) << "the level reached is stored";
  EXPECT_EQ(board().currentRowSize(), 8) << "the old board stays under the screen";

  ASSERT_TRUE(Until([&] { return !CompleteShown(); }, 4.7f));
  Seconds(0.3f);
  // Rows grow with the level: 8 at level 0, 9 at level 1.
  EXPECT_EQ(board().currentRowSize(), 9);
  EXPECT_EQ(container().lvlObjectives().size(), 2u);
  EXPECT_EQ(Panels(), 2);
  EXPECT_EQ(board().tally().curScore, 0);
  EXPECT_FALSE(SoundController::endgameStarted);
  EXPECT_EQ(Shown("Blocker"), nullptr);
  EXPECT_NE(Music(), nullptr);
  // The loading flag may clear a little after the new board is in place, so it gets its own wait
  // before the completed levels are counted.
  ASSERT_TRUE(Until([&] { return !container().loadingNextLevel(); }, 1));
  EXPECT_EQ(container().levelsCompleted(), 1) << "the sequence ran once";
  ASSERT_TRUE(Until([&] { return ScoreText() == "0"; }, 1)) << "the label counts down to the new level's score";
}

TEST_F(Match3Course, ScoreLabelCountsUpInStepsToTheScore) {
  ASSERT_TRUE(Settle());
  auto line = FindLine();
  ASSERT_TRUE(line);
  DragCell(line->first, line->second);
  std::set<std::string> shown;
  ASSERT_TRUE(Until(
      [&] {
        // Sampling happens inside the condition, so each poll of Until records the label's text
        // and the set keeps the distinct ones. All three end conditions are needed: a later step
        // of the cascade can raise the score after the label has caught up once.
        shown.insert(ScoreText());
        return Settled() && !container().isScoreChange() && ScoreText() == std::to_string(board().tally().curScore);
      },
      10));
  // Four different texts are required. Even if "0" and the final score are two of them, at least
  // two steps in between were shown.
  EXPECT_GT(shown.size(), 3u) << "values between 0 and the score were shown";
}

TEST_F(Match3Course, StartButtonGivesAFreshBoardAndFadesAway) {
  ASSERT_TRUE(Settle());
  // A mark that no fresh board would carry, so finding 0 after the tap proves the tally was reset.
  board().tally().destroyedRed = 12;
  ASSERT_TRUE(TapObject("StartButton"));
  EXPECT_EQ(board().tally().destroyedRed, 0) << "counters start again";
  // Brackets the fade: the button is still there after 0.5 s and must be gone after 0.9 s.
  Seconds(0.5f);
  EXPECT_NE(Shown("StartButton"), nullptr);
  Seconds(0.4f);
  EXPECT_EQ(Shown("StartButton"), nullptr);
  ASSERT_TRUE(Settle());
}

TEST_F(Match3Course, ATouchOnTheSkyPopsAStarWhereItLands) {
  ASSERT_TRUE(Settle());
  const engine::Vec2 at{880, 1640};  // screen points, y up: between the score and the board, right of the middle
  input.InjectTouch(2, at, engine::TouchPhase::Began);
  Frames(2);
  input.InjectTouch(2, at, engine::TouchPhase::Ended);
  engine::GameObject* star = Object("TouchStar");
  ASSERT_NE(star, nullptr);
  EXPECT_NEAR(Centre(*star).x, at.x, 2);
  EXPECT_NEAR(Centre(*star).y, at.y, 2);
  Seconds(1);
  EXPECT_EQ(Object("TouchStar"), nullptr) << "it hides itself";
}

// ---- the bot ----

// A player who looks for the swap that destroys most of the colours still
// needed, and swaps two neighbouring items when it sees them.
struct Move {
  Index a, b;
  // Lies below any value BestMove gives, so the first swap tried replaces it, even one worth 0.
  int value = -1;
};

// Gives the largest shortfall among the objectives of this colour, for example 30 for a target of
// 50 with 20 destroyed. It is 0 when the colour has no objective or is already done, never
// negative.
int Needed(Match3World& w, BlockType t) {
  int need = 0;
  for (const LevelObjective& o : w.container().lvlObjectives())
    if (o.colorType == t) need = std::max(need, o.target - w.board().tally().destroyed(t));
  return need;
}

// Scores the cell as it stands, so the trial swap must already be made. Equal colours are counted
// outwards in all four directions until At gives no block or another colour. Three in a row of a
// needed colour score 9, and a fourth one touching the centre from below makes it 12. A line of a
// colour no longer needed scores 1, which still beats a swap without a line.
int RunValue(Match3World& w, Index at) {
  match3::MatchBoard& b = w.board();
  if (b.GetMatchType(at.row, at.column) == match3::MatchType::None) return 0;
  const BlockType t = b.At(at)->type();
  int n = 1;
  for (Index d : {Index{0, 1}, Index{0, -1}, Index{1, 0}, Index{-1, 0}})
    for (Index p{at.row + d.row, at.column + d.column}; b.At(p) && b.At(p)->type() == t;
         p = {p.row + d.row, p.column + d.column})
      ++n;
  return Needed(w, t) > 0 ? 3 * n : 1;
}

// Looks only right and down from each cell, so each pair of neighbours is tried once. Ties keep
// the first swap found, which makes the bot's choice repeatable for a given board.
Move BestMove(Match3World& w) {
  match3::MatchBoard& b = w.board();
  Move best;
  for (int r = 0; r < b.currentRowSize(); ++r)
    for (int c = 0; c < b.columnSize(); ++c)
      for (Index n : {Index{r, c + 1}, Index{r + 1, c}}) {
        if (!b.Inside(n.row, n.column)) continue;
        const match3::Block& x = *b.At(r, c);
        const match3::Block& y = *b.At(n);
        int value = 0;
        // Two line or box items fire together through DestroyBlockList, which counts.
        const bool pair = x.item() != ItemType::None && y.item() != ItemType::None && x.item() != ItemType::Ultimate &&
                          y.item() != ItemType::Ultimate;
        if (pair) {
          // Ranks a pair of items above ordinary good lines: two needed runs of five give 15 + 15
          // = 30.
          value = 40;
        } else {
          // The swap is made on the grid itself, and both cells are scored because either block
          // may complete a line. The second BlockSwap must undo it before the next candidate, or
          // later trials and the real drag would see a changed board.
          b.BlockSwap(r, c, n.row, n.column);
          value = RunValue(w, {r, c}) + RunValue(w, n);
          b.BlockSwap(r, c, n.row, n.column);
        }
        if (value > best.value) best = {{r, c}, n, value};
      }
  return best;
}

struct Match3Bot : Match3Course {
  Match3Bot() : Match3Course(Match3WorldSettings{.seed = 11}) {}
};

TEST_F(Match3Bot, ClearsLevelsZeroToThreeByRealDragsAndTheNextStartResumesAtFour) {
  for (int level = 0; level < 4; ++level) {
    ASSERT_TRUE(Until([&] { return Settled() && !container().loadingNextLevel(); }, 20)) << "level " << level;
    ASSERT_EQ(container().lvlnum(), level);
    EXPECT_EQ(board().currentRowSize(), 8 + level);
    EXPECT_EQ(int(container().lvlObjectives().size()), match3::ObjectiveCount(level)) << "level " << level;
    EXPECT_EQ(Panels(), match3::ObjectiveCount(level)) << "level " << level;
    bool seen = false, full = false;
    for (int moves = 0; !container().loadingNextLevel(); ++moves) {
      ASSERT_LT(moves, 150) << "level " << level << " is not cleared";
      const Move m = BestMove(*this);
      ASSERT_GE(m.value, 0) << "level " << level << ": a settled board has a move";
      DragCell(m.a, m.b);
      // The wait also ends when loading begins, because the last objective can be met in the
      // middle of a cascade. A timeout isn't checked here; the limit of 150 moves bounds the loop.
      Until([&] { return Settled() || container().loadingNextLevel(); }, 20);
    }
    ASSERT_TRUE(Until(
        [&] {
          // The screen has come and gone by the time the wait ends, so both facts are gathered
          // poll by poll.
          seen |= CompleteShown();
          full |= CompleteShown() && CompleteAlpha() > 0.99f;
          return container().lvlnum() == level + 1 && !CompleteShown() && !container().loadingNextLevel();
        },
        15))
        << "level " << level;
    EXPECT_TRUE(seen && full) << "level " << level << ": the level-complete screen faded in";
  }
  EXPECT_EQ(container().levelsCompleted(), 4);
  EXPECT_EQ(container().undoneSwaps(), 0) << "the bot only made swaps that match";

  // The next visit starts where this one ended.
  ASSERT_TRUE(TapObject("Home"));
  Frames(2);
  EXPECT_EQ(menuLoads, 1);
  // Builds the scene again from the stored preferences. The old container is gone, and container()
  // finds the new one because it searches on each call.
  e.LoadScene(std::string(kMatch3Row.scene));
  Frames(2);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(container().lvlnum(), 4);
  EXPECT_EQ(board().currentRowSize(), 12);
  EXPECT_EQ(container().lvlObjectives().size(), 3u);
  EXPECT_EQ(Panels(), 3);
}

// The stored level sets the board and the objectives; a damaged value neither
// goes below the first level nor overflows the row and objective counts.
TEST(Match3StoredLevel, StartsAtTheStoredLevelWithinBounds) {
  struct Case {
    int stored, lvlnum, rows, objectives;
  };
  // The world writes nothing for 0, so the first case runs without a level set by the test. The
  // last one shows the caps: 12 rows and three objectives, the same as level 4, where adding 8 to
  // the largest int would overflow.
  for (const Case c :
       {Case{0, 0, 8, 1}, Case{2, 2, 10, 2}, Case{-7, 0, 8, 1}, Case{2147483647, kMaxStoredLevel, 12, 3}}) {
    // Built inside the loop so that each case loads its own scene, after its level is stored.
    Match3World w(Match3WorldSettings{.storedLevel = c.stored});
    ASSERT_TRUE(w.Settle()) << c.stored;
    EXPECT_EQ(w.container().lvlnum(), c.lvlnum) << c.stored;
    EXPECT_EQ(w.board().currentRowSize(), c.rows) << c.stored;
    EXPECT_EQ(int(w.container().lvlObjectives().size()), c.objectives) << c.stored;
  }
}

// The opening first: the board waits for it, and the music starts with the level.
TEST(Match3Opening, TheLevelStartsWhenTheOpeningFades) {
  Match3World w(Match3WorldSettings{.playIntro = true});
  w.Seconds(1);
  EXPECT_FALSE(w.container().started()) << "the board waits for the opening";
  ASSERT_TRUE(w.Until([&] { return w.container().started(); }, 15));
  EXPECT_NE(w.Music(), nullptr);
  ASSERT_TRUE(w.Settle());
}

}  // namespace
}  // namespace cloudhop::match3_testing
