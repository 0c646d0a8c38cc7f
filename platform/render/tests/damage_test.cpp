// The bookkeeping of partial redraws: how changed regions are joined, what a
// command covers, and which commands differ between two frames.
#include "platform/render/damage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/tests/render_test_util.h"

namespace engine {
namespace {

using testing::Quads;
using testing::SolidTexture;

bool Same(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

// Comparing rectangles as text makes a failed check print both lists, and it makes the order of
// the list count.
std::string Text(const std::vector<SDL_Rect>& rects) {
  std::string s;
  for (const SDL_Rect& r : rects)
    s += "{" + std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" + std::to_string(r.h) +
         "} ";
  return s;
}

// Overlaps would be counted twice, but the test using this also checks that the regions do not
// intersect.
int64_t Area(const std::vector<SDL_Rect>& rects) {
  int64_t a = 0;
  for (const SDL_Rect& r : rects) a += int64_t(r.w) * r.h;
  return a;
}

// Whatever the input, the regions must stay within kMostRegions, cover little area, not overlap,
// and hold each non-empty added rectangle whole.
TEST(AddRegionTest, RegionsStayApartFewAndSmall) {
  struct Case {
    std::string what;
    std::vector<SDL_Rect> added;
    std::vector<SDL_Rect> expected;  // empty: only the general checks
    int64_t mostArea;
  };
  std::vector<SDL_Rect> rowOfNine;  // 10 x 10 squares 100 apart, two of them 5 apart
  for (int i = 0; i < 8; ++i) rowOfNine.push_back({i * 100, 0, 10, 10});
  // The square at 700 ends at 710, so this ninth one, at 715, has a gap of 5 where the others have
  // 90 or, from 725 on, nothing to the right.
  rowOfNine.push_back({715, 0, 10, 10});
  std::vector<SDL_Rect> scattered;  // 40 small squares over a 1080 x 1920 screen, in four clusters
  // i % 2 picks the left or right side and i % 4 / 2 the top or bottom; the remaining terms spread
  // the squares a little within each cluster.
  for (int i = 0; i < 40; ++i) scattered.push_back({(i % 2) * 900 + (i % 5) * 12, (i % 4 / 2) * 1700 + i * 3, 8, 8});
  // The bridge spans x 8 to 22 and touches both squares, so all three become one region 30 wide.
  // For the row of nine the limit is 800 + 250 - 100 = 950: seven lone squares and one joined 25 x
  // 10. The scattered squares may take up a twentieth of the screen, which fails if distant
  // clusters are joined.
  const std::vector<Case> cases = {
      {"two far apart stay apart", {{0, 0, 10, 10}, {500, 900, 10, 10}}, {{0, 0, 10, 10}, {500, 900, 10, 10}}, 200},
      {"overlapping ones join", {{0, 0, 10, 10}, {5, 5, 10, 10}}, {{0, 0, 15, 15}}, 225},
      {"a bridge joins all it overlaps", {{0, 0, 10, 10}, {20, 0, 10, 10}, {8, 0, 14, 5}}, {{0, 0, 30, 10}}, 300},
      {"empty ones are left out", {{0, 0, 0, 10}, {3, 3, 5, -1}}, {}, 0},
      {"past eight the nearest two join", rowOfNine, {}, 8 * 100 + 25 * 10 - 100},
      {"many small ones do not become the whole screen", scattered, {}, 1080 * 1920 / 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<SDL_Rect> regions;
    for (const SDL_Rect& r : c.added) AddRegion(regions, r);
    EXPECT_LE(regions.size(), kMostRegions);
    EXPECT_LE(Area(regions), c.mostArea) << Text(regions);
    for (size_t i = 0; i < regions.size(); ++i)
      for (size_t j = i + 1; j < regions.size(); ++j)
        EXPECT_FALSE(SDL_HasIntersection(&regions[i], &regions[j])) << Text(regions);
    for (const SDL_Rect& r : c.added) {
      if (r.w <= 0 || r.h <= 0) continue;
      bool inside = false;
      for (const SDL_Rect& g : regions) {
        SDL_Rect both;
        // The overlap equals r just when r lies wholly inside g. Being covered by several regions
        // together does not count.
        inside = inside || (SDL_IntersectRect(&g, &r, &both) && Same(both, r));
      }
      EXPECT_TRUE(inside) << "{" << r.x << "," << r.y << "} is redrawn: " << Text(regions);
    }
    if (!c.expected.empty()) {
      EXPECT_EQ(Text(regions), Text(c.expected));
    }
  }
  std::vector<SDL_Rect> row;
  for (const SDL_Rect& r : rowOfNine) AddRegion(row, r);
  bool joined = false;
  // Searches the whole list, so the place of the joined region in it is left free.
  for (const SDL_Rect& r : row) joined = joined || Same(r, {700, 0, 25, 10});
  EXPECT_TRUE(joined) << "the two squares 5 apart: " << Text(row);
}

TEST(CommandShapeTest, OpaqueQuadsFillingARectangleCoverIt) {
  auto opaque = SolidTexture(4, 4, 0x808080), seeThrough = SolidTexture(4, 4, 0x808080, 200);
  // The tiles meet exactly but at half pixels (-640.5 + 640 = -0.5), so a seam runs through a
  // pixel row. Judged one by one the tiles would leave that row uncovered; joined first, they
  // cover it.
  const std::vector<Rect> road = {{0, -640.5f, 1080, 640}, {0, -0.5f, 1080, 640}, {0, 639.5f, 1080, 640}};
  struct Case {
    std::string what;
    DrawCommand command;
    SDL_Rect cover;  // w 0: covers nothing
  };
  // Covers are rounded inwards to whole pixels: 10.5 to 110.5 gives 11 to 110, 99 wide, and the
  // road from -640.5 to 1279.5 gives -640 to 1279, 1919 high.
  std::vector<Case> cases = {
      {"one picture", Quads({{10.5f, 20, 100, 50}}, opaque), {11, 20, 99, 50}},
      {"a column of tiles", Quads(road, opaque), {0, -640, 1080, 1919}},
      {"two by two tiles",
       Quads({{0, 0, 50, 50}, {50, 0, 30, 50}, {0, 50, 50, 20}, {50, 50, 30, 20}}, opaque),
       {0, 0, 80, 70}},
      {"tiles overlapping", Quads({{0, 0, 60, 50}, {40, 0, 40, 50}}, opaque), {0, 0, 80, 50}},
      {"tiles with a gap between", Quads({{0, 0, 50, 50}, {51, 0, 29, 50}}, opaque), {}},
      {"two by two, a tile left out", Quads({{0, 0, 50, 50}, {50, 0, 30, 50}, {0, 50, 50, 20}}, opaque), {}},
      {"a see-through picture", Quads(road, seeThrough), {}},
      {"tiles faded", Quads(road, opaque, 0.98f), {}},
      {"plain colour", Quads({{0, 0, 30, 30}}, nullptr), {0, 0, 30, 30}},
  };
  DrawCommand turned = Quads({{0, 0, 100, 100}}, opaque);
  turned.vertices[0].position = {5, -5};
  cases.push_back({"a quad turned off the axes", turned, {}});
  DrawCommand doubled = Quads({{0, 0, 100, 100}}, opaque);
  doubled.vertices[3].position = doubled.vertices[0].position;  // two corners on one: a triangle
  // Triangle 0, 1, 3 now has two corners on one point and no area, so the other triangle fills
  // just half of the square.
  doubled.indices = {0, 1, 3, 1, 2, 3};
  cases.push_back({"two corners on one", doubled, {}});
  DrawCommand clipped = Quads(road, opaque);
  // The clip reaches down to 2100 but the tiles end at 1279, so the cover is 1279 - 100 = 1179
  // high.
  clipped.clip = SDL_Rect{100, 100, 200, 2000};
  cases.push_back({"clipped tiles cover inside the clip", clipped, {100, 100, 200, 1179}});
  DrawCommand shared = Quads(road, opaque);
  // The vertices still span the whole road, so a check that looked at them without following the
  // indices would wrongly report a cover.
  for (int& i : shared.indices) i = i % 4;  // every triangle over the first quad's corners
  cases.push_back({"triangles of another quad's corners", shared, {}});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CommandShape shape = ShapeOf(c.command);
    // A shape that covers nothing may hold any position, so it is replaced by an empty rectangle
    // before comparing.
    EXPECT_EQ(Text({shape.cover.w > 0 ? shape.cover : SDL_Rect{}}), Text({c.cover}));
    if (c.cover.w > 0) {
      EXPECT_TRUE(Covers(shape, c.cover));
      // One column further left must fail, which shows that the cover is not treated as larger
      // than it is.
      EXPECT_FALSE(Covers(shape, {c.cover.x - 1, c.cover.y, c.cover.w, c.cover.h}));
    }
  }
}

TEST(FrameDiffTest, OnlyCommandsInOneFrameAreRedrawn) {
  // At alpha 128 the order of overlapping squares shows in the picture, which matters for the swap
  // case.
  auto picture = SolidTexture(4, 4, 0xFF0000, 128);
  auto at = [&](float x, float y) { return Quads({{x, y, 10, 10}}, picture); };
  const SDL_Rect whole{0, 0, 540, 960};
  struct Case {
    std::string what;
    std::vector<DrawCommand> before, after;
    std::vector<SDL_Rect> expected;
  };
  // A changed square is redrawn with a pixel of margin on each side, cut to the screen: (100, 50)
  // gives {99, 49, 12, 12}, while (100, 0) loses its top margin and gives {99, 0, 12, 11}.
  // Commands are matched by content and not by index, so removing the first one does not redraw
  // those that shift down. Swapping two that overlap changes the picture though both frames hold
  // the same commands, and the whole screen is expected.
  const std::vector<Case> cases = {
      {"the same frame", {at(0, 0), at(100, 0), at(200, 0)}, {at(0, 0), at(100, 0), at(200, 0)}, {}},
      {"one in the middle moves",
       {at(0, 0), at(100, 0), at(200, 0)},
       {at(0, 0), at(100, 50), at(200, 0)},
       {{99, 0, 12, 11}, {99, 49, 12, 12}}},
      {"one added at the start", {at(0, 0), at(100, 0)}, {at(300, 300), at(0, 0), at(100, 0)}, {{299, 299, 12, 12}}},
      {"one gone at the end", {at(0, 0), at(100, 0)}, {at(0, 0)}, {{99, 0, 12, 11}}},
      {"one of two alike gone", {at(0, 0), at(0, 0), at(100, 0)}, {at(0, 0), at(100, 0)}, {{0, 0, 11, 11}}},
      {"two overlapping swap order", {at(0, 0), at(5, 5), at(100, 0)}, {at(5, 5), at(0, 0), at(100, 0)}, {whole}},
      {"one moves and the rest shift down",
       {at(0, 0), at(100, 0), at(200, 0), at(300, 0)},
       {at(100, 0), at(200, 0), at(300, 0), at(400, 400)},
       {{0, 0, 11, 11}, {399, 399, 12, 12}}},
      {"off screen changes redraw nothing", {at(0, 0), at(-100, 0)}, {at(0, 0), at(-200, 0)}, {}},
  };
  FrameDiff diff;  // one for every case: nothing carries over from one comparison to the next
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The text comparison also fixes the order of the regions, with the place a square left before
    // the place it moved to.
    EXPECT_EQ(Text(diff.Changed(c.before, c.after, whole)), Text(c.expected));
  }
}

}  // namespace
}  // namespace engine
