// The sorting rules from tables: the kinds of a level, the rows' slide and
// wrap, and where a released object lands.
#include "games/match_objects/m_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "services/behaviours/enum_util.h"

namespace cloudhop {
namespace {

TEST(M_RulesTest, EveryLevelHasFourDifferentZoneKindsOutOfTheEight) {
  std::set<ObjectType> seen;
  // Fixed seeds make each run repeat the same 60 levels, so a failure can be traced by its seed.
  for (uint64_t seed = 1; seed <= 60; ++seed) {
    engine::RandomSource random(seed);
    const M_LevelPlan plan = M_PlanLevel(random, 4, 3, 4);
    // A set drops duplicates, so a size of 4 means four different kinds.
    std::set<ObjectType> zones(plan.zones.begin(), plan.zones.end());
    EXPECT_EQ(zones.size(), 4u) << "seed " << seed;
    // Sorted as a copy and compared with the full list of kinds, which catches a kind lost or
    // doubled by the shuffle while ignoring the order.
    std::vector<ObjectType> sorted = plan.shuffled;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, EnumUtil::GetValues<ObjectType>()) << "seed " << seed << ": the shuffle keeps all eight";
    EXPECT_TRUE(std::equal(plan.zones.begin(), plan.zones.end(), plan.shuffled.begin())) << "seed " << seed;
    seen.insert(zones.begin(), zones.end());
  }
  EXPECT_EQ(seen.size(), 8u) << "over many levels every kind gets a zone";
}

TEST(M_RulesTest, ObjectsComeOnlyInTheZoneKindsAndAtMostTheCapOfEach) {
  const struct {
    int perRow, rows, cap;
    // The smaller of places and capacity: 5 x 4 = 20 places but 4 kinds x 4 = 16 objects, and a
    // cap of 2 allows 8 of 12.
    size_t objects;
  } cases[] = {
      {4, 3, 4, 12},  // the scene's rows
      {4, 4, 4, 16},  // exactly full
      {5, 4, 4, 16},  // more places than four kinds can fill: the rest stay empty
      {4, 3, 2, 8},   // a small cap
      {4, 3, 0, 0},  {0, 3, 4, 0},
  };
  for (const auto& c : cases) {
    for (uint64_t seed = 1; seed <= 20; ++seed) {
      engine::RandomSource random(seed);
      const M_LevelPlan plan = M_PlanLevel(random, c.perRow, c.rows, c.cap);
      ASSERT_EQ(plan.objects.size(), c.objects) << c.perRow << " x " << c.rows << " cap " << c.cap;
      for (ObjectType zone : plan.zones) {
        const auto n = std::count(plan.objects.begin(), plan.objects.end(), zone);
        // An upper limit only: 12 objects spread over 16 possible ones leave some kinds below the
        // cap.
        EXPECT_LE(n, c.cap) << c.perRow << " x " << c.rows << " seed " << seed;
      }
      for (ObjectType kind : plan.objects)
        EXPECT_NE(std::find(plan.zones.begin(), plan.zones.end(), kind), plan.zones.end()) << "seed " << seed;
    }
  }
}

TEST(M_RulesTest, TheSpawnCounterStopsWhenEverySlotIsFull) {
  engine::RandomSource random(3);
  M_SpawnCounter counter(2);
  std::vector<int> drawn;
  // Four slots with a cap of 2 take exactly eight draws, so whatever the order, every slot must
  // end at 2.
  for (int i = 0; i < 8; ++i) drawn.push_back(counter.Next(random));
  for (int slot = 0; slot < kM_ZoneCount; ++slot) {
    EXPECT_EQ(counter.count(slot), 2) << M_SpawnCounter::Name(slot);
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), slot), 2) << M_SpawnCounter::Name(slot);
  }
  // The ninth draw finds no free slot and has to return -1 instead of drawing again without end.
  EXPECT_EQ(counter.Next(random), -1) << "a full counter never loops";
  EXPECT_STREQ(M_SpawnCounter::Name(0), "number01object");
  EXPECT_STREQ(M_SpawnCounter::Name(3), "number04object");
}

TEST(M_RulesTest, RowsAlternateStartingToTheRight) {
  // Rows 2 and 3 repeat 0 and 1, which shows the direction depends on odd or even alone.
  const struct {
    int row;
    bool left;
  } cases[] = {{0, false}, {1, true}, {2, false}, {3, true}};
  for (const auto& c : cases) EXPECT_EQ(M_RowMovesLeft(c.row), c.left) << "row " << c.row;
}

TEST(M_RulesTest, AnObjectLeavingOneEdgeComesBackAtTheOther) {
  const struct {
    const char* what;
    // With boundaries of 500 the period is 1000: -498 - 4 = -502 becomes 498, and 500 + 3 = 503
    // becomes -497. The limits themselves, -500 and 501, do not wrap.
    float x, dx, expected;
  } cases[] = {
      {"inside, to the right", 100, 3, 103},
      {"inside, to the left", -100, -3, -103},
      {"past the left edge", -498, -4, 498},
      {"on the left edge stays", -497, -3, -500},
      {"within the right edge's extra unit", 499, 2, 501},
      {"past the right edge", 500, 3, -497},
      {"a long frame past the left edge", -450, -64, 486},
  };
  // A long frame keeps its overshoot: -450 - 64 = -514 comes back at 486, not at the edge, so the
  // spacing within a row survives.
  for (const auto& c : cases) EXPECT_FLOAT_EQ(M_Slide(c.x, c.dx, 500), c.expected) << c.what;
}

TEST(M_RulesTest, TheNearestZoneTakesTheDropAndTheEarlierWinsATie) {
  // Two rows of two, 4 apart across and 2 apart upwards. The point (0, -2) is therefore equally
  // far from all four, and zone 0 wins as the earliest.
  const M_ZoneSpot zones[] = {{{-2, -3}, ObjectType::Cookie},
                              {{2, -3}, ObjectType::Donut},
                              {{-2, -1}, ObjectType::Lazo},
                              {{2, -1}, ObjectType::Corazon}};
  const struct {
    const char* what;
    engine::Vec2 at;
    int zone;
  } cases[] = {
      {"on zone 0", {-2, -3}, 0},      {"near zone 3", {1.5f, -0.5f}, 3},  {"between 0 and 1", {0, -3}, 0},
      {"between 1 and 3", {2, -2}, 1}, {"centre of all four", {0, -2}, 0}, {"far above, nearer 3", {2.5f, 4}, 3},
  };
  for (const auto& c : cases) EXPECT_EQ(M_NearestZone(zones, c.at), c.zone) << c.what;
  // An empty list gives -1, which callers have to test before using it as an index.
  EXPECT_EQ(M_NearestZone({}, {0, 0}), -1);
}

TEST(M_RulesTest, ADropIsRightOnlyOnItsKindAndNearerThanTheEnteredWidthOver200) {
  const M_ZoneSpot zones[] = {{{-2, -3}, ObjectType::Cookie}, {{2, -3}, ObjectType::Donut}};
  const struct {
    const char* what;
    ObjectType kind;
    // Divided by 200 this is the reach: 400 gives 2 units, so 1.9 away is accepted and 2.1 is not.
    // A width of 100 gives 0.5, which refuses a drop 0.6 away.
    float enteredWidth;
    engine::Vec2 at;
    // The nearest zone is reported even when the drop is refused. In the last case the own zone is
    // 2.5 away and within the reach of 5, but zone 1 at 1.5 is nearer, so the drop fails.
    int zone;
    bool right;
  } cases[] = {
      {"its zone, at the centre", ObjectType::Cookie, 400, {-2, -3}, 0, true},
      {"its zone, inside the reach", ObjectType::Cookie, 400, {-2, -1.1f}, 0, true},
      {"its zone, just beyond the reach", ObjectType::Cookie, 400, {-2, -0.9f}, 0, false},
      {"a narrow zone entered last", ObjectType::Donut, 100, {2, -2.4f}, 1, false},
      {"another kind's zone", ObjectType::Donut, 400, {-2, -3}, 0, false},
      {"nearer another zone than its own", ObjectType::Cookie, 1000, {0.5f, -3}, 1, false},
  };
  for (const auto& c : cases) {
    const M_DropVerdict v = M_JudgeDrop(c.kind, zones, c.enteredWidth, c.at);
    EXPECT_EQ(v.zone, c.zone) << c.what;
    EXPECT_EQ(v.right, c.right) << c.what;
  }
  EXPECT_FALSE(M_JudgeDrop(ObjectType::Cookie, {}, 400, {0, 0}).right) << "no zones";
}

}  // namespace
}  // namespace cloudhop
