// The level file, the grid sizes and the greyscale copy: pure rules.
#include <gtest/gtest.h>

#include <set>

#include "games/pairs_of_cards/pc_cell_resizer.h"
#include "games/pairs_of_cards/pc_greyscale.h"
#include "games/pairs_of_cards/pc_level_loader.h"
#include "platform/core/log.h"
#include "platform/resources/resources.h"

namespace cloudhop {
namespace {

using engine::Vec2;

constexpr const char* kHeader = "code,cards,minTime,showTime,rows,cols,unused,greyscale";

TEST(PC_LevelLoaderTest, ReadsEveryFieldInFileOrder) {
  // One text mixes the forms the parser must accept: CRLF and plain line ends, an empty line,
  // spaces around a number, an unused field holding a letter or nothing, and a last line without a
  // line end.
  const std::string text = std::string(kHeader) + "\r\n1,6,40,5,3,2,x,0\r\n\r\n2, 12 ,60,4,4,3,,1\n3,8,45,3,4,2,0,2";
  auto levels = PC_LevelLoader::ParseLevels(text, "test");
  ASSERT_EQ(levels.size(), 3u);
  EXPECT_EQ(levels[0].code_, "1");
  EXPECT_EQ(levels[0].cardAmount_, 6);
  EXPECT_EQ(levels[0].minTime_, 40);
  EXPECT_EQ(levels[0].showTime_, 5);
  EXPECT_EQ(levels[0].rows_, 3);
  EXPECT_EQ(levels[0].cols_, 2);
  EXPECT_FALSE(levels[0].BW_);
  EXPECT_EQ(levels[1].cardAmount_, 12) << "spaces around a number are allowed";
  EXPECT_TRUE(levels[1].BW_) << "\"1\" means greyscale";
  EXPECT_FALSE(levels[2].BW_) << "any other number is colour";
}

TEST(PC_LevelLoaderTest, UnplayableLinesAreSkippedWithAWarningNamingThem) {
  struct Case {
    const char* line;
    const char* why;
  };
  // Field numbers in the reasons count from zero, so "six" in the second place is field 1 and
  // "yes" in the last is field 7. The wording must match the logged warning exactly.
  const Case cases[] = {
      {"9,6,40,5,3,2,0", "fewer than eight fields"},
      {"9,six,40,5,3,2,0,0", "field 1 is not a whole number"},
      {"9,6,40,5s,3,2,0,0", "field 3 is not a whole number"},
      {"9,6,40,5,3,2,0,yes", "field 7 is not a whole number"},
      {"9,7,40,5,3,2,0,0", "the card count must be even and above zero"},
      {"9,0,40,5,3,2,0,0", "the card count must be even and above zero"},
      {"9,6,40,5,3,0,0,0", "the grid needs at least one column"},
  };
  for (const Case& c : cases) {
    // A fresh capture for each case, so the count of one warning below covers this line alone.
    engine::LogCapture log;
    const std::string text = std::string(kHeader) + "\n1,6,40,5,3,2,0,0\n" + c.line + "\n";
    auto levels = PC_LevelLoader::ParseLevels(text, "PC_Levels");
    EXPECT_EQ(levels.size(), 1u) << c.line;
    EXPECT_TRUE(log.ContainsPart("PC_Levels: line 3 skipped (" + std::string(c.why) + "): \"" + c.line + "\""))
        << c.line;
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1) << c.line;
  }
}

TEST(PC_LevelLoaderTest, AFileWithoutPlayableLinesStillGivesALevel) {
  // Nothing at all, a header alone, and a header with a level that is refused for its odd count of
  // 5 cards; each must end in the same six-card level.
  for (const char* text : {"", "code,cards\n", "code,cards\n1,5,0,0,0,0,0,0\n"}) {
    engine::LogCapture log;
    PC_LevelLoader loader({.LevelsFile = "PC_Levels", .levelsText = std::string(text)});
    ASSERT_EQ(loader.levels_.size(), 1u) << text;
    EXPECT_EQ(loader.levels_[0].cardAmount_, 6);
    EXPECT_GT(loader.levels_[0].showTime_, 0);
    EXPECT_TRUE(log.ContainsPart("no playable level")) << text;
  }
}

// The shipped levels: every line plays, from six cards shown long to fourteen
// shown briefly, some in greyscale, never more pairs than there are families.
TEST(PC_LevelLoaderTest, TheShippedLevelsAllPlayAndGrowHarder) {
  engine::LogCapture log;
  PC_LevelLoader loader;
  ASSERT_GE(loader.levels_.size(), 20u);
  // A refused line logs a warning, so none here means that every shipped line was kept.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
  const auto& levels = loader.levels_;
  EXPECT_EQ(levels.front().cardAmount_, 6);
  EXPECT_EQ(levels.back().cardAmount_, 14);
  EXPECT_GT(levels.front().showTime_, levels.back().showTime_);
  int grey = 0;
  for (size_t i = 0; i < levels.size(); ++i) {
    // Codes must run 1, 2, 3 in file order without a gap; the play test also waits for code won +
    // 1 after each victory.
    EXPECT_EQ(levels[i].code_, std::to_string(i + 1));
    EXPECT_LE(levels[i].cardAmount_, 2 * EnumCount(PC_Families{}));
    EXPECT_GT(levels[i].showTime_, 0);
    // Adds 1 for a greyscale level and 0 for a colour one; the two checks after the loop then
    // demand a mix of both.
    grey += levels[i].BW_;
  }
  EXPECT_GT(grey, 0);
  EXPECT_LT(grey, static_cast<int>(levels.size()));
}

// ---- grid sizes ----

struct SizeRow {
  int cards;
  // Values ending in 0 hold for aspects up to 0.46, those ending in 1 from 0.75 upwards; between
  // the two they are blended.
  float cell0, cell1, sx0, sx1, sy0, sy1, p0, p1;
};
constexpr SizeRow kTable[] = {
    {6, 125, 165, 15, 5, 15, 5, 65, 0},  {8, 115, 115, 5, 65, 5, 10, 0, 0},    {10, 85, 110, 10, 20, 10, 10, 20, 0},
    {12, 70, 120, 5, 20, 20, 20, 80, 0}, {14, 70, 100, 8, 10, 20, 10, 40, 40}, {16, 55, 100, 5, 10, 45, 10, 85, 55},
    {18, 70, 80, 5, 50, 5, 5, 0, 0},     {20, 55, 95, 5, 5, 30, 5, 40, 0},     {24, 55, 80, 5, 25, 15, 5, 30, 0},
};

// Cells are square, and p is stored negated as the y of the last pair, so the table can list it as
// a positive number.
PC_CellSizes Expected(float cell, float sx, float sy, float p) { return {{cell, cell}, {sx, sy}, {0, -p}}; }

TEST(PC_CellResizerTest, NarrowAndWideScreensTakeTheTableValuesExactly) {
  for (const SizeRow& r : kTable) {
    // 0.46 here and 0.75 below are the very ends of the blend, so the table values must be met
    // there and not only beyond them.
    for (float aspect : {0.3f, 0.45f, 0.46f})
      EXPECT_EQ(PC_CellResizer::ComputeCellSize(r.cards, aspect), Expected(r.cell0, r.sx0, r.sy0, r.p0))
          << r.cards << " cards at " << aspect;
    for (float aspect : {0.75f, 0.8f, 1.5f})
      EXPECT_EQ(PC_CellResizer::ComputeCellSize(r.cards, aspect), Expected(r.cell1, r.sx1, r.sy1, r.p1))
          << r.cards << " cards at " << aspect;
  }
}

TEST(PC_CellResizerTest, BetweenTheEndsTheValuesBlendAndTruncate) {
  // At 0.6, t = 0.14 / 0.29 = 0.4828: 6 cards' cell 125 + 0.4828 * 40 = 144.3.
  struct Case {
    int cards;
    PC_CellSizes sizes;
  };
  // Fractions are dropped, not rounded: 8 cards' sx is 5 + 0.4828 * 60 = 33.97 and gives 33. For 6
  // cards p is 65 - 0.4828 * 65 = 33.6, stored as -33, so the cut goes towards zero; rounding down
  // would give -34.
  const Case cases[] = {
      {6, Expected(144, 10, 10, 33)}, {8, Expected(115, 33, 7, 0)},  {10, Expected(97, 14, 10, 10)},
      {12, Expected(94, 12, 20, 41)}, {14, Expected(84, 8, 15, 40)}, {16, Expected(76, 7, 28, 70)},
      {18, Expected(74, 26, 5, 0)},   {20, Expected(74, 5, 17, 20)}, {24, Expected(67, 14, 10, 15)},
  };
  for (const Case& c : cases) EXPECT_EQ(PC_CellResizer::ComputeCellSize(c.cards, 0.6f), c.sizes) << c.cards << " cards";
}

// An unlisted count takes the next larger row (22 uses 24, 7 uses 8), a count above the last row
// uses that row, and zero or less gives default sizes.
TEST(PC_CellResizerTest, CountsMissingFromTheTableUseTheNextListedOne) {
  EXPECT_EQ(PC_CellResizer::ComputeCellSize(22, 0.6f), PC_CellResizer::ComputeCellSize(24, 0.6f));
  EXPECT_EQ(PC_CellResizer::ComputeCellSize(7, 0.4f), PC_CellResizer::ComputeCellSize(8, 0.4f));
  EXPECT_EQ(PC_CellResizer::ComputeCellSize(30, 0.8f), PC_CellResizer::ComputeCellSize(24, 0.8f));
  EXPECT_EQ(PC_CellResizer::ComputeCellSize(0, 0.6f), PC_CellSizes{});
  EXPECT_EQ(PC_CellResizer::ComputeCellSize(-4, 0.6f), PC_CellSizes{});
}

// ---- greyscale ----

TEST(PC_GreyscaleMaterialTest, MakesOneGreyCopyPerFaceKeepingAlpha) {
  // Two pixels side by side, four bytes each in the order red, green, blue, alpha, so the second
  // pixel starts at index 4.
  engine::Pixels colour{2, 1, {255, 0, 0, 255, 10, 200, 30, 128}};
  auto face = engine::Texture::FromPixels(colour, "face");
  PC_GreyscaleMaterial material;
  auto grey = material.Apply(face);
  ASSERT_NE(grey, nullptr);
  // Compares the pointers: a second call for the same face must return the same texture, not an
  // equal copy.
  EXPECT_EQ(material.Apply(face), grey) << "made once, then shared";
  engine::Pixels out = grey->ReadPixels();
  ASSERT_EQ(out.rgba.size(), colour.rgba.size());
  EXPECT_EQ(out.rgba[0], 76);  // 0.299 * 255
  EXPECT_EQ(out.rgba[0], out.rgba[1]);
  EXPECT_EQ(out.rgba[1], out.rgba[2]);
  EXPECT_EQ(out.rgba[3], 255);
  // The sum is 123.81, so grey values round to the nearest whole number, unlike the cell sizes
  // above, which are cut.
  EXPECT_EQ(out.rgba[4], 124);  // 0.299 * 10 + 0.587 * 200 + 0.114 * 30
  EXPECT_EQ(out.rgba[7], 128) << "alpha kept";
  // A missing face gives back null, so callers can pass one without checking first.
  EXPECT_EQ(material.Apply(nullptr), nullptr);
}

}  // namespace
}  // namespace cloudhop
