/*
 * Pure functions that decide catching, the trip home, the deal and what follows a placed block.
 * They keep no state: the caller passes in the trip or the counts and stores what comes back.
 */
#include "games/wooden_blocks/wb_rules.h"

#include <cmath>

namespace cloudhop::wb {

namespace {
constexpr float kTolerance = 1e-4f;
}

bool InCatchSquare(WB_Point drop, WB_Point hole, float half) {
  return std::abs(drop.x - hole.x) <= half && std::abs(drop.y - hole.y) <= half;
}

WB_Point FirstLegEnd(WB_Point start, WB_Point lastDrop) {
  // Uses the drop's own coordinates, not its offset from the start: start (0, -3) and drop (1, 2)
  // give (-0.3, -3.6).
  return {start.x - kBounceBack * lastDrop.x, start.y - kBounceBack * lastDrop.y};
}

bool SamePoint(WB_Point a, WB_Point b) {
  return std::abs(a.x - b.x) <= kTolerance && std::abs(a.y - b.y) <= kTolerance;
}

WB_Point StepTowards(WB_Point from, WB_Point to, float maxStep) {
  const float dx = to.x - from.x, dy = to.y - from.y;
  const float distance = std::sqrt(dx * dx + dy * dy);
  // Returning the target itself prevents overshoot and a division by zero.
  if (distance <= maxStep || distance == 0) return to;
  const float k = maxStep / distance;
  return {from.x + dx * k, from.y + dy * k};
}

WB_Trip TravelHome(WB_Trip trip, WB_Point start, WB_Point lastDrop, float maxStep) {
  if (trip.bounces == kFirstLeg) {
    const WB_Point end = FirstLegEnd(start, lastDrop);
    trip.at = StepTowards(trip.at, end, maxStep);
    // Any step length left over is dropped; the second leg begins on the next call.
    if (SamePoint(trip.at, end)) trip.bounces = kSecondLeg;
    return trip;
  }
  trip.at = StepTowards(trip.at, start, maxStep);
  return trip;
}

std::vector<int> DrawShapes(engine::RandomSource& random, int shapeCount) {
  std::vector<int> shapes;
  // With fewer shapes than holes, the redraw loop below could never finish.
  if (shapeCount < kHoles) return shapes;
  while (static_cast<int>(shapes.size()) < kHoles) {
    int n = random.Range(1, shapeCount + 1);
    bool taken = true;
    while (taken) {
      taken = false;
      for (int s : shapes) taken = taken || s == n;
      if (taken) n = random.Range(1, shapeCount + 1);
    }
    shapes.push_back(n);
  }
  return shapes;
}

WB_Placed AfterPlacing(int holesFound, int roundsWinBefore) {
  if (holesFound < kHoles) return WB_Placed::NextBlock;
  return (roundsWinBefore + 1) % 3 == 0 ? WB_Placed::Victory : WB_Placed::Celebration;
}

}  // namespace cloudhop::wb
