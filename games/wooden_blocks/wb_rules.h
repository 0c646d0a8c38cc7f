#pragma once
// The shape sorter's rules, free of the engine: where a dropped block is
// caught, the two-leg trip of a missed block back to its start, the four
// different shapes of a board and the order the blocks come out in.
// Points are world units on the board's plane.
#include <vector>

#include "platform/core/random.h"

namespace cloudhop::wb {

struct WB_Point {
  float x = 0, y = 0;
  friend bool operator==(WB_Point, WB_Point) = default;
};

inline constexpr int kHoles = 4;
inline constexpr float kCatchHalf = 1.5f;            // a drop this close on both axes (edges included) is caught
inline constexpr float kBounceBack = 0.3f;           // the first leg home heads for start - 0.3 x the drop point
inline constexpr int kFirstLeg = 3, kSecondLeg = 2;  // `bounces` on the two legs of the trip home

// Whether a block let go at `drop` falls into the hole at `hole`.
bool InCatchSquare(WB_Point drop, WB_Point hole, float half = kCatchHalf);

// Where the first leg of the trip home ends.
WB_Point FirstLegEnd(WB_Point start, WB_Point lastDrop);

// Equal up to floating-point tolerance on both axes.
bool SamePoint(WB_Point a, WB_Point b);

// One frame of a straight move from `from` towards `to`, at most `maxStep` long.
WB_Point StepTowards(WB_Point from, WB_Point to, float maxStep);

// One frame of the trip home: moves `at` and, on reaching the first leg's
// end, turns `bounces` from kFirstLeg to kSecondLeg.
struct WB_Trip {
  WB_Point at;
  int bounces = kFirstLeg;
};
WB_Trip TravelHome(WB_Trip trip, WB_Point start, WB_Point lastDrop, float maxStep);

// Four different shape numbers in [1, shapeCount], drawn one by one and drawn
// again while a number is already taken. Needs shapeCount >= kHoles.
std::vector<int> DrawShapes(engine::RandomSource& random, int shapeCount);

// Backward Fisher-Yates: for k from the last index down to 1, item k swaps
// with one at a uniform index in [0, k].
template <class List>
List& Shuffle(List& list, engine::RandomSource& random) {
  for (int k = static_cast<int>(list.size()) - 1; k >= 1; --k) {
    const int j = random.Range(0, k + 1);
    using std::swap;
    swap(list[static_cast<size_t>(k)], list[static_cast<size_t>(j)]);
  }
  return list;
}

// What placing a block leads to, given the holes filled on the board (after
// it) and the boards finished before this one.
enum class WB_Placed { NextBlock, Celebration, Victory };
WB_Placed AfterPlacing(int holesFound, int roundsWinBefore);

}  // namespace cloudhop::wb
