// The rules without the engine: the level file, the clue counting, the bar.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "games/find_in_image/find_in_image_rules.h"
#include "platform/core/random.h"

namespace cloudhop {
namespace {

using engine::Vec2;

// The bounds for the spots in the level files and for the clue windows below.
constexpr Vec2 kPicture{1000, 400};

// A refused line costs its own spot and one warning, while the good lines around it are kept. A
// file without its final line feed is the exception: it gives no spots at all and a single
// warning.
TEST(FindInImageRulesTest, LevelFilesKeepTheirSpotsAndRefuseWhatIsBroken) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<Vec2> spots;
    // Counts refused lines, so two bad lines in a file expect 2.
    int warnings;
  };
  const std::vector<Case> cases = {
      {"plain", "[\n[10,20],\n[30.5,40]\n]\n", {{10, 20}, {30.5f, 40}}, 0},
      {"a trailing comma on every line", "[\n[10,20],\n[30.5,40],\n]\n", {{10, 20}, {30.5f, 40}}, 0},
      {"windows line ends", "[\r\n[10,20],\r\n[30.5,40]\r\n]\r\n", {{10, 20}, {30.5f, 40}}, 0},
      {"blanks inside the brackets", "[\n[ 10 , 20 ]\n]\n", {{10, 20}}, 0},
      {"the picture's corners", "[\n[0,0],\n[1000,400]\n]\n", {{0, 0}, {1000, 400}}, 0},
      {"no final line feed", "[\n[10,20],\n[30,40]\n]", {}, 1},
      {"no final line feed after windows ends", "[\r\n[10,20]\r\n]\r", {}, 1},
      {"empty", "", {}, 1},
      {"only the brackets", "[\n]\n", {}, 0},
      {"right of the picture", "[\n[1001,20],\n[5,5]\n]\n", {{5, 5}}, 1},
      {"above the picture", "[\n[10,-1],\n[5,5]\n]\n", {{5, 5}}, 1},
      {"below the picture", "[\n[10,400.5]\n]\n", {}, 1},
      {"indented", "[\n  [10,20]\n]\n", {}, 1},
      {"not numbers", "[\n[a,b],\n[1e,2]\n]\n", {}, 2},
      {"one number, three numbers", "[\n[10],\n[1,2,3]\n]\n", {}, 2},
      {"no closing bracket", "[\n[10,20\n]\n", {}, 1},
      {"not finite", "[\n[nan,2],\n[inf,2]\n]\n", {}, 2},
      {"an empty line among spots", "[\n[1,2],\n\n[3,4]\n]\n", {{1, 2}, {3, 4}}, 1},
  };
  for (const Case& c : cases) {
    const FindInImageParse parsed = ParseFindInImageLevel(c.text, "level", kPicture);
    // Stops at a wrong count, since the loop below indexes both lists by the expected length.
    ASSERT_EQ(parsed.level.levelClues.size(), c.spots.size()) << c.what;
    for (size_t i = 0; i < c.spots.size(); ++i) {
      EXPECT_FLOAT_EQ(parsed.level.levelClues[i].x, c.spots[i].x) << c.what << " spot " << i;
      EXPECT_FLOAT_EQ(parsed.level.levelClues[i].y, c.spots[i].y) << c.what << " spot " << i;
    }
    EXPECT_EQ(static_cast<int>(parsed.warnings.size()), c.warnings) << c.what;
  }
}

TEST(FindInImageRulesTest, WarningsNameTheFileAndLine) {
  const FindInImageParse parsed =
      ParseFindInImageLevel("[\n[1,2],\n[2000,2]\n]\n", "FindInImage_Levels/level_03", kPicture);
  ASSERT_EQ(parsed.warnings.size(), 1u);
  EXPECT_NE(parsed.warnings[0].find("FindInImage_Levels/level_03 line 3"), std::string::npos) << parsed.warnings[0];
  // With an empty size there is nothing to compare against, so even 5000 is accepted without a
  // warning.
  EXPECT_TRUE(ParseFindInImageLevel("[\n[5000,5000]\n]\n", "x", {}).warnings.empty()) << "no size, no bounds";
}

// Copies of the returned function share one source through the pointer, so they continue a single
// sequence and do not each start it again.
FindInImageRange Seeded(uint64_t seed) {
  auto source = std::make_shared<engine::RandomSource>(seed);
  return [source](int lo, int hi) { return source->Range(lo, hi); };
}

// Finds the first clue in the bar each time, as a child would, and records what each find brought.
struct Played {
  // The ids in the bar right after the start, before any find.
  std::vector<int> startClues;
  std::vector<int> newClues;  // per find: 1 when a clue came, else 0
  std::vector<bool> won;      // per find
  std::set<int> shown;        // every clue id that appeared
};
// Plays to the end with input on. The loop has two ways out, because a level with fewer than ten
// spots empties its bar without ever being won.
Played PlayRound(int spots, uint64_t seed) {
  FindInImageRound round;
  const FindInImageRange range = Seeded(seed);
  Played p;
  p.startClues = round.Start(spots, range);
  p.shown.insert(p.startClues.begin(), p.startClues.end());
  while (!round.cluesList.empty() && !round.Won()) {
    const FindInImageRound::Found f = round.ObjectFound(round.cluesList.front(), true, range);
    EXPECT_TRUE(f.found);
    // The clue found is the front one, so its slot must be 0.
    EXPECT_EQ(f.slot, 0);
    p.newClues.push_back(f.newClue ? 1 : 0);
    p.won.push_back(f.won);
    if (f.newClue) {
      // Inserting an id that is already in the set reports false, which is how a repeated clue
      // shows up.
      EXPECT_TRUE(p.shown.insert(*f.newClue).second) << "clue " << *f.newClue << " came twice";
    }
  }
  return p;
}

TEST(FindInImageRulesTest, FourCluesAtStartOneAfterEachOfTheFirstSixFindsAndTheTenthWins) {
  // Four clues at the start and six more make ten, so the last four finds bring none.
  const std::vector<int> afterFinds = {1, 1, 1, 1, 1, 1, 0, 0, 0, 0};
  // Ten is the smallest level that can be won: there each spot becomes a clue once. Larger ones
  // leave some spots unused.
  for (int spots : {10, 12, 13, 40}) {
    for (uint64_t seed : {1u, 2u, 3u}) {
      const Played p = PlayRound(spots, seed);
      EXPECT_EQ(p.startClues.size(), 4u) << spots << " spots";
      EXPECT_EQ(p.newClues, afterFinds) << spots << " spots, seed " << seed;
      ASSERT_EQ(p.won.size(), 10u) << spots << " spots";
      // Together with the check on the last entry this pins the win to the tenth find.
      EXPECT_EQ(std::count(p.won.begin(), p.won.end(), true), 1) << "only the tenth find wins";
      EXPECT_TRUE(p.won.back());
      // Ten different ids, as a set drops repeats.
      EXPECT_EQ(p.shown.size(), 10u);
      for (int id : p.shown) EXPECT_TRUE(id >= 0 && id < spots) << id;
    }
  }
}

TEST(FindInImageRulesTest, SmallLevelsShowWhatTheyHaveAndCannotBeWon) {
  struct Case {
    int spots;
    size_t startClues;
    size_t finds;  // finds until the bar is empty
  };
  // Three spots cannot fill the four slots, so no clue comes at all. Nine fill the bar and allow
  // nine finds, one short of a win.
  for (const Case& c : {Case{0, 0, 0}, Case{3, 0, 0}, Case{4, 4, 4}, Case{5, 4, 5}, Case{9, 4, 9}}) {
    const Played p = PlayRound(c.spots, 5);
    EXPECT_EQ(p.startClues.size(), c.startClues) << c.spots << " spots";
    EXPECT_EQ(p.won.size(), c.finds) << c.spots << " spots";
    EXPECT_EQ(std::count(p.won.begin(), p.won.end(), true), 0) << c.spots << " spots";
  }
}

TEST(FindInImageRulesTest, OnlyAShownCluesSpotIsFoundAndOnlyWhileInputIsOn) {
  FindInImageRound round;
  const FindInImageRange range = Seeded(9);
  round.Start(12, range);
  // Ends at the first id without a clue. With four clues shown, that is id 4 at the latest.
  int hidden = 0;
  while (round.IsActive(hidden)) ++hidden;
  // The second clue in the bar, so a correct find must report slot 1 and not merely the default
  // first place.
  const int shown = round.cluesList[1];
  struct Tap {
    const char* what;
    int id;
    bool input;
    bool found;
  };
  // The order matters, as the taps share one round: the refusals come while the spot is still
  // open, and the last tap needs the find before it.
  const Tap taps[] = {
      {"a spot whose clue is not shown", hidden, true, false},
      {"a shown spot during the pan", shown, false, false},
      {"an id the level has not", 12, true, false},
      {"a negative id", -1, true, false},
      {"the shown spot", shown, true, true},
      {"the same spot again", shown, true, false},
  };
  for (const Tap& t : taps) {
    // Taken before the tap, so a refused tap is shown to leave both counters as they were.
    const int foundBefore = round._objectsFound, spawnedBefore = round.cluesSpawned;
    const FindInImageRound::Found f = round.ObjectFound(t.id, t.input, range);
    EXPECT_EQ(f.found, t.found) << t.what;
    EXPECT_EQ(round._objectsFound, foundBefore + (t.found ? 1 : 0)) << t.what;
    // The single find is among the first six, so it also brings a new clue.
    EXPECT_EQ(round.cluesSpawned, spawnedBefore + (t.found ? 1 : 0)) << t.what;
    if (t.found) {
      EXPECT_EQ(f.slot, 1) << t.what;
    }
  }
  // 4 - 1 + 1 = 4.
  EXPECT_EQ(round.cluesList.size(), 4u) << "the found clue left the bar and a new one came";
}

TEST(FindInImageRulesTest, CluesStartRightOfTheirSlotAndSlideIntoIt) {
  for (int n = 0; n < 4; ++n) {
    EXPECT_FLOAT_EQ(ClueSpawnPoint(n).x - ClueSlot(n).x, 102) << n;
    EXPECT_FLOAT_EQ(ClueSlot(n + 1).x - ClueSlot(n).x, kClueSpacing) << n;
  }
  struct Case {
    float dt;
    float x;  // from 0 towards 100
  };
  // Speed is twice the remaining way per second: 0.25 s covers 50 of 100 and 0.5 s arrives. A
  // longer step does not overshoot, and a negative one does not move back.
  for (const Case& c : {Case{0, 0}, Case{0.25f, 50}, Case{0.5f, 100}, Case{3, 100}, Case{-1, 0}}) {
    const Vec2 at = SlideTowards({0, 96}, {100, 96}, c.dt);
    EXPECT_FLOAT_EQ(at.x, c.x) << "dt " << c.dt;
    EXPECT_FLOAT_EQ(at.y, 96) << "dt " << c.dt;
  }
}

// The window is cut to the picture and rounded outwards to whole pixels. At x 10 it would run from
// -17 to 37 and becomes 0 with width 37; at 500.5 it runs from 473.5 to 527.5 and becomes 473 to
// 528, width 55.
TEST(FindInImageRulesTest, AClueDrawsThePartOfThePictureUnderItsMask) {
  struct Case {
    const char* what;
    Vec2 spot;
    ClueWindowPixels window;
  };
  // A 100-unit mask at scale 2 covers 25 pixels either side of the spot, and 2 more are kept.
  const Case cases[] = {
      {"inside", {500, 200}, {473, 173, 54, 54}},
      {"at the left edge", {10, 200}, {0, 173, 37, 54}},
      {"at the bottom-right corner", {1000, 400}, {973, 373, 27, 27}},
      {"between pixels", {500.5f, 200.5f}, {473, 173, 55, 55}},
  };
  for (const Case& c : cases) {
    // The last two arguments are the mask's size and the scale at which the clue shows the
    // picture.
    const ClueWindowPixels w = ClueWindow(c.spot, kPicture, {100, 100}, 2);
    EXPECT_EQ(w.x, c.window.x) << c.what;
    EXPECT_EQ(w.y, c.window.y) << c.what;
    EXPECT_EQ(w.width, c.window.width) << c.what;
    EXPECT_EQ(w.height, c.window.height) << c.what;
  }
}

TEST(FindInImageRulesTest, SpotsSitAtWholeCoordinatesWithYDownwards) {
  struct Case {
    Vec2 spot, placed;
  };
  // Fractions are cut off, not rounded: 12.9 gives 12 and 999.99 gives 999. The file counts y
  // downwards, so 30.2 becomes -30.
  for (const Case& c : {Case{{12.9f, 30.2f}, {12, -30}}, Case{{0, 0}, {0, 0}}, Case{{999.99f, 0.5f}, {999, 0}}}) {
    EXPECT_FLOAT_EQ(SpotPosition(c.spot).x, c.placed.x);
    EXPECT_FLOAT_EQ(SpotPosition(c.spot).y, c.placed.y);
  }
  // The container's height over the picture's: 1152 / 768 = 1.5. A height of 0 would divide by
  // zero, so it yields 1.
  EXPECT_FLOAT_EQ(ContainerScale(1152, 768), 1.5f);
  EXPECT_FLOAT_EQ(ContainerScale(1152, 0), 1) << "a missing picture keeps its size";
}

}  // namespace
}  // namespace cloudhop
