/*
 * Plans where a round's objects lie and keeps its count. CLSpawnPlan stacks coins and obstacles
 * upward from CLSpawnStart, and CL_Round counts each one off as caught or passed. Catch and Pass
 * share left_ and won_, so victory is reported once.
 */
#include "games/lane_change/cl_rules.h"

#include <algorithm>

namespace cloudhop {

float CLSpawnStart(const CL_Level& level, float distMax) { return distMax * level.velocidad_ * 3; }

std::vector<CL_Spawn> CLSpawnPlan(const CL_Level& level, float distMin, float distMax, engine::RandomSource& random) {
  int coins = 3 * std::max(level.numRecoger_, 0);
  int obstacles = 3 * std::max(level.numObstaculos_, 0);
  std::vector<CL_Spawn> plan;
  if (coins + obstacles < 1) return plan;
  plan.reserve(coins + obstacles);
  float h = CLSpawnStart(level, distMax);
  while (coins + obstacles > 0) {
    // Drawing against what remains makes every order of coins and obstacles equally likely.
    const int r = random.Range(1, coins + obstacles + 1);
    h += random.Range(distMin, distMax);
    const bool left = random.Range(0, 2) == 0;
    // With 3 coins and 6 obstacles left, r runs from 1 to 9: 1 to 3 give a coin, the rest an
    // obstacle.
    const bool obstacle = r > coins;
    plan.push_back({h, left, obstacle});
    (obstacle ? obstacles : coins) -= 1;
  }
  return plan;
}

bool CL_Round::Catch(bool obstacle) {
  if (obstacle) {
    ++fallos_;
    aciertos_ = std::max(aciertos_ - 1, 0);
  } else {
    ++aciertos_;
  }
  const bool atGoal = !obstacle && aciertos_ >= goal_;
  // Gone() comes first so that the goal's coin is also taken off left_.
  return Gone() || (atGoal && Win());
}

bool CL_Round::Pass() { return Gone(); }

bool CL_Round::Gone() {
  left_ = std::max(left_ - 1, 0);
  return left_ == 0 && Win();
}

bool CL_Round::Win() {
  if (won_) return false;
  won_ = true;
  return true;
}

}  // namespace cloudhop
