// The course of the game as tables: objectives per level, the level check
// over the board's counters, and the score label's steps.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "games/match3/match3_levels.h"
#include "games/match3/tests/board_test_util.h"

namespace cloudhop::match3 {
namespace {

using testing::TextBoard;

// With the default settings the count rises at levels 1 and 3 and then stays at three, as level 11
// shows. The last case separates the rule from the result: the rule gives 9, but only four
// different colours exist to fill it.
TEST(Match3Levels, ObjectivesPerLevelAreDifferentColoursOfFiftyBlocks) {
  struct Case {
    int lvlnum;
    CourseSettings settings;
    int count;       // by the rule
    int objectives;  // made: never more than the four colours
  };
  const Case cases[] = {
      {0, {}, 1, 1},
      {1, {}, 2, 2},
      {2, {}, 2, 2},
      {3, {}, 3, 3},
      {4, {}, 3, 3},
      {11, {}, 3, 3},
      // Other settings: one more every level, and a cap above the four colours.
      {2, {._addObjectiveEveryXLevels = 1}, 3, 3},
      {9, {._addObjectiveEveryXLevels = 1, ._maxObjectives = 9}, 9, 4},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ObjectiveCount(c.lvlnum, c.settings), c.count) << "level " << c.lvlnum;
    // The colours are drawn at random, so each case runs over 40 seeds; the number of objectives
    // must not depend on the seed.
    for (uint64_t seed = 1; seed <= 40; ++seed) {
      engine::RandomSource rng(seed);
      const std::vector<LevelObjective> made = MakeLevelObjectives(c.lvlnum, rng, c.settings);
      ASSERT_EQ(int(made.size()), c.objectives) << "level " << c.lvlnum << " seed " << seed;
      std::set<BlockType> colours;
      for (const LevelObjective& o : made) {
        EXPECT_EQ(o.objective, Objective::ColorRequirement);
        EXPECT_EQ(o.target, 50);
        colours.insert(o.colorType);
      }
      // The set drops duplicates, so equal sizes mean that no colour was drawn twice.
      EXPECT_EQ(colours.size(), made.size()) << "level " << c.lvlnum << " seed " << seed << ": colours repeat";
    }
  }
}

// Level 0 has a single objective, so front() is the whole draw. The seeds are fixed, which makes
// the outcome repeatable.
TEST(Match3Levels, EveryColourLeadsSomeLevelZero) {
  std::set<BlockType> first;
  for (uint64_t seed = 1; seed <= 200; ++seed) {
    engine::RandomSource rng(seed);
    first.insert(MakeLevelObjectives(0, rng).front().colorType);
  }
  EXPECT_EQ(first.size(), 4u) << "the draw reaches every colour of the pool";
}

// A target counts as reached at or above its value: 49 of 50 fails, while 50 and 73 pass. The
// objectives are joined by "and", so an empty list is met at once. The combo is passed beside the
// tally and not inside it.
TEST(Match3Levels, LevelCheckNeedsEveryObjectiveAtItsTarget) {
  const LevelObjective red{Objective::ColorRequirement, 50, BlockType::Red};
  const LevelObjective blue{Objective::ColorRequirement, 50, BlockType::Blue};
  // Combo and score objectives carry Red just to fill the field; their cases are met with no red
  // block destroyed.
  const LevelObjective combo{Objective::ComboRequirement, 4, BlockType::Red};
  const LevelObjective score{Objective::ScoreRequirement, 1000, BlockType::Red};
  struct Case {
    const char* what;
    std::vector<LevelObjective> objectives;
    Tally tally;
    int combo;
    bool met;
  };
  const Case cases[] = {
      {"nothing asked", {}, {}, 0, true},
      {"one colour short", {red}, {.destroyedRed = 49}, 0, false},
      {"one colour reached", {red}, {.destroyedRed = 50}, 0, true},
      {"passed", {red}, {.destroyedRed = 73}, 0, true},
      {"other colours do not help",
       {red},
       {.destroyedGreen = 90, .destroyedBlue = 90, .destroyedYellow = 90},
       0,
       false},
      {"two colours, one short", {red, blue}, {.destroyedRed = 60, .destroyedBlue = 12}, 0, false},
      {"two colours reached", {red, blue}, {.destroyedRed = 50, .destroyedBlue = 50}, 0, true},
      {"combo short", {combo}, {}, 3, false},
      {"combo reached", {combo}, {}, 4, true},
      {"score short", {score}, {.curScore = 999}, 0, false},
      {"score reached", {score}, {.curScore = 1000}, 0, true},
      {"mixed", {red, combo, score}, {.destroyedRed = 50, .curScore = 1200}, 5, true},
  };
  for (const Case& c : cases) EXPECT_EQ(ObjectivesMet(c.objectives, c.tally, c.combo), c.met) << c.what;
}

// The fill is the destroyed count over the target, held at 1: 10 of 50 gives 0.2, and 80 of 50
// gives 1 and not 1.6.
TEST(Match3Levels, PanelFillIsTheShareReached) {
  const LevelObjective green{Objective::ColorRequirement, 50, BlockType::Green};
  struct Case {
    int destroyed;
    float fill;
  };
  for (const Case c : {Case{0, 0}, Case{10, 0.2f}, Case{25, 0.5f}, Case{50, 1}, Case{80, 1}})
    EXPECT_FLOAT_EQ(ObjectiveFill(green, {.destroyedGreen = c.destroyed}, 0), c.fill) << c.destroyed;
  // A target of zero would divide by zero, so the expected answer is an empty panel even with 5
  // blocks destroyed.
  EXPECT_EQ(ObjectiveFill({Objective::ColorRequirement, 0, BlockType::Green}, {.destroyedGreen = 5}, 0), 0)
      << "no target, no fill";
}

// A row item fires across a block that is already being destroyed: the
// counters take it too, and that is what the level check reads.
TEST(Match3Levels, BlocksAlreadyBeingDestroyedCountTowardTheLevel) {
  // Row 1 holds the Horizontal item at column 0 and two blocks each of red, green and blue, so
  // clearing the row once gives 2 for each of these colours.
  TextBoard t({
      "R. G. B. Y. R. G.",
      "G- R. R. B. G. B.",
      "B. Y. G. R. B. Y.",
      "Y. G. B. G. Y. R.",
  });
  MatchBoard& b = *t.board;
  b.At(1, 2)->SetState(Block::State::Action);  // as if a line of its own were shrinking it
  b.At(1, 4)->SetState(Block::State::Action);
  b.TakeEvents();
  // The tally is read straight after this call with no board step between, so the counting has to
  // happen inside Destroy, and no falling block can add to it.
  b.Destroy(b.At(1, 0));  // the row item fires
  const Tally& n = b.tally();
  EXPECT_EQ(n.destroyedRed, 2) << "both red blocks of the row, one of them already in Action";
  EXPECT_EQ(n.destroyedGreen, 2) << "the item's own block and the green block in Action";
  EXPECT_EQ(n.destroyedBlue, 2);
  // The targets equal the exact counts of the row. If blocks in Action were skipped, red and green
  // would both stop at 1 and the level check would fail.
  const std::vector<LevelObjective> objectives = {{Objective::ColorRequirement, 2, BlockType::Red},
                                                  {Objective::ColorRequirement, 2, BlockType::Green}};
  EXPECT_TRUE(ObjectivesMet(objectives, n, b.combo()));
}

// Each step is worked out from the starting score and not from the last shown number. For 0 to 330
// a step is 13.2, so the third shows 39.6 rounded to 40, where adding up rounded steps of 13 would
// give 39.
TEST(Match3Levels, ScoreLabelCountsInTwentyFiveStepsToTheNewScore) {
  struct Case {
    int pre, cur;
    std::vector<int> firstSteps;  // the first five shown
  };
  const Case cases[] = {
      {0, 100, {4, 8, 12, 16, 20}},
      {0, 330, {13, 26, 40, 53, 66}},       // 13.2, 26.4, 39.6, 52.8, 66
      {500, 0, {480, 460, 440, 420, 400}},  // a new level counts down
      {0, 10, {0, 1, 1, 2, 2}},             // 0.4, 0.8, 1.2, 1.6, 2
      {7, 7, {7, 7, 7, 7, 7}},
  };
  for (const Case& c : cases) {
    const std::vector<int> steps = ScoreSteps(c.pre, c.cur);
    // This has to stop the test on a wrong size, because the next line reads the first five
    // entries and back() needs at least one.
    ASSERT_EQ(steps.size(), 25u) << c.pre << " -> " << c.cur;
    EXPECT_EQ(std::vector<int>(steps.begin(), steps.begin() + 5), c.firstSteps) << c.pre << " -> " << c.cur;
    EXPECT_EQ(steps.back(), c.cur) << c.pre << " -> " << c.cur;
    // The numbers may stand still but must not turn back: up or level for a rising score, down or
    // level for a falling one. Equal scores take the first branch.
    for (size_t i = 1; i < steps.size(); ++i)
      EXPECT_EQ(c.cur >= c.pre ? steps[i] >= steps[i - 1] : steps[i] <= steps[i - 1], true)
          << c.pre << " -> " << c.cur << " step " << i;
  }
}

// The shown value is pre + (cur - pre) * k, with a half going to the even neighbour: 2.5 shows 2,
// while 3.5 shows 4. Rounding halves up would give 3 for the first case and 5 for 4.5. The factors
// 0.5 and 0.25 are exact in binary, so these products are true halves and not values slightly to
// one side.
TEST(Match3Levels, ScoreLabelRoundsHalvesToEven) {
  struct Case {
    int pre, cur;
    double k;
    int shown;
  };
  const Case cases[] = {
      {0, 5, 0.5, 2},      // 2.5
      {0, 7, 0.5, 4},      // 3.5
      {0, 9, 0.5, 4},      // 4.5
      {10, 0, 0.25, 8},    // 7.5
      {0, -5, 0.5, -2},    // -2.5
      {0, 3, 0.5, 2},      // 1.5
      {0, 100, 1.6, 100},  // k is held at 1
  };
  for (const Case& c : cases)
    EXPECT_EQ(ScoreLabelValue(c.pre, c.cur, c.k), c.shown) << c.pre << " " << c.cur << " " << c.k;
}

}  // namespace
}  // namespace cloudhop::match3
