// The real scene played through the input system only: a bot drags blocks to
// make lines and combinations, fingers storm the board, and the layout holds
// on every portrait screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "games/match3/tests/match3_world.h"

namespace cloudhop::match3_testing {
namespace {

using match3::ItemType;
using match3::MatchBoard;

// Each test gets its own default world: seed 5, tutorial seen, no opening, level 0. The tests wait
// for Settle before reading positions, because a drag is aimed at where the blocks are drawn at
// that moment.
struct Match3Play : ::testing::Test, Match3World {};

TEST_F(Match3Play, BotMakesLinesWithRealDragsAndTheScoreGrows) {
  ASSERT_TRUE(Settle());
  int score = board().tally().curScore;
  for (int move = 0; move < 6; ++move) {
    auto line = FindLine();
    ASSERT_TRUE(line) << "a settled board always has a move";
    const int before = container().lineSwaps();
    DragCell(line->first, line->second);
    ASSERT_TRUE(Settle()) << "move " << move;
    // Exactly one more, however long the cascade runs: lines made by falling blocks don't count as
    // swaps.
    EXPECT_EQ(container().lineSwaps(), before + 1) << "move " << move;
    EXPECT_GT(board().tally().curScore, score) << "move " << move;
    score = board().tally().curScore;
  }
  EXPECT_EQ(container().undoneSwaps(), 0);
}

TEST_F(Match3Play, SwapsWithoutLinesOrTooShortDragsChangeNothing) {
  ASSERT_TRUE(Settle());
  // Find two neighbours whose swap makes no line and no combination.
  Index a{}, b{};
  bool found = false;
  // Tries neighbours in the top row only, swapping on the grid, reading both cells and swapping
  // back whether or not the pair fits. The loop condition is checked after a and b are set, so on
  // success they hold the pair just found.
  for (int c = 0; c + 1 < board().columnSize() && !found; ++c) {
    board().BlockSwap(0, c, 0, c + 1);
    found = board().GetMatchType(0, c) == match3::MatchType::None &&
            board().GetMatchType(0, c + 1) == match3::MatchType::None;
    board().BlockSwap(0, c, 0, c + 1);
    a = {0, c};
    b = {0, c + 1};
  }
  ASSERT_TRUE(found);
  DragCell(a, b);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(container().undoneSwaps(), 1);
  EXPECT_EQ(board().tally().curScore, 0);

  // A nudge shorter than the sensitivity chooses no neighbour.
  auto line = FindLine();
  ASSERT_TRUE(line);
  const engine::Vec2 from = OnScreen(*container().BlockObject(line->first.row, line->first.column));
  const engine::Vec2 to = OnScreen(*container().BlockObject(line->second.row, line->second.column));
  // Covers a quarter of the way to the neighbour. The single undone swap counted afterwards is
  // still the one from the first drag.
  engine::testing::Drag(e, from, from + (to - from) * 0.25f, 0.2f, 0, frame);
  Seconds(1);
  EXPECT_EQ(container().lineSwaps(), 0);
  EXPECT_EQ(container().undoneSwaps(), 1);
}

TEST_F(Match3Play, AFingerOnABlockLiftsItUntilItGoes) {
  ASSERT_TRUE(Settle());
  engine::GameObject* block = container().BlockObject(2, 2);
  const engine::Vec2 at = OnScreen(*block);
  input.InjectTouch(1, at, engine::TouchPhase::Began);
  Frames(2);
  EXPECT_GT(block->transform().localScale().x, 1.05f);
  // The neighbour stays at exactly 1, so the lift belongs to the touched block and not to the
  // whole board.
  EXPECT_FLOAT_EQ(container().BlockObject(2, 3)->transform().localScale().x, 1);
  // Released where it was pressed, so no swap starts and the block is still there to be measured.
  input.InjectTouch(1, at, engine::TouchPhase::Ended);
  Frames(2);
  EXPECT_FLOAT_EQ(block->transform().localScale().x, 1);
}

struct CombinationCase {
  // Becomes the end of the test's name, so it must be unique in the table and hold only characters
  // that gtest accepts in names.
  const char* name;
  ItemType first, second;
  std::vector<EffectPool::Kind> shows;  // effects seen while it runs
};

class Match3Combinations : public ::testing::TestWithParam<CombinationCase>, public Match3World {};

TEST_P(Match3Combinations, ADraggedPairCombinesShowsItsEffectsWhichHideAgain) {
  const CombinationCase& c = GetParam();
  ASSERT_TRUE(Settle());
  const Index a{3, 2}, b{3, 3};
  // Items are placed directly on two neighbours, and their colours stay as dealt. The block at a
  // is the one dragged, so the case's first item is always the moving one.
  board().At(a)->SetItem(c.first);
  board().At(b)->SetItem(c.second);
  Frames(1);
  DragCell(a, b);
  // Effects come and go at different moments of the combination, so each kind is remembered once
  // seen; a single look at the end would miss them.
  std::array<bool, EffectPool::kKinds> seen{};
  ASSERT_TRUE(Until(
      [&] {
        for (int k = 0; k < EffectPool::kKinds; ++k) seen[size_t(k)] |= pool().Shown(EffectPool::Kind(k)) > 0;
        // Settled alone could be true before the board has reacted to the drag. The count of
        // combinations shows that the swap really took place.
        return Settled() && container().combinationSwaps() == 1;
      },
      30));
  // Only the listed kinds are required; others may appear too, for instance from lines made in the
  // cascade.
  for (EffectPool::Kind k : c.shows) EXPECT_TRUE(seen[size_t(k)]) << "effect kind " << int(k);
  EXPECT_GT(board().tally().curScore, 0);
  EXPECT_TRUE(board().matchList().empty());
  Seconds(1);
  // Checks all kinds, not just the expected ones, so an effect left on show by the cascade also
  // fails the test.
  for (int k = 0; k < EffectPool::kKinds; ++k) EXPECT_EQ(pool().Shown(EffectPool::Kind(k)), 0) << "kind " << k;
}

INSTANTIATE_TEST_SUITE_P(
    Table, Match3Combinations,
    ::testing::Values(
        CombinationCase{
            "LineAndLine", ItemType::Horizontal, ItemType::Vertical, {EffectPool::Horizontal, EffectPool::Vertical}},
        CombinationCase{
            "BoxAndLine", ItemType::Box, ItemType::Horizontal, {EffectPool::Horizontal3, EffectPool::Vertical3}},
        CombinationCase{"BoxAndBox", ItemType::Box, ItemType::Box, {EffectPool::BoxAndBox}},
        CombinationCase{
            "UltimateAndPlain", ItemType::Ultimate, ItemType::None, {EffectPool::Ultimate, EffectPool::UltimateLine}},
        CombinationCase{"UltimateAndBox",
                        ItemType::Ultimate,
                        ItemType::Box,
                        {EffectPool::Ultimate, EffectPool::UltimateLine, EffectPool::Box}},
        CombinationCase{"UltimateAndUltimate",
                        ItemType::Ultimate,
                        ItemType::Ultimate,
                        {EffectPool::Ultimate, EffectPool::UltimateLine}}),
    [](const auto& p) { return std::string(p.param.name); });

// Random fingers, several at once, and the back key at any moment, on the
// board, over the first visit's opening and tutorial, and while a level ends:
// nothing crashes, every back press goes home once, and afterwards the board
// settles and takes a move again.
struct StormCase {
  const char* name;
  Match3WorldSettings world;
  bool endLevel;  // the level's colours are reached during the storm
};

// Has no world as a base class, since the world's settings come from the parameter; the test body
// builds it.
class Match3Storm : public ::testing::TestWithParam<StormCase> {};

TEST_P(Match3Storm, FingersAndBackPressesNeverCrashOrStick) {
  const StormCase& c = GetParam();
  Match3World w(c.world);
  // Runs for 2,400 frames with a fixed seed, so a failure can be repeated. The callback checks the
  // back presses and keeps the match-3 scene loaded, so that the storm goes on after a trip home.
  w.FingerStorm({.seed = 2024, .frames = 60 * 40, .press = 1.0f / 3, .backOneIn = 400, .anyOrder = true},
                [&](int frameNo) {
                  EXPECT_EQ(w.menuLoads, w.backPresses) << "each back press goes home once";
                  // Must come before the tally is touched: container() dereferences what it finds,
                  // and away from this scene there may be no container.
                  if (w.e.activeScene().name() != kMatch3Row.scene) {
                    w.e.LoadScene(std::string(kMatch3Row.scene));
                    w.Frames(1);
                  }
                  // Holds at frames 300, 900, 1500 and 2100, which gives up to four level ends
                  // with 600 frames between them. A board that hasn't started is left alone.
                  if (c.endLevel && frameNo % 600 == 300 && w.container().started()) {
                    match3::Tally& t = w.board().tally();
                    t.destroyedRed = t.destroyedGreen = t.destroyedBlue = t.destroyedYellow = 50;
                  }
                });
  EXPECT_EQ(w.menuLoads, w.backPresses);
  EXPECT_GT(w.backPresses, 0);
  // The storm may end away from the scene, so it is loaded again before the board is asked for
  // anything.
  if (w.e.activeScene().name() != kMatch3Row.scene) w.e.LoadScene(std::string(kMatch3Row.scene));
  w.Frames(2);
  // Whether the tutorial is open depends on what the fingers hit, so not finding it within 8 s is
  // no failure. When it is there, it has to be closed before the board can be played.
  if (w.Until([&] { return w.Object("Tutorial") != nullptr; }, 8)) {
    ASSERT_TRUE(w.TapObject("OkButton"));
  }
  ASSERT_TRUE(w.Until([&] { return w.Settled() && !w.container().loadingNextLevel(); }, 30))
      << "the board settles once the fingers are gone";
  auto line = w.FindLine();
  ASSERT_TRUE(line);
  // Taken after the storm, whose random drags may have made lines of their own; only the
  // difference counts.
  const int before = w.container().lineSwaps();
  w.DragCell(line->first, line->second);
  ASSERT_TRUE(w.Settle());
  EXPECT_EQ(w.container().lineSwaps(), before + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Match3Storm,
    ::testing::Values(StormCase{"Board", {}, false},
                      StormCase{"FirstVisitWithOpening", {.tutorialSeen = false, .playIntro = true}, false},
                      StormCase{"LevelsEnding", {.seed = 9}, true}),
    [](const auto& p) { return std::string(p.param.name); });

// Portrait screens from aspect 0.45 to 0.75: the board lies inside the screen
// below the score, the score clears Home and Help, the banner sits between
// them, and the objectives and the start button share the strip below the board.
class Match3Layout : public ::testing::TestWithParam<engine::Vec2> {};

TEST_P(Match3Layout, BoardScoreBannerAndObjectivesStayApartOnScreen) {
  // Level 4 is the tightest layout: 12 rows on the board and three panels below it.
  Match3World w(Match3WorldSettings{.screen = GetParam(), .storedLevel = 4});  // three objectives
  ASSERT_TRUE(w.Settle());
  // In each box, first is the bottom-left corner and second the top-right, with y growing upwards.
  // "Board below score" therefore compares the board's second.y with the score's first.y.
  auto screen = w.ScreenBox(*w.e.Find("Canvas"));
  auto board = w.ScreenBox(*w.e.Find("Board"));
  auto score = w.ScreenBox(*w.e.Find("Score"));
  auto home = w.ScreenBox(*w.e.Find("Home"));
  auto help = w.ScreenBox(*w.e.Find("Help"));
  auto combo = w.ScreenBox(*w.e.Find("Combo"));
  auto goals = w.ScreenBox(*w.e.Find("Objectives"));
  auto start = w.ScreenBox(*w.e.Find("StartButton"));
  EXPECT_GE(board.first.x, screen.first.x);
  EXPECT_LE(board.second.x, screen.second.x);
  EXPECT_GE(board.first.y, screen.first.y);
  EXPECT_LT(board.second.y, score.first.y);
  EXPECT_LE(score.second.y, screen.second.y);
  EXPECT_GT(score.first.x, home.second.x);
  EXPECT_LT(score.second.x, help.first.x);
  EXPECT_GE(combo.first.y, board.second.y);
  EXPECT_LE(combo.second.y, score.first.y);
  // Below the board (its frame reaches a little further), inside the screen.
  EXPECT_LT(goals.second.y, board.first.y);
  EXPECT_GE(goals.first.y, screen.first.y);
  EXPECT_LT(start.second.x, goals.first.x) << "the zone is as wide as three panels";
  EXPECT_GE(start.first.x, screen.first.x);
  EXPECT_LT(start.second.y, board.first.y);
  // Every block of the board shows inside it.
  const float slack = 0.001f * (screen.second.x - screen.first.x);
  // Row 0 is at the top, so these two blocks are the top-left and bottom-right corners, and the
  // rest lie between them. The slack of a thousandth of the width, about 1 pixel at 1080, absorbs
  // rounding.
  auto first = w.ScreenBox(*w.container().BlockObject(0, 0));
  auto last = w.ScreenBox(*w.container().BlockObject(w.board().currentRowSize() - 1, w.board().columnSize() - 1));
  EXPECT_GE(first.first.x, board.first.x - slack);
  EXPECT_LE(first.second.y, board.second.y + slack);
  EXPECT_LE(last.second.x, board.second.x + slack);
  EXPECT_GE(last.first.y, board.first.y - slack);
}

// Width over height gives 0.45, 0.5625, about 0.67 and 0.75.
INSTANTIATE_TEST_SUITE_P(Aspects, Match3Layout,
                         ::testing::Values(engine::Vec2{1080, 2400}, engine::Vec2{1080, 1920}, engine::Vec2{1200, 1800},
                                           engine::Vec2{1536, 2048}),
                         [](const auto& p) {
                           // Names the cases by size, such as 1080x2400, because gtest allows no
                           // spaces or punctuation there.
                           return std::to_string(int(p.param.x)) + "x" + std::to_string(int(p.param.y));
                         });

}  // namespace
}  // namespace cloudhop::match3_testing
