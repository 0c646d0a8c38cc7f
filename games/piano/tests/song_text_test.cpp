/*
 * Checks the reading of song text in three steps: splitting it into entries, turning an entry into
 * a duration, and choosing a picture index for a duration. Tables of cases drive the first three
 * tests. The picture choice is random, so the last two tests go through `Drawn`, which gathers the
 * indices of many draws and compares the whole set.
 */
#include "games/piano/song_text.h"

#include <gtest/gtest.h>

#include <set>

namespace cloudhop {
namespace {

TEST(PianoSongText, EntriesAreTrimmedOfWhiteSpace) {
  struct Case {
    const char* name;
    const char* text;
    std::vector<std::string> entries;
  };
  const Case cases[] = {
      {"spaces around the commas", " C4 ,D4,  E4 ", {"C4", "D4", "E4"}},
      {"tabs and line ends of a file written line by line", "C4,\tD4,\r\nE4\r\n", {"C4", "D4", "E4"}},
      {"a name is kept whole inside", "Cs4, As5", {"Cs4", "As5"}},
      {"a trailing comma adds no entry", "4, 4, 2,\n", {"4", "4", "2"}},
      {"an empty file", "", {}},
      {"white space only", " \n\t ", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitSongEntries(c.text), c.entries) << c.name;
}

TEST(PianoSongText, DurationsAreWholeNumbersOrFractions) {
  struct Case {
    const char* entry;
    // Empty means the entry must be refused, which is not the same as a duration of zero.
    std::optional<float> value;
  };
  const Case cases[] = {
      {"4", 4.0f},       {" 8 ", 8.0f}, {"16", 16.0f}, {"3/2", 1.5f}, {" 3 / 2 ", 1.5f},
      {"8/3", 8.0f / 3}, {"1", 1.0f},   {"x", {}},     {"", {}},      {"3/0", {}},
      {"4.5", {}},       {"4/", {}},    {"/2", {}},    {"1/2/3", {}}, {"4q", {}},
  };
  for (const Case& c : cases) {
    std::optional<float> got = ParseDuration(c.entry);
    ASSERT_EQ(got.has_value(), c.value.has_value()) << "\"" << c.entry << "\"";
    // The assertion above leaves the test on a mismatch, so a value in `got` means `c.value` can
    // be read too.
    if (got) {
      EXPECT_FLOAT_EQ(*got, *c.value) << "\"" << c.entry << "\"";
    }
  }
}

// Every index `DurationSpriteIndex` gives for `d` over many draws.
std::set<int> Drawn(float d, int pictures) {
  // The fixed seed repeats the same draws on every run; 400 is far more than the widest range
  // expected here, five indices.
  engine::RandomSource random(7);
  std::set<int> seen;
  for (int i = 0; i < 400; ++i) seen.insert(DurationSpriteIndex(d, pictures, random));
  return seen;
}

TEST(PianoSongText, DurationPicksItsPictureRange) {
  struct Case {
    const char* name;
    float d;
    std::set<int> indices;  // all of them, each drawn at some point
  };
  const Case cases[] = {
      {"half: 2", 2, {1, 2, 3, 4}},
      {"between half and quarter: 3 is the last picture", 3, {17}},
      {"8/3 too", 8.0f / 3, {17}},
      {"quarter: 4", 4, {5, 6, 7, 8}},
      {"eighth: 8", 8, {9, 10, 11, 12}},
      {"between eighth and sixteenth: 6", 6, {9, 10, 11, 12}},
      {"sixteenth: 16", 16, {13, 14, 15, 16, 17}},
      {"longer than a half: 3/2", 1.5f, {0}},
      {"whole: 1", 1, {0}},
      {"not a duration: 0", 0, {0}},
  };
  for (const Case& c : cases) EXPECT_EQ(Drawn(c.d, 18), c.indices) << c.name;
}

// Here the usual ranges run past the end. With 3 pictures the last index is 2, so the halves' 1 to
// 4 shrink to 1 and 2.
TEST(PianoSongText, FewPicturesStayInRange) {
  EXPECT_EQ(Drawn(16, 14), std::set<int>{13}) << "14 pictures: the sixteenths have only the last";
  EXPECT_EQ(Drawn(16, 10), std::set<int>{9}) << "fewer than the ranges need: the last picture";
  EXPECT_EQ(Drawn(8, 10), std::set<int>{9}) << "eighths past the end fall on the last picture";
  EXPECT_EQ(Drawn(2, 3), (std::set<int>{1, 2})) << "halves above the last picture fall on it";
  EXPECT_EQ(Drawn(4, 0), std::set<int>{-1}) << "no pictures at all";
}

}  // namespace
}  // namespace cloudhop
