#pragma once
// The sorting game's rules, away from the scene: which four kinds a level
// uses and how many objects of each, how a row slides and wraps, and where a
// released object lands.
//
//   level:   the eight kinds shuffled, the first four become the zones; each
//            object draws one of the four slots, a slot full at
//            maxNumberOfObjectsPerType is drawn again
//   rows:    row 0 slides right, row 1 left, and so on; an object past one
//            edge comes back in at the other (period 2 x boundaries)
//   drop:    the nearest zone (the earlier one on a tie) takes the object when
//            it is of the zone's kind and nearer than the width of the zone
//            last entered / 200
#include <array>
#include <span>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/random.h"

namespace cloudhop {

// Stored as integers; the names are the kinds of the game.
enum class ObjectType : int {
  Cookie = 0,
  Corazon = 1,
  Croissant = 2,
  Cupcacke = 3,
  Jingerman = 4,
  Lazo = 5,
  Triangulo = 6,
  Donut = 7
};
constexpr int EnumCount(ObjectType) { return 8; }

inline constexpr int kM_ZoneCount = 4;

// GetRandomSpawn's four counters ("number01object" ... "number04object").
class M_SpawnCounter {
 public:
  explicit M_SpawnCounter(int maxPerType) : max_(maxPerType) {}
  // A slot in [0, 4) whose counter is below the cap, counted; -1 when every slot is full.
  int Next(engine::RandomSource& random);
  int count(int slot) const { return counts_[static_cast<size_t>(slot)]; }
  static const char* Name(int slot);

 private:
  int max_;
  std::array<int, kM_ZoneCount> counts_{};
};

struct M_LevelPlan {
  std::vector<ObjectType> shuffled;              // randomObjectTypeToSpawn: all eight kinds
  std::array<ObjectType, kM_ZoneCount> zones{};  // selectedFourObjectsTypes
  std::vector<ObjectType> objects;               // objectTypeToSpawn, row by row
};

// How many objects a level can hold: rows x per row, at most four kinds x the cap.
int M_ObjectCount(int objectsPerRow, int numberOfRows, int maxPerType);
M_LevelPlan M_PlanLevel(engine::RandomSource& random, int objectsPerRow, int numberOfRows, int maxPerType);

// Odd rows slide to the left.
constexpr bool M_RowMovesLeft(int row) { return row % 2 == 1; }
// A local x moved by `dx` and wrapped into the row (−boundaries .. boundaries + 1).
float M_Slide(float x, float dx, float boundaries);

struct M_ZoneSpot {
  engine::Vec2 position;  // world units
  ObjectType type;
};
// The zone nearest to `at`, the earlier on equal distance; -1 when there is none.
int M_NearestZone(std::span<const M_ZoneSpot> zones, engine::Vec2 at);

struct M_DropVerdict {
  int zone = -1;  // the nearest zone
  bool right = false;
  float distance = 0;
};
// `enteredWidth`: the width (canvas units) of the zone the object entered last.
M_DropVerdict M_JudgeDrop(ObjectType kind, std::span<const M_ZoneSpot> zones, float enteredWidth, engine::Vec2 at);

}  // namespace cloudhop
