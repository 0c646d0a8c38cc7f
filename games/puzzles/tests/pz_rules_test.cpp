// The jigsaw's rules from tables: the level file, the layout, the cut's edge
// masks, the scatter, the snap, the barrier, the draw order and the guide.
#include "games/puzzles/pz_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>

#include "platform/core/random.h"

namespace cloudhop {
namespace {

// The returned function holds the source by reference: the source must outlive it, and successive
// calls continue one random sequence.
PZ_Range Seeded(engine::RandomSource& source) {
  return [&source](int lo, int hi) { return source.Range(lo, hi); };
}

TEST(PZ_Levels, LinesBecomeLevelsAndBadOnesAreLeftOut) {
  struct Case {
    const char* text;
    // The first line is dropped whatever it holds, so "1,3,60" alone gives no level. In the fourth
    // text the lines fall out one by one for a missing time, a size that is no number, sizes 9 and
    // 0 and a time of 0; the line with code 6 stays, its extra field ignored.
    std::vector<std::pair<int, int>> sizesAndTimes;
  } cases[] = {
      {"code,size,time\n1,3,60\n2,4,90\n", {{3, 60}, {4, 90}}},
      {"code,size,time\r\n1,3,60\r\n\r\n2,8,200", {{3, 60}, {8, 200}}},  // CR LF and a blank line
      {"1,3,60\n", {}},                                                  // only a header
      {"h\n1,3\n2,x,60\n3,9,60\n4,0,60\n5,5,0\n6,5,40,extra\n", {{5, 40}}},
      {"", {}},
  };
  for (const Case& c : cases) {
    auto levels = ParseLevels(c.text);
    ASSERT_EQ(levels.size(), c.sizesAndTimes.size()) << c.text;
    for (size_t i = 0; i < levels.size(); ++i) {
      EXPECT_EQ(levels[i].size_, c.sizesAndTimes[i].first) << c.text;
      EXPECT_EQ(levels[i].time_, c.sizesAndTimes[i].second) << c.text;
    }
  }
  // Spaces around the code are trimmed.
  EXPECT_EQ(ParseLevels("h\n 7 ,3,60\n")[0].code_, "7");
}

TEST(PZ_Layout, AspectPicksTheEndsOfEachPairAndBlendsBetween) {
  struct Case {
    int size;
    float aspect;
    float scale, x, top, bottom, border;
  } cases[] = {
      {3, 0.46f, 1.5f, 0.035f, -1.834f, -4.226f + 1.5f, 4.5f},
      {3, 0.40f, 1.5f, 0.035f, -1.834f, -4.226f + 1.5f, 4.5f},  // taller than the table: its first column
      {3, 0.75f, 1.9f, 0.04f, -3.282f, -4.462f + 1.5f, 6.2f},
      {3, 1.30f, 1.9f, 0.04f, -3.282f, -4.462f + 1.5f, 6.2f},  // wider: the second
      {6, 0.46f, 0.75f, 0.02f, -1.451f, -4.62f + 1.5f, 4.5f},
      {8, 0.75f, 0.745f, 0.02f, -2.75f, -4.62f + 1.5f, 6.2f},
      {5, 0.605f, 1.05f, 0.035f, -2.268f, -4.6105f + 1.5f, 5.35f},  // half way
      {2, 0.46f, 1.52f, 0.035f, -1.844f, -4.226f + 1.5f, 4.5f},     // a size the table does not tune
  };
  for (const Case& c : cases) {
    const PZ_Layout l = LayoutFor(c.size, c.aspect);
    SCOPED_TRACE("size " + std::to_string(c.size) + " aspect " + std::to_string(c.aspect));
    EXPECT_NEAR(l.scale, c.scale, 1e-4f);
    EXPECT_NEAR(l.x, c.x, 1e-4f);
    EXPECT_NEAR(l.topY, c.top, 1e-4f);
    EXPECT_NEAR(l.bottomY, c.bottom, 1e-4f);
    EXPECT_NEAR(l.borderSize, c.border, 1e-4f);
    // These two depend on the aspect alone, not on the size: half way, the container is at 1.2 -
    // 0.35 = 0.85 and the border at 1.2 - 0.3655 = 0.8345.
    const float t = NormalizedAspect(c.aspect);
    EXPECT_NEAR(l.containerY, 1.2f - 0.7f * t, 1e-4f);
    EXPECT_NEAR(l.borderY, 1.2f - 0.731f * t, 1e-4f);
  }
}

TEST(PZ_Guide, AlphaStaysAtItsFloorThenRisesToOneAtTheLevelTime) {
  struct Case {
    float elapsed, levelTime, alpha;
  } cases[] = {
      {0, 60, 0.2f}, {11.9f, 60, 0.2f}, {12, 60, 0.2f}, {30, 60, 0.5f}, {60, 60, 1}, {90, 60, 1}, {5, 0, 1},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(GuideAlpha(c.elapsed, c.levelTime, 0.2f), c.alpha, 1e-5f)
        << c.elapsed << " s of " << c.levelTime << " s";
}

TEST(PZ_Cut, CornersHaveTwoStraightEdgesBordersOneAndSharedEdgesInterlock) {
  // Size 1 is the extreme case: its one cell is first and last in both directions, so outer is 4
  // and all four edges must be straight.
  for (int size : {1, 3, 4, 8}) {
    for (uint64_t seed : {1u, 2u, 3u}) {
      engine::RandomSource source(seed);
      const PZ_Edges e = DrawEdges(size, Seeded(source));
      ASSERT_EQ(e.masks.size(), static_cast<size_t>(size * size));
      for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
          SCOPED_TRACE("size " + std::to_string(size) + " cell " + std::to_string(x) + "," + std::to_string(y));
          const PZ_EdgeMasks& m = e.masks[static_cast<size_t>(y * size + x)];
          const int straight = (m.left == PZ_Mask::mask) + (m.right == PZ_Mask::mask) + (m.top == PZ_Mask::mask) +
                               (m.bottom == PZ_Mask::mask);
          const int outer = (x == 0) + (x == size - 1) + (y == 0) + (y == size - 1);
          EXPECT_EQ(straight, outer) << "only the edges on the puzzle's border are straight";
          // Looking just right and up visits each inner edge once. Two sides that differ, neither
          // of them straight, can only be a tab and a blank.
          if (x + 1 < size) {
            const PZ_EdgeMasks& right = e.masks[static_cast<size_t>(y * size + x + 1)];
            EXPECT_NE(m.right, right.left);
            EXPECT_NE(m.right, PZ_Mask::mask);
            EXPECT_NE(right.left, PZ_Mask::mask);
            EXPECT_EQ(m.right == PZ_Mask::connector, e.rightConnector[static_cast<size_t>(y * size + x)]);
          }
          if (y + 1 < size) {
            const PZ_EdgeMasks& above = e.masks[static_cast<size_t>((y + 1) * size + x)];
            EXPECT_NE(m.top, above.bottom);
            EXPECT_NE(m.top, PZ_Mask::mask);
            EXPECT_NE(above.bottom, PZ_Mask::mask);
          }
        }
    }
  }
}

TEST(PZ_Cut, EachInnerEdgeIsOneDrawRightThenTopPerCell) {
  // A source that answers from a script shows the order of the draws.
  std::vector<int> answers{0, 1, 1, 0};  // 2 x 2: (0,0) right, top; (1,0) top; (0,1) right
  size_t next = 0;
  std::vector<std::pair<int, int>> asked;
  // An answer of 0 puts the tab on the asking cell and 1 puts the blank there. A 2 x 2 has 2 * 2 *
  // 1 = 4 inner edges, one for each scripted answer.
  const PZ_Edges e = DrawEdges(2, [&](int lo, int hi) {
    asked.emplace_back(lo, hi);
    return answers[next++];
  });
  ASSERT_EQ(asked.size(), 4u) << "two edges across and two up";
  for (auto [lo, hi] : asked) EXPECT_EQ(std::make_pair(lo, hi), std::make_pair(0, 2));
  // Masks are indexed y * size + x, so 0 is (0,0), 1 is (1,0) and 2 is (0,1). Cell (1,1) draws
  // nothing, as its right and top edges are on the border.
  EXPECT_EQ(e.masks[0].right, PZ_Mask::connector);
  EXPECT_EQ(e.masks[0].top, PZ_Mask::invertedConnector);
  EXPECT_EQ(e.masks[1].top, PZ_Mask::invertedConnector);
  EXPECT_EQ(e.masks[2].right, PZ_Mask::connector);
  EXPECT_EQ(e.masks[1].left, PZ_Mask::invertedConnector) << "the tab on (0,0)'s right is a blank on (1,0)'s left";
  EXPECT_EQ(e.masks[2].bottom, PZ_Mask::connector) << "the blank on (0,0)'s top takes (0,1)'s tab";
}

TEST(PZ_Cut, PiecesAreNamedFromOne) {
  struct Case {
    int index;
    const char* name;
  } cases[] = {{0, "Piece_1"}, {8, "Piece_9"}, {63, "Piece_64"}};
  for (const Case& c : cases) EXPECT_EQ(PieceName(c.index), c.name);
}

TEST(PZ_Scatter, EveryCellOfTheBandHoldsExactlyOnePiece) {
  struct Case {
    int size;
    float top, bottom;
  } cases[] = {{3, -1.834f, -2.726f}, {6, -1.451f, -3.12f}, {8, -2.75f, -3.12f}, {2, 0, -1}};
  for (const Case& c : cases) {
    for (uint64_t seed : {5u, 6u}) {
      SCOPED_TRACE("size " + std::to_string(c.size) + " seed " + std::to_string(seed));
      // Scatter reads a home's row from its place in the list, so the rows must be filled one
      // after another.
      std::vector<engine::Vec2> homes;
      for (int y = 0; y < c.size; ++y)
        for (int x = 0; x < c.size; ++x) homes.push_back(HomeCell(x, y, c.size));
      engine::RandomSource source(seed);
      const auto starts = Scatter(homes, c.size, c.top, c.bottom, Seeded(source));
      ASSERT_EQ(starts.size(), homes.size());
      std::set<std::pair<int, int>> cells;
      for (const PZ_Start& s : starts) {
        // Columns are one unit apart, so the distance from the first column's x must be a whole
        // number.
        const float column = s.position.x - HomeCell(0, 0, c.size).x;
        EXPECT_NEAR(column, std::round(column), 1e-5f) << "at a column's x";
        // Row 0 lies at the bottom and the last row at the top: for size 3, row 1 has t = 0.5 and
        // y = (-2.726 - 1.834) / 2 = -2.28. The division needs a size of at least 2, which the
        // sizes in the table keep to.
        const float t = static_cast<float>(s.row) / static_cast<float>(c.size - 1);
        EXPECT_NEAR(s.position.y, c.bottom + (c.top - c.bottom) * t, 1e-5f) << "on its row of the band";
        cells.insert({static_cast<int>(std::lround(column)), s.row});
      }
      // The set drops duplicates, so size * size different cells mean that each one is taken, and
      // taken once.
      EXPECT_EQ(cells.size(), homes.size()) << "no two pieces share a cell of the band";
    }
  }
}

TEST(PZ_Scatter, ShufflesThePiecesOverTheCells) {
  std::vector<engine::Vec2> homes;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) homes.push_back(HomeCell(x, y, 4));
  engine::RandomSource source(9);
  const auto starts = Scatter(homes, 4, -1, -3, Seeded(source));
  int inTheirOwnColumnAndRow = 0;
  // A piece counts as unmoved when both its column and its row are its own; the row of entry i is
  // i / 4. The seed is fixed, so the outcome does not change between runs.
  for (size_t i = 0; i < starts.size(); ++i)
    if (std::abs(starts[i].position.x - homes[i].x) < 1e-5f && starts[i].row == static_cast<int>(i) / 4)
      ++inTheirOwnColumnAndRow;
  EXPECT_LT(inTheirOwnColumnAndRow, 16) << "a scatter that moves nothing is no shuffle";
}

TEST(PZ_Drag, SnapAtTheOffsetAndNotBeyond) {
  struct Case {
    // The distance is the straight line from home and not a limit per axis: (0.15, 0.15) is 0.212
    // away and misses, though each part is below 0.2. Exactly 0.2 still snaps.
    engine::Vec2 released;
    bool snaps;
  } cases[] = {{{0.2f, 0}, true}, {{0, -0.2f}, true}, {{0.21f, 0}, false}, {{0.15f, 0.15f}, false}, {{0, 0}, true}};
  const engine::Vec2 home{-1.025f, 0.975f};
  for (const Case& c : cases) {
    const engine::Vec2 p = home + c.released;
    const float d = std::hypot(p.x - home.x, p.y - home.y);
    EXPECT_EQ(Snaps(d, 0.2f), c.snaps) << c.released.x << "," << c.released.y << " from home";
  }
}

TEST(PZ_Drag, ThePieceFollowsTheTouchButStopsAtTheBarrier) {
  struct Case {
    engine::Vec2 touch, offset, expected;
  } cases[] = {
      {{1, 1}, {0.2f, -0.1f}, {0.8f, 1.1f}},
      {{0, 4}, {0, 0}, {0, 3}},          // above the barrier: held on it
      {{-2, 3.5f}, {0, 0.5f}, {-2, 3}},  // exactly on it
      {{0, -4}, {0, 0}, {0, -4}},
  };
  for (const Case& c : cases) {
    const engine::Vec2 p = DragTo(c.touch, c.offset, 3);
    EXPECT_NEAR(p.x, c.expected.x, 1e-5f);
    EXPECT_NEAR(p.y, c.expected.y, 1e-5f);
  }
}

TEST(PZ_DrawOrder, APickedPieceGoesLastAndUnplacedQueuesStayConsecutive) {
  std::vector<int> list{0, 1, 2, 3, 4};
  // The others close the gap and keep their order. An index past the end, as with 9 below, changes
  // nothing.
  PlaceOnTop(list, 1);
  EXPECT_EQ(list, (std::vector<int>{0, 2, 3, 4, 1}));
  PlaceOnTop(list, 4);
  EXPECT_EQ(list, (std::vector<int>{0, 2, 3, 4, 1})) << "the top piece stays on top";
  PlaceOnTop(list, 9);
  EXPECT_EQ(list.size(), 5u);

  struct Case {
    std::vector<bool> placed;
    // A placed piece uses up no number: with the middle one placed, the third gets 2001 and not
    // 2002.
    std::vector<int> queues;
  } cases[] = {
      {{false, false, false}, {2000, 2001, 2002}},
      {{false, true, false}, {2000, 999, 2001}},
      {{true, true}, {999, 999}},
  };
  for (const Case& c : cases) {
    const auto slots = DrawOrder(c.placed, 1);
    ASSERT_EQ(slots.size(), c.queues.size());
    // Starts above the starting z of 1, so that the first loose piece passes. Placed slots leave
    // it alone, so each loose piece is compared with the loose one before it.
    float lastZ = 2;
    for (size_t i = 0; i < slots.size(); ++i) {
      EXPECT_EQ(slots[i].queue, c.queues[i]) << "slot " << i;
      if (c.placed[i]) {
        EXPECT_EQ(slots[i].z, kPlacedZ);
        EXPECT_EQ(slots[i].shadowQueue, kPlacedQueue);
        continue;
      }
      // For a piece at 2001 the shadow is at 2000, the same number the piece below it has.
      EXPECT_EQ(slots[i].shadowQueue, slots[i].queue - 1) << "the shadow just under its piece";
      EXPECT_LT(slots[i].z, lastZ) << "later pieces nearer the camera";
      lastZ = slots[i].z;
    }
  }
}

}  // namespace
}  // namespace cloudhop
