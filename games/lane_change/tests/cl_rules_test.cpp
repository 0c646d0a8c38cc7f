// The rules of the lane-change game from tables: the level file, the levels
// made past its end, the spawning and the count of a round.
#include "games/lane_change/cl_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "games/lane_change/cl_level.h"
#include "platform/core/log.h"

namespace cloudhop {
namespace {

TEST(CLLevels, ReadsPlayableLinesAndSkipsTheRest) {
  struct Case {
    const char* what;
    const char* text;
    std::vector<std::string> codes;
  };
  const Case cases[] = {
      {"header skipped, CR LF and blank lines", "code,coins\r\n1,5,2,1,1.5,3\r\n\r\n2,6,2,0,2,3\r\n", {"1", "2"}},
      {"lone CR ends a line", "h\r1,5,2,1,1,3\r2,5,2,1,1,3", {"1", "2"}},
      {"only a header", "code,coins,obstacles\n", {}},
      {"empty text", "", {}},
      {"too few fields", "h\n1,5,2,1,1\n2,5,2,1,1,3\n", {"2"}},
      {"a word where a number goes", "h\n1,five,2,1,1,3\n2,5,2,1,x,3\n3,5,2,1,1,3\n", {"3"}},
      {"comma decimals are not the file's", "h\n1,5,2,1,1;5,3\n", {}},
      {"negative counts", "h\n1,-5,2,1,1,3\n2,5,-1,1,1,3\n", {}},
      {"counts past what a road holds", "h\n1,10001,2,1,1,3\n2,10000,0,1,1,3\n", {"2"}},
      {"a speed that never ends the level", "h\n1,5,2,1,0,3\n2,5,2,1,-1,3\n3,5,2,1,nan,3\n4,5,2,1,inf,3\n", {}},
      {"spaces around fields, extra fields", "h\n 7 , 5 , 2 , 1 , 1.5 , 3 ,extra\n", {"7"}},
  };
  // The echo is a global setting that outlives this test, so it goes back on after the last case.
  // EXPECT does not leave the function early, which lets the restoring line run even when a case
  // fails.
  engine::Log::SetEcho(false);
  for (const Case& c : cases) {
    std::vector<std::string> codes;
    for (const CL_Level& level : ParseCLLevels(c.text)) codes.push_back(level.code_);
    EXPECT_EQ(codes, c.codes) << c.what;
  }
  engine::Log::SetEcho(true);
}

// The values of the first line all differ, so two fields read in each other's place would fail a
// check.
TEST(CLLevels, ReadsEveryFieldOfALine) {
  const auto levels = ParseCLLevels("code,r,o,d,v,f\n12,7,3,1,2.75,4\n13,8,4,0,3,5\n");
  ASSERT_EQ(levels.size(), 2u);
  EXPECT_EQ(levels[0].code_, "12");
  EXPECT_EQ(levels[0].numRecoger_, 7);
  EXPECT_EQ(levels[0].numObstaculos_, 3);
  EXPECT_TRUE(levels[0].diferentesElementos_);
  EXPECT_FLOAT_EQ(levels[0].velocidad_, 2.75f);
  EXPECT_EQ(levels[0].numFormasDiferentes_, 4);
  EXPECT_FALSE(levels[1].diferentesElementos_);  // only 1 means true
}

// The stored number is an index from 0, while the codes in the file count from 1: stored 1 gives
// the second line, code 2. From the file's size on, the level is made up and its code is the
// stored number itself, so stored 2 has code 2 as well. Made levels come in two grades, 100 coins
// and 60 obstacles up to 59, then 150 and 100 from 60. A negative number gives the first level.
TEST(CLLevels, PastTheFileTheGameMakesItsOwnLevel) {
  const std::vector<CL_Level> file = ParseCLLevels("h\n1,5,2,1,1,3\n2,6,2,1,1.2,3\n");
  struct Case {
    int stored;
    std::string code;
    int coins, obstacles;
    float speed;
    int shapes;
  };
  const Case cases[] = {
      {0, "1", 5, 2, 1, 3},       {1, "2", 6, 2, 1.2f, 3},    {2, "2", 100, 60, 3, 3},      {59, "59", 100, 60, 3, 3},
      {60, "60", 150, 100, 5, 5}, {61, "61", 150, 100, 5, 5}, {500, "500", 150, 100, 5, 5}, {-3, "1", 5, 2, 1, 3},
  };
  for (const Case& c : cases) {
    const CL_Level level = CLLevelFor(file, c.stored);
    EXPECT_EQ(level.code_, c.code) << c.stored;
    EXPECT_EQ(level.numRecoger_, c.coins) << c.stored;
    EXPECT_EQ(level.numObstaculos_, c.obstacles) << c.stored;
    EXPECT_FLOAT_EQ(level.velocidad_, c.speed) << c.stored;
    EXPECT_EQ(level.numFormasDiferentes_, c.shapes) << c.stored;
    if (c.stored >= 2) {
      EXPECT_TRUE(level.diferentesElementos_) << c.stored;
    }
  }
  EXPECT_EQ(CLLevelFor({}, 0).numRecoger_, 100);  // no file at all still plays
}

TEST(CLLevels, TheShippedFileHasThirtyLevelsOrMoreGrowingSlowlyHarder) {
  std::ifstream file(CL_LEVELS_FILE);
  ASSERT_TRUE(file) << CL_LEVELS_FILE;
  std::stringstream text;
  text << file.rdbuf();
  const std::string content = text.str();
  const auto levels = ParseCLLevels(content);
  ASSERT_GE(levels.size(), 30u);
  // The header and each playable line must end in a newline, so 30 levels need 31 of them. A
  // single blank line, skipped line or missing last newline breaks the equality.
  EXPECT_EQ(static_cast<size_t>(std::count(content.begin(), content.end(), '\n')), levels.size() + 1)
      << "every line after the header is playable";
  for (size_t i = 0; i < levels.size(); ++i) {
    EXPECT_EQ(levels[i].code_, std::to_string(i + 1)) << "code n is followed by the level at index n";
    if (i == 0) continue;
    EXPECT_GE(levels[i].numRecoger_, levels[i - 1].numRecoger_) << levels[i].code_;
    EXPECT_GE(levels[i].numObstaculos_, levels[i - 1].numObstaculos_) << levels[i].code_;
    EXPECT_GE(levels[i].velocidad_, levels[i - 1].velocidad_) << levels[i].code_;
    EXPECT_LE(levels[i].numRecoger_ - levels[i - 1].numRecoger_, 2) << "slowly: " << levels[i].code_;
  }
  // The checks between neighbours let equal speeds pass, so one speed throughout would satisfy
  // them; this asks for a rise somewhere.
  EXPECT_GT(levels.back().velocidad_, levels.front().velocidad_);
}

CL_Level Level(int coins, int obstacles, float speed) {
  CL_Level level;
  level.numRecoger_ = coins;
  level.numObstaculos_ = obstacles;
  level.velocidad_ = speed;
  return level;
}

TEST(CLSpawn, SpawnsThreeTimesTheLevelsCountsWithGapsInRange) {
  struct Case {
    int coins, obstacles;
    float speed, distMin, distMax;
  };
  const Case cases[] = {{5, 2, 1, 150, 250}, {1, 0, 2, 150, 250}, {0, 3, 1.5f, 100, 100}, {30, 20, 3, 150, 250}};
  for (uint64_t seed : {1u, 2u, 99u}) {
    for (const Case& c : cases) {
      engine::RandomSource random(seed);
      const CL_Level level = Level(c.coins, c.obstacles, c.speed);
      const auto plan = CLSpawnPlan(level, c.distMin, c.distMax, random);
      const auto obstacles = std::count_if(plan.begin(), plan.end(), [](const CL_Spawn& s) { return s.obstacle; });
      EXPECT_EQ(static_cast<int>(plan.size()) - obstacles, 3 * c.coins);
      EXPECT_EQ(obstacles, 3 * c.obstacles);
      // The gap below the first object is measured from the start height, three times distMax
      // times the speed: 250 * 1 * 3 = 750 in the first case. After that each object is measured
      // from the one before, which also proves that the plan runs from low to high.
      float below = c.distMax * c.speed * 3;
      for (const CL_Spawn& s : plan) {
        EXPECT_GE(s.height - below, c.distMin - 1e-3f);
        EXPECT_LE(s.height - below, c.distMax + 1e-3f);
        below = s.height;
      }
    }
  }
}

TEST(CLSpawn, TheFirstObjectLiesAGapAboveTheStart) {
  engine::RandomSource random(7);
  const auto plan = CLSpawnPlan(Level(5, 2, 1), 150, 250, random);
  ASSERT_FALSE(plan.empty());
  EXPECT_GE(plan.front().height, 250 * 1 * 3 + 150);
  EXPECT_LE(plan.front().height, 250 * 1 * 3 + 250);
  EXPECT_FLOAT_EQ(CLSpawnStart(Level(5, 2, 2.5f), 200), 1500);
}

TEST(CLSpawn, NothingToSpawnGivesAnEmptyRoad) {
  engine::RandomSource random(3);
  EXPECT_TRUE(CLSpawnPlan(Level(0, 0, 1), 150, 250, random).empty());
}

TEST(CLSpawn, LanesAndOrdersAreFairDraws) {
  // Over many rounds both lanes and both kinds show up first, so no lane or kind is favoured by a fault.
  int left = 0, total = 0, obstacleFirst = 0, rounds = 400;
  // Fixed seeds make the result the same on each run, so the tolerances below cannot fail by
  // chance now and then.
  for (int seed = 1; seed <= rounds; ++seed) {
    engine::RandomSource random(seed);
    const auto plan = CLSpawnPlan(Level(5, 2, 1), 150, 250, random);
    for (const CL_Spawn& s : plan) left += s.left, ++total;
    obstacleFirst += plan.front().obstacle;
  }
  // 400 rounds of 21 objects are 8400 lane draws, whose share strays by about 0.005 for a fair
  // coin, so 0.05 is generous. The first kind has just 400 draws and strays by about 0.023, so its
  // margin of 0.07 is roughly three times that.
  EXPECT_NEAR(static_cast<double>(left) / total, 0.5, 0.05);
  EXPECT_NEAR(static_cast<double>(obstacleFirst) / rounds, 6.0 / 21.0, 0.07);  // 6 of the 21 objects
}

// A round played from a script: 'c' a caught coin, 'o' a caught obstacle, 'p' an object passing by.
struct RoundCase {
  const char* what;
  int goal, objects;
  const char* script;
  std::vector<int> counts;  // the count after each step
  int victoryAt;            // the step that starts the victory, -1: none
};

TEST(CLRound, CountsCatchesAndStartsTheVictoryOnce) {
  const RoundCase cases[] = {
      {"won at the fifth net coin", 5, 21, "ccocccc", {1, 2, 1, 2, 3, 4, 5}, 6},
      {"an obstacle at zero leaves zero", 5, 21, "oocoo", {0, 0, 1, 0, 0}, -1},
      {"missing everything wins when the last object passes", 2, 3, "ppp", {0, 0, 0}, 2},
      {"the goal's coin that is also the last object wins once", 2, 3, "pcc", {0, 1, 2}, 2},
      {"the last object an obstacle still wins", 5, 2, "co", {1, 0}, 1},
      {"after the win nothing starts it again", 1, 4, "ccpp", {1, 2, 2, 2}, 0},
  };
  for (const RoundCase& c : cases) {
    CL_Round round(c.goal, c.objects);
    int victoryAt = -1, victories = 0;
    std::vector<int> counts;
    // The script ends at its terminating zero. In the first case the obstacle at index 2 takes the
    // count from 2 back to 1, so the fifth net coin comes at index 6. Catch and Pass return true
    // on just the step that starts the victory.
    for (int i = 0; c.script[i]; ++i) {
      const char step = c.script[i];
      const bool starts = step == 'p' ? round.Pass() : round.Catch(step == 'o');
      if (starts) {
        ++victories;
        if (victoryAt < 0) victoryAt = i;
      }
      counts.push_back(round.aciertos());
    }
    EXPECT_EQ(counts, c.counts) << c.what;
    EXPECT_EQ(victoryAt, c.victoryAt) << c.what;
    EXPECT_LE(victories, 1) << c.what;
    EXPECT_EQ(round.won(), c.victoryAt >= 0) << c.what;
  }
}

TEST(CLRound, CountsTheObstaclesHit) {
  CL_Round round(5, 21);
  // Three obstacles and a coin use up four of the 21 objects, which leaves 17, and the coin takes
  // nothing off the obstacle count.
  for (char step : std::string("ocoo")) round.Catch(step == 'o');
  EXPECT_EQ(round.fallos(), 3);
  EXPECT_EQ(round.objectsLeft(), 17);
}

}  // namespace
}  // namespace cloudhop
