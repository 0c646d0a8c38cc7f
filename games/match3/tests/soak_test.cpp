// A bot makes 2,000 random legal swaps through the drag input; after every
// move the board must settle with every block in its own cell, once.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "games/match3/match3_board.h"
#include "games/match3/tests/board_test_util.h"

namespace cloudhop::match3 {
namespace {

using testing::At;

// Swaps that make a line or a combination, found by trying each one on the grid.
std::vector<std::pair<Index, Index>> LegalSwaps(MatchBoard& b) {
  std::vector<std::pair<Index, Index>> out;
  for (int r = 0; r < b.currentRowSize(); ++r) {
    for (int c = 0; c < b.columnSize(); ++c) {
      for (Index n : {Index{r, c + 1}, Index{r + 1, c}}) {
        if (!b.Inside(n.row, n.column)) continue;
        // Combinations are judged on the items before the swap. Lines need the trial swap, and
        // either of the two cells may complete one. The swap is always taken back, so the caller's
        // board is unchanged.
        bool legal = MatchBoard::isMatch_ItemCombine(*b.At(r, c), *b.At(n)) != ItemCombineType::None;
        b.BlockSwap(r, c, n.row, n.column);
        legal = legal || b.GetMatchType(r, c) != MatchType::None || b.GetMatchType(n.row, n.column) != MatchType::None;
        b.BlockSwap(r, c, n.row, n.column);
        if (legal) out.push_back({{r, c}, n});
      }
    }
  }
  return out;
}

// A failed ASSERT only leaves this function, so the caller has to check HasFatalFailure to stop
// the run. The exact comparisons of position and scale are deliberate: a finished motion must land
// on its end value, not near it.
void ExpectSound(const MatchBoard& b, int move) {
  const std::string label = "after move " + std::to_string(move);
  std::set<const Block*> seen;
  for (int r = 0; r < b.currentRowSize(); ++r) {
    for (int c = 0; c < b.columnSize(); ++c) {
      const Block* x = b.At(r, c);
      ASSERT_TRUE(seen.insert(x).second) << label << ": a block in two cells, one at " << At({r, c});
      ASSERT_EQ(x->index(), (Index{r, c})) << label << ": a block in the wrong cell";
      ASSERT_TRUE(x->state() == Block::State::Idle || x->state() == Block::State::Empty)
          << label << " at " << At({r, c});
      ASSERT_EQ(x->position.LinearAt(b.now()), b.layout().IndexToPosition(r, c))
          << label << ": drawn off its cell " << At({r, c});
      ASSERT_EQ(x->scale.LinearAt(b.now()), 1.0f) << label << " at " << At({r, c});
      ASSERT_EQ(x->afterDestroyItem(), ItemType::None) << label << ": an item left waiting at " << At({r, c});
      ASSERT_EQ(x->destroyType(), DestroyType::Normal) << label << ": a cause left over at " << At({r, c});
      // A block carrying the Ultimate item ends every run, so it may sit beside two of its colour.
      if (x->item() != ItemType::Ultimate) {
        ASSERT_EQ(b.GetMatchType(r, c), MatchType::None) << label << ": a line left at " << At({r, c});
      }
    }
  }
  ASSERT_EQ(b.moveCount(), 0) << label;
  ASSERT_EQ(b.containerStopCount(), 0) << label;
  ASSERT_EQ(b.mState(), MatchBoard::State::On) << label;
  ASSERT_TRUE(b.checkMatchPossible()) << label << ": a settled board always has a move";
}

// Prints three characters per block for its state, colour and item, each picked by the enum's
// number; item 2 prints as |. The strings must follow the enums' order and grow with them, or the
// index runs past the end.
std::string Describe(const MatchBoard& b) {
  std::string s = "state " + std::to_string(int(b.mState())) + ", holds " + std::to_string(b.containerStopCount()) +
                  ", falls " + std::to_string(b.moveCount()) + ", sequences " + std::to_string(b.runningSequences());
  for (int r = 0; r < b.currentRowSize(); ++r) {
    s += "\n  ";
    for (int c = 0; c < b.columnSize(); ++c) {
      const Block* x = b.At(r, c);
      s += "EIMA"[int(x->state())];
      s += "RGBY"[int(x->type())];
      s += ".-|#*"[int(x->item())];
      s += ' ';
    }
  }
  return s;
}

TEST(Match3Soak, TwoThousandRandomLegalSwaps) {
  // Two sources keep the bot's choices from shifting the sequence of blocks the board draws.
  engine::RandomSource boardRandom(2024), botRandom(99);
  MatchBoard b({}, boardRandom);
  b.lvlnum = 2;  // ten rows
  b.LoadGame(true, 720, 500);
  const float dt = 1.0f / 60;
  // Gives the board 1.5 s to finish its start before the first move.
  for (int i = 0; i < 90; ++i) b.Step(dt);
  int items = 0, combinations = 0;
  for (int move = 1; move <= 2000; ++move) {
    const std::vector<std::pair<Index, Index>> swaps = LegalSwaps(b);
    ASSERT_FALSE(swaps.empty()) << "move " << move;
    const auto [from, to] = swaps[size_t(botRandom.Range(0, int(swaps.size())))];
    // Counted before the drag, while both items are still in their cells.
    combinations += MatchBoard::isMatch_ItemCombine(*b.At(from), *b.At(to)) != ItemCombineType::None;
    const engine::Vec2 start{400, 400};
    // Rows grow downwards but y grows upwards, so the row difference is reversed: from row 2 to
    // row 3 gives -80, a drag down.
    const engine::Vec2 delta{float(to.column - from.column) * 80, float(from.row - to.row) * 80};
    b.OnBeginDrag(b.At(from), start);
    b.OnDrag(start + delta);
    b.OnEndDrag();
    int frames = 0;
    // Steps at least once before asking, since the board may still count as settled right after
    // the drag. The limit of 3,600 frames, one minute of play, turns an endless cascade into a
    // failure with a printout.
    do {
      b.Step(dt);
    } while (!b.Settled() && ++frames < 60 * 60);
    ASSERT_TRUE(b.Settled()) << "move " << move << " never settled: " << Describe(b);
    b.TakeEvents();
    ExpectSound(b, move);
    if (::testing::Test::HasFatalFailure()) return;
    // Counts the items lying on the board after each move, so one that stays for ten moves adds
    // ten. Only a total above zero has meaning.
    for (int r = 0; r < b.currentRowSize(); ++r)
      for (int c = 0; c < b.columnSize(); ++c) items += b.At(r, c)->item() != ItemType::None;
  }
  EXPECT_GT(combinations, 0) << "the bot also combined items";
  EXPECT_GT(items, 0) << "items were made";
}

}  // namespace
}  // namespace cloudhop::match3
