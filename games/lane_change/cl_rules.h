#pragma once
// The rules of a lane-change round, free of the scene: where the coins and
// obstacles of a level are put on the road, and how catching them counts.
#include <vector>

#include "games/lane_change/cl_level.h"
#include "platform/core/random.h"

namespace cloudhop {

// One object on the road: its height above the lane's origin (lane units),
// its lane and whether it is an obstacle (else a coin).
struct CL_Spawn {
  float height = 0;
  bool left = true;
  bool obstacle = false;
};

// The height the spawning starts from: the first object lies one gap above it.
float CLSpawnStart(const CL_Level& level, float distMax);

// Three times the level's coins and obstacles, in a random order, each a gap
// in [distMin, distMax] above the one before, each on a lane drawn fairly.
std::vector<CL_Spawn> CLSpawnPlan(const CL_Level& level, float distMin, float distMax, engine::RandomSource& random);

// The count of one round. It never shows below zero, and the round ends once:
// at the goal's coin, or when the last object is gone.
class CL_Round {
 public:
  CL_Round() = default;
  CL_Round(int goal, int objects) : goal_(goal), left_(objects) {}

  // A caught object; true when it starts the victory.
  bool Catch(bool obstacle);
  // An object that left the road uncaught; true when it starts the victory.
  bool Pass();

  int aciertos() const { return aciertos_; }
  int fallos() const { return fallos_; }
  int objectsLeft() const { return left_; }
  bool won() const { return won_; }

 private:
  bool Gone();
  bool Win();

  int goal_ = 0;
  int left_ = 0;
  int aciertos_ = 0;
  int fallos_ = 0;
  bool won_ = false;
};

}  // namespace cloudhop
