/*
 * Checks the maze generator from several sides: the structure of finished mazes over many sizes
 * and seeds, exact cell values where a shape allows only one maze, and step-for-step agreement
 * with a plain recursive twin. Further tests cover the neighbour order, the lazy shuffle and the
 * text drawing. Random use is checked by running two generators from the same seed and comparing
 * their next numbers, which match only while both have made the same draws. That makes the order
 * and number of draws part of what these tests hold fixed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "games/labyrinth/maze_generation.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace cloudhop::MazeGeneration {
namespace {

using Extensions::HasFlag;
using Extensions::OppositeWall;

// Keeps the four wall bits and drops the visited bit 128, so a closed visited cell, 143, gives 15.
int Walls(CellState s) { return ToInt(s) & 15; }

std::string At(int x, int y) { return "(" + std::to_string(x) + "," + std::to_string(y) + ")"; }

// Every rule a finished maze must keep, checked cell by cell.
void ExpectPerfect(const Maze& m, const std::string& label) {
  const int w = m.width(), h = m.height();
  int openInner = 0;
  for (int x = 0; x < w; ++x) {
    for (int y = 0; y < h; ++y) {
      const CellState c = m(x, y);
      // A finished cell lies between 128 (visited, no walls) and 143 (visited, all four walls).
      // ASSERT leaves only this helper, so the caller has to look for the failure itself.
      ASSERT_GE(ToInt(c), 128) << label << " cell " << At(x, y) << " was never visited";
      ASSERT_LE(ToInt(c), 143) << label << " cell " << At(x, y) << " has stray bits";
      const std::pair<bool, CellState> border[] = {{y == 0, CellState::Top},
                                                   {y == h - 1, CellState::Bottom},
                                                   {x == 0, CellState::Left},
                                                   {x == w - 1, CellState::Right}};
      // Inner sides pass whatever their wall; only a side on the border must be closed. In a maze
      // one cell wide the same cell is on the left and right border at once.
      for (auto [onBorder, wall] : border)
        EXPECT_TRUE(!onBorder || HasFlag(c, wall))
            << label << " open border wall " << ToInt(wall) << " at " << At(x, y);
      if (x + 1 < w) {
        // A shared wall is stored in both cells. Looking only right and down meets each pair once,
        // so an opening is not counted twice.
        const bool mine = HasFlag(c, CellState::Right), theirs = HasFlag(m(x + 1, y), CellState::Left);
        EXPECT_EQ(mine, theirs) << label << " one-sided wall between " << At(x, y) << " and " << At(x + 1, y);
        openInner += !mine;
      }
      if (y + 1 < h) {
        const bool mine = HasFlag(c, CellState::Bottom), theirs = HasFlag(m(x, y + 1), CellState::Top);
        EXPECT_EQ(mine, theirs) << label << " one-sided wall between " << At(x, y) << " and " << At(x, y + 1);
        openInner += !mine;
      }
    }
  }
  // For example, a 3x6 maze has 18 cells and needs 17 openings: fewer would cut it apart, more
  // would make a loop.
  EXPECT_EQ(openInner, w * h - 1) << label << ": a spanning tree opens exactly cells - 1 inner walls";

  // Connected as well: with cells - 1 openings this makes it a tree (one path between any two cells).
  std::vector<bool> seen(static_cast<size_t>(w) * h, false);
  std::vector<Point> todo{{0, 0}};
  // A cell is marked when it is pushed, not when it is popped, so it enters the list once and
  // `reached` counts cells rather than ways to them.
  seen[0] = true;
  int reached = 0;
  while (!todo.empty()) {
    Point p = todo.back();
    todo.pop_back();
    ++reached;
    const CellState c = m(p.X, p.Y);
    const std::pair<CellState, Point> ways[] = {{CellState::Left, {p.X - 1, p.Y}},
                                                {CellState::Right, {p.X + 1, p.Y}},
                                                {CellState::Top, {p.X, p.Y - 1}},
                                                {CellState::Bottom, {p.X, p.Y + 1}}};
    for (auto [wall, q] : ways) {
      if (HasFlag(c, wall)) continue;
      // Cells are numbered column by column: with h = 6, cell (2,1) is 2 * 6 + 1 = 13.
      size_t i = static_cast<size_t>(q.X) * h + q.Y;
      if (!seen[i]) seen[i] = true, todo.push_back(q);
    }
  }
  EXPECT_EQ(reached, w * h) << label << ": every cell is reachable from (0,0)";
}

TEST(Maze, IsPerfectOverManySeedsAndSizes) {
  struct Size {
    int w, h;
  };
  const Size sizes[] = {{1, 1}, {2, 1}, {1, 2}, {2, 2}, {3, 6}, {4, 6}, {7, 11}, {9, 11}, {16, 20}, {20, 25}, {21, 25}};
  for (Size s : sizes) {
    for (uint64_t seed = 1; seed <= 40; ++seed) {
      engine::RandomSource rng(seed);
      Maze m(s.w, s.h, rng);
      ExpectPerfect(m, std::to_string(s.w) + "x" + std::to_string(s.h) + " seed " + std::to_string(seed));
      // Stops at the first broken maze, so its label is not buried under reports from the later
      // seeds.
      if (HasFailure()) return;
    }
  }
}

TEST(Maze, SingleCellIsClosedAndVisited) {
  engine::RandomSource rng(7);
  Maze m(1, 1, rng);
  EXPECT_EQ(ToInt(m(0, 0)), 143);
}

TEST(Maze, OneWideMazesAreStraightCorridors) {
  // With one cell across, every inner wall must open to reach all n cells, so the result is the
  // same for any draws. For n = 3 the column keeps both sides everywhere, Top at row 0 and Bottom
  // at row 2.
  for (int n : {2, 3, 6, 25}) {
    engine::RandomSource rng(static_cast<uint64_t>(n));
    Maze column(1, n, rng);
    for (int y = 0; y < n; ++y) {
      int expected = ToInt(CellState::Left | CellState::Right);
      if (y == 0) expected |= ToInt(CellState::Top);
      if (y == n - 1) expected |= ToInt(CellState::Bottom);
      EXPECT_EQ(Walls(column(0, y)), expected) << "1x" << n << " at row " << y;
    }
    Maze row(n, 1, rng);
    for (int x = 0; x < n; ++x) {
      int expected = ToInt(CellState::Top | CellState::Bottom);
      if (x == 0) expected |= ToInt(CellState::Left);
      if (x == n - 1) expected |= ToInt(CellState::Right);
      EXPECT_EQ(Walls(row(x, 0)), expected) << n << "x1 at column " << x;
    }
  }
}

TEST(Maze, EmptyGridHasNoCellsAndDrawsNothing) {
  engine::RandomSource a(3), b(3);
  Maze m(0, 5, a);
  EXPECT_EQ(m.width(), 0);
  EXPECT_EQ(a.NextU64(), b.NextU64()) << "an empty grid takes no random draws";
}

// The recursive definition, written plainly, to hold the explicit stack to it.
struct RecursiveMaze {
  int w, h;
  std::vector<CellState> cells;
  // A reference, so the draws made here advance the caller's generator, which the test compares
  // afterwards.
  engine::RandomSource& rng;
  const Maze& shape;  // for GetNeighbours only

  CellState& At(Point p) { return cells[static_cast<size_t>(p.X) * h + p.Y]; }
  void Visit(Point p) {
    // Marked before any neighbour is tried, or a deeper visit could come back into this cell.
    At(p) |= CellState::Visited;
    auto shuffled = Extensions::Shuffle(shape.GetNeighbours(p), rng);
    while (auto candidate = shuffled.Next()) {
      // Tested when the candidate comes up, not when the list was made: a deeper visit may have
      // reached it meanwhile. A skipped candidate has still used its draw.
      if (HasFlag(At(candidate->Neighbour), CellState::Visited)) continue;
      At(p) -= candidate->Wall;
      At(candidate->Neighbour) -= OppositeWall(candidate->Wall);
      Visit(candidate->Neighbour);
    }
  }
};

TEST(Maze, ExplicitStackKeepsTheRecursiveOrderOfVisitsAndDraws) {
  for (int w : {1, 3, 5, 8, 12}) {
    for (int h : {1, 2, 6, 11}) {
      for (uint64_t seed : {11ull, 12ull, 99ull}) {
        engine::RandomSource forStack(seed), forRecursion(seed);
        Maze m(w, h, forStack);
        RecursiveMaze r{w, h, std::vector<CellState>(static_cast<size_t>(w) * h, CellState::Initial), forRecursion, m};
        // Braces evaluate left to right, so x is drawn before y; swapping them would start the
        // twin elsewhere.
        Point start{forRecursion.Range(0, w), forRecursion.Range(0, h)};
        r.Visit(start);
        for (int x = 0; x < w; ++x)
          for (int y = 0; y < h; ++y)
            ASSERT_EQ(ToInt(m(x, y)), ToInt(r.At({x, y}))) << w << "x" << h << " seed " << seed << " at " << At(x, y);
        // Equal cells alone would not show an extra draw after the last opening; the next number
        // does.
        EXPECT_EQ(forStack.NextU64(), forRecursion.NextU64())
            << w << "x" << h << " seed " << seed << ": both took the same number of draws";
      }
    }
  }
}

TEST(Maze, UsesTheEngineRandomSource) {
  // Each build has its own engine, and the maze is given no generator, so the seed can only reach
  // it through the engine.
  auto build = [](uint64_t seed) {
    engine::Engine e;
    e.random().Seed(seed);
    Maze m(9, 11);
    std::vector<int> values;
    for (int x = 0; x < 9; ++x)
      for (int y = 0; y < 11; ++y) values.push_back(ToInt(m(x, y)));
    return values;
  };
  EXPECT_EQ(build(5), build(5)) << "a seeded game builds the same maze";
  EXPECT_NE(build(5), build(6));
}

TEST(Maze, NeighboursComeInsideTheGridInTheFixedOrder) {
  engine::RandomSource rng(1);
  const Maze m(3, 2, rng);
  struct Case {
    Point p;
    std::vector<RemoveWallAction> expected;
  };
  // The order is Left, Top, Right, Bottom, with places outside the grid left out. The shuffle
  // starts from this list, so another order can change the maze a seed gives.
  const Case cases[] = {
      {{0, 0}, {{{1, 0}, CellState::Right}, {{0, 1}, CellState::Bottom}}},
      {{1, 0}, {{{0, 0}, CellState::Left}, {{2, 0}, CellState::Right}, {{1, 1}, CellState::Bottom}}},
      {{2, 1}, {{{1, 1}, CellState::Left}, {{2, 0}, CellState::Top}}},
      {{1, 1}, {{{0, 1}, CellState::Left}, {{1, 0}, CellState::Top}, {{2, 1}, CellState::Right}}},
  };
  for (const Case& c : cases) {
    Neighbours n = m.GetNeighbours(c.p);
    EXPECT_EQ(std::vector<RemoveWallAction>(n.begin(), n.end()), c.expected) << "neighbours of " << At(c.p.X, c.p.Y);
  }
}

TEST(MazeExtensions, OppositeWallAndFlags) {
  EXPECT_EQ(OppositeWall(CellState::Top), CellState::Bottom);
  EXPECT_EQ(OppositeWall(CellState::Bottom), CellState::Top);
  EXPECT_EQ(OppositeWall(CellState::Left), CellState::Right);
  EXPECT_EQ(OppositeWall(CellState::Right), CellState::Left);
  EXPECT_TRUE(HasFlag(CellState(143), CellState::Visited));
  EXPECT_FALSE(HasFlag(CellState(128 + 5), CellState::Left));
}

TEST(MazeExtensions, ShuffleDrawsOnePerItemWhenAskedAndGivesAPermutation) {
  engine::RandomSource rng(21), replay(21);
  auto shuffled = Extensions::Shuffle(std::vector<int>{10, 20, 30, 40}, rng);
  EXPECT_EQ(rng.NextU64(), replay.NextU64()) << "making the shuffle draws nothing";

  std::vector<int> out;
  auto first = shuffled.Next();
  ASSERT_TRUE(first);
  out.push_back(*first);
  // Lazy: exactly one draw (of range 4) so far.
  engine::RandomSource probeA = rng, probeB = replay;
  // Copies are compared here, so `rng` and `replay` themselves stay where they were.
  probeB.Range(0, 4);
  EXPECT_EQ(probeA.NextU64(), probeB.NextU64()) << "one draw for the first item";

  while (auto item = shuffled.Next()) out.push_back(*item);
  // `replay` has not yet made the first item's draw, only its copy has, so all four are repeated
  // here, with ranges 4, 3, 2 and 1.
  replay.Range(0, 4), replay.Range(0, 3), replay.Range(0, 2), replay.Range(0, 1);
  EXPECT_EQ(rng.NextU64(), replay.NextU64()) << "the last item still takes a draw of range 1";
  std::sort(out.begin(), out.end());
  EXPECT_EQ(out, (std::vector<int>{10, 20, 30, 40}));
}

TEST(Maze, DisplayDrawsTopEdgesAndLeftWalls) {
  engine::RandomSource rng(4);
  Maze m(2, 1, rng);  // one row: the two cells are always joined
  engine::LogCapture log;
  engine::Log::SetEcho(false);
  m.Display();
  engine::Log::SetEcho(true);
  std::vector<std::string> lines;
  for (const auto& l : log.lines()) lines.push_back(l.text);
  // The five blanks are two cells of two characters each and the open wall between them.
  EXPECT_EQ(lines, (std::vector<std::string>{"+--+--+", "|     |", "|     |"}));

  engine::LogCapture none;
  Maze empty(3, 0, rng);
  empty.Display();
  EXPECT_TRUE(none.lines().empty()) << "nothing is written for a maze of height 0";
}

}  // namespace
}  // namespace cloudhop::MazeGeneration
