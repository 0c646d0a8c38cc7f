#include "games/wooden_blocks/wb_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace cloudhop::wb {
namespace {

TEST(WoodenBlocksRules, CatchSquareTakesItsEdgesAndNothingPast) {
  const WB_Point hole{2, -1};
  struct Case {
    WB_Point drop;
    bool caught;
  } cases[] = {
      {{2, -1}, true},         // on the hole
      {{3.5f, 0.5f}, true},    // 1.5 on both axes: the corner is in
      {{0.5f, -2.5f}, true},   // the opposite corner
      {{3.5f, -1}, true},      // the right edge
      {{3.51f, -1}, false},    // just past it
      {{2, 0.51f}, false},     // just above
      {{0.49f, -1}, false},    // just left
      {{3.4f, 0.6f}, false},   // inside on x, outside on y
      {{3.6f, -0.9f}, false},  // inside on y, outside on x
  };
  for (const auto& c : cases) EXPECT_EQ(InCatchSquare(c.drop, hole), c.caught) << c.drop.x << ", " << c.drop.y;
}

TEST(WoodenBlocksRules, MissedBlockGoesToStartLessAThirdOfTheDropThenToStart) {
  struct Case {
    WB_Point start, drop, firstLeg;
  } cases[] = {
      {{0, -3}, {1, 2}, {-0.3f, -3.6f}},
      {{0, -3}, {-2, -1}, {0.6f, -2.7f}},
      {{1, 1}, {0, 0}, {1, 1}},  // never dragged: straight to the start
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(SamePoint(FirstLegEnd(c.start, c.drop), c.firstLeg));
    // Walk the trip frame by frame from the drop point and note each place it turns.
    WB_Trip trip{c.drop, kFirstLeg};
    bool reachedFirstLeg = false;
    for (int frame = 0; frame < 600; ++frame) {
      const int before = trip.bounces;
      trip = TravelHome(trip, c.start, c.drop, 0.05f);
      if (before == kFirstLeg && trip.bounces == kSecondLeg) {
        EXPECT_TRUE(SamePoint(trip.at, c.firstLeg));
        reachedFirstLeg = true;
      }
    }
    EXPECT_TRUE(reachedFirstLeg);
    EXPECT_EQ(trip.bounces, kSecondLeg);
    EXPECT_TRUE(SamePoint(trip.at, c.start)) << trip.at.x << ", " << trip.at.y;
  }
}

TEST(WoodenBlocksRules, StepsNeverOvershootAndKeepTheirLength) {
  struct Case {
    WB_Point from, to;
    float step;
    WB_Point expected;
  } cases[] = {
      {{0, 0}, {3, 4}, 1, {0.6f, 0.8f}},
      {{0, 0}, {3, 4}, 5, {3, 4}},
      {{0, 0}, {3, 4}, 9, {3, 4}},  // arrives, never past
      {{1, 1}, {1, 1}, 1, {1, 1}},  // already there
  };
  for (const auto& c : cases) EXPECT_TRUE(SamePoint(StepTowards(c.from, c.to, c.step), c.expected));
}

TEST(WoodenBlocksRules, EveryBoardHasFourDifferentShapesAndShapesComeBack) {
  engine::RandomSource random(7);
  for (int shapes : {4, 5, 12}) {
    std::set<int> seen;
    for (int board = 0; board < 300; ++board) {
      const std::vector<int> drawn = DrawShapes(random, shapes);
      ASSERT_EQ(drawn.size(), static_cast<size_t>(kHoles));
      EXPECT_EQ(std::set<int>(drawn.begin(), drawn.end()).size(), drawn.size());
      for (int n : drawn) {
        EXPECT_GE(n, 1);
        EXPECT_LE(n, shapes);
        seen.insert(n);
      }
    }
    EXPECT_EQ(static_cast<int>(seen.size()), shapes);  // every shape turns up across boards
  }
  EXPECT_TRUE(DrawShapes(random, 3).empty());  // too few pictures for a board
}

TEST(WoodenBlocksRules, ShuffleKeepsTheItemsAndReachesEveryOrder) {
  engine::RandomSource random(11);
  std::set<std::vector<int>> orders;
  for (int i = 0; i < 2000; ++i) {
    std::vector<int> list{0, 1, 2, 3};
    Shuffle(list, random);
    std::vector<int> sorted = list;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3}));
    orders.insert(list);
  }
  EXPECT_EQ(orders.size(), 24u);
  std::vector<int> one{5};
  EXPECT_EQ(Shuffle(one, random), std::vector<int>{5});
}

TEST(WoodenBlocksRules, OnlyTheFourthBlockEndsTheBoardAndEveryThirdBoardIsAVictory) {
  struct Case {
    int holesFound, roundsWinBefore;
    WB_Placed placed;
  } cases[] = {
      {1, 0, WB_Placed::NextBlock},   {2, 0, WB_Placed::NextBlock},   {3, 2, WB_Placed::NextBlock},
      {4, 0, WB_Placed::Celebration}, {4, 1, WB_Placed::Celebration}, {4, 2, WB_Placed::Victory},
      {4, 3, WB_Placed::Celebration}, {4, 5, WB_Placed::Victory},     {4, 8, WB_Placed::Victory},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AfterPlacing(c.holesFound, c.roundsWinBefore), c.placed) << c.holesFound << " " << c.roundsWinBefore;
}

}  // namespace
}  // namespace cloudhop::wb
