/*
 * Checks how a picture is cut into jigsaw pieces: JoinEdges turns lists of yes/no choices into
 * edges that fit together, and CutPuzzle takes those edges and a picture and gives pieces, each
 * with its own pixels, origin, pivot and silhouette. The pictures are made up, either one flat
 * grey or colours that give each pixel's position, so a sampled pixel shows what was cut and how
 * it was shaded. Cells are counted from the bottom up while pixel rows run from the top down, so
 * the sampling code has to flip y.
 */
#include "platform/render/piece_cut.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/core/random.h"

namespace engine {
namespace {

// Each pixel says where it is: red = x, green = y (pictures up to 256 px).
Pixels Coordinates(int w, int h) {
  Pixels p{w, h, std::vector<uint8_t>(size_t(w) * size_t(h) * 4)};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* px = &p.rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
      px[0] = uint8_t(x), px[1] = uint8_t(y), px[2] = 100, px[3] = 255;
    }
  return p;
}

Pixels Flat(int w, int h, uint8_t grey) {
  Pixels p{w, h, std::vector<uint8_t>(size_t(w) * size_t(h) * 4, grey)};
  // The fill above put the grey into the alpha bytes as well; a piece's alpha can only stand for
  // its shape if the picture starts out fully opaque.
  for (size_t i = 3; i < p.rgba.size(); i += 4) p.rgba[i] = 255;
  return p;
}

// The piece's pixel at a point given in its cell's units (0..1 across the cell, v up).
uint32_t AtCell(const PuzzleCut& cut, const Piece& piece, int pictureHeight, float u, float v) {
  // Goes from cell units to picture pixels, then to the piece's own pixels by taking off its
  // origin. In a 120 px picture with 40 px cells, v = 0.75 in row 1 is 120 - 1.75 * 40 = 50 rows
  // from the top.
  float x = (float(piece.x) + u) * cut.cellWidth - float(piece.originX);
  float y = float(pictureHeight) - (float(piece.y) + v) * cut.cellHeight - float(piece.originY);
  // A point left of or above the piece's picture is negative here. A plain cast would turn -0.5
  // into 0 and read the first column instead of a point outside.
  return piece.picture.At(int(std::floor(x)), int(std::floor(y)));
}

// Pixels come back packed with red in the top byte and alpha in the lowest, so opaque grey 128
// reads as 0x808080FF.
uint8_t Alpha(uint32_t rgba) { return uint8_t(rgba & 0xFF); }

std::vector<bool> Coins(RandomSource& random, int count) {
  std::vector<bool> out;
  for (int i = 0; i < count; ++i) out.push_back(random.Range(0, 2) == 0);
  return out;
}

TEST(PieceEdgesTest, BorderEdgesAreStraightAndEveryInnerEdgeIsATabFacingABlank) {
  for (uint64_t seed : {1u, 2u, 3u}) {
    RandomSource random(seed);
    const int n = 3;
    // Both calls draw from the same generator and C++ leaves their order open, so the checks have
    // to hold whichever list is drawn first.
    auto edges = JoinEdges(n, Coins(random, n * n), Coins(random, n * n));
    ASSERT_EQ(edges.size(), 9u);
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        const PieceEdges& e = edges[size_t(y * n + x)];
        int straight = (e.left == EdgeShape::Straight) + (e.right == EdgeShape::Straight) +
                       (e.top == EdgeShape::Straight) + (e.bottom == EdgeShape::Straight);
        // Adds one for each direction in which the cell touches the border: 2 for cell 0,0, 1 for
        // cell 1,0 and 0 for cell 1,1.
        int expected = (x == 0 || x == n - 1) + (y == 0 || y == n - 1);
        EXPECT_EQ(straight, expected) << "cell " << x << "," << y << " seed " << seed;
        auto fits = [](EdgeShape a, EdgeShape b) {
          return (a == EdgeShape::Tab && b == EdgeShape::Blank) || (a == EdgeShape::Blank && b == EdgeShape::Tab);
        };
        if (x < n - 1) {
          EXPECT_TRUE(fits(e.right, edges[size_t(y * n + x + 1)].left)) << x << "," << y;
        }
        // Rows go up, so the top of row y meets the bottom of row y + 1.
        if (y < n - 1) {
          EXPECT_TRUE(fits(e.top, edges[size_t((y + 1) * n + x)].bottom)) << x << "," << y;
        }
      }
  }
  EXPECT_TRUE(JoinEdges(3, std::vector<bool>(4), std::vector<bool>(9)).empty()) << "too few choices";
}

TEST(PieceCutTest, EachEdgeTakesItsShapeOnItsOwnSide) {
  struct Case {
    const char* what;
    PieceEdges edges;
    float u, v;  // a point of the cell, in cells
    bool opaque;
  };
  using E = EdgeShape;
  // Read from the default look, which the cuts below also use, so the sampled points follow the
  // knob if its offset changes.
  const float out = PieceLook{}.tabOffset;  // the knob's centre, this far past the edge
  const Case cases[] = {
      {"left tab reaches out", {.left = E::Tab}, -out, 0.5f, true},
      {"left blank bites in", {.left = E::Blank}, out, 0.5f, false},
      {"left straight", {}, -out, 0.5f, false},
      {"right tab reaches out", {.right = E::Tab}, 1 + out, 0.5f, true},
      {"right blank bites in", {.right = E::Blank}, 1 - out, 0.5f, false},
      {"top tab reaches up", {.top = E::Tab}, 0.5f, 1 + out, true},
      {"top blank bites down", {.top = E::Blank}, 0.5f, 1 - out, false},
      {"top straight keeps the cell", {}, 0.5f, 1 - out, true},
      {"bottom tab reaches down", {.bottom = E::Tab}, 0.5f, -out, true},
      {"bottom blank bites up", {.bottom = E::Blank}, 0.5f, out, false},
      {"a tab is a knob, not a bar", {.right = E::Tab}, 1 + out, 0.1f, false},
  };
  const Pixels picture = Flat(192, 192, 128);
  for (const Case& c : cases) {
    std::vector<PieceEdges> edges(9);
    // The neighbours keep straight edges that don't match the middle piece; each piece is cut from
    // its own edges alone.
    edges[4] = c.edges;  // the middle piece of 3 x 3
    PuzzleCut cut = CutPuzzle(picture, 3, edges);
    ASSERT_EQ(cut.pieces.size(), 9u);
    uint8_t a = Alpha(AtCell(cut, cut.pieces[4], 192, c.u, c.v));
    if (c.opaque)
      EXPECT_EQ(a, 255) << c.what;
    else
      EXPECT_EQ(a, 0) << c.what;
  }
}

// Laid out at their origins, the pieces cover the picture once: where two
// meet, their soft edges add up to one opaque pixel, with no gap or overlap.
// (Where four corners meet, and along the picture's own border, a pixel is
// only partly covered; those few pixels are left out.)
TEST(PieceCutTest, PiecesTileThePictureWithoutGapsOrOverlaps) {
  for (uint64_t seed : {7u, 8u}) {
    RandomSource random(seed);
    const int n = 4, side = 256, cell = side / n;
    PuzzleCut cut = CutPuzzle(Flat(side, side, 200), n, JoinEdges(n, Coins(random, n * n), Coins(random, n * n)));
    ASSERT_EQ(cut.pieces.size(), size_t(n * n));
    // Measures the distance to the nearest cell line on each axis. With 64 px cells, x = 62 and x
    // = 130 are both 2 away; a pixel is skipped only when both axes are under 3.
    auto nearCorner = [&](int x, int y) {
      auto off = [&](int c) { return std::min(c % cell, cell - c % cell); };
      return off(x) < 3 && off(y) < 3;
    };
    int wrong = 0;
    std::string first;
    for (int y = 2; y < side - 2; ++y)
      for (int x = 2; x < side - 2; ++x) {
        if (nearCorner(x, y)) continue;
        int sum = 0;
        // Every piece is asked about every pixel, so this relies on At giving alpha 0 outside a
        // piece's picture.
        for (const Piece& p : cut.pieces) sum += Alpha(p.picture.At(x - p.originX, y - p.originY));
        // Leaves room for rounding where two soft edges share a pixel, each stored as a whole
        // number from 0 to 255.
        if (std::abs(sum - 255) <= 2) continue;
        if (wrong++ == 0) first = std::to_string(x) + "," + std::to_string(y) + " sums to " + std::to_string(sum);
      }
    EXPECT_EQ(wrong, 0) << "pixels covered less or more than once, seed " << seed << "; first " << first;
  }
}

TEST(PieceCutTest, PiecesShowThePictureOneToOneAroundTheirCell) {
  const Pixels picture = Coordinates(120, 120);  // 3 x 3 cells of 40 px
  std::vector<bool> allTabs(9, true);
  PuzzleCut cut = CutPuzzle(picture, 3, JoinEdges(3, allTabs, allTabs));
  const Piece& middle = cut.pieces[4];  // tabs right and top, blanks left and bottom
  struct Case {
    const char* what;
    float u, v;
    int pictureX, pictureY;
  };
  const float out = PieceLook{}.tabOffset;
  // The tab points lie past the middle cell, which spans 40 to 80 on both axes: x = 84 is 4 px to
  // its right and y = 36 is 4 px above it. An exact match also means no shading reaches them.
  const Case cases[] = {
      {"the cell's centre", 0.5f, 0.5f, 60, 60},
      {"the right tab shows the right neighbour's picture", 1 + out, 0.5f, 84, 60},
      {"the top tab shows the one above", 0.5f, 1 + out, 60, 36},
  };
  for (const Case& c : cases) {
    uint32_t got = AtCell(cut, middle, 120, c.u, c.v);
    EXPECT_EQ(got, picture.At(c.pictureX, c.pictureY)) << c.what;
  }
  // Drawn at the pivot, the cell's centre sits on the transform.
  int px = int(middle.cellPivot.x * float(middle.picture.width));
  // The pivot is a fraction of the piece's picture measured from the bottom, hence the flip to get
  // a row.
  int py = int((1 - middle.cellPivot.y) * float(middle.picture.height));
  EXPECT_EQ(middle.picture.At(px, py), picture.At(60, 60));
}

TEST(PieceCutTest, TheRimIsLitFromTheTopLeftOutlinedAndCastsASoftSilhouette) {
  const PieceLook look;
  // With 100 px cells, 0.01 of a cell is one pixel, so the rim samples below sit 2 px inside the
  // edge.
  PuzzleCut cut = CutPuzzle(Flat(300, 300, 128), 3, std::vector<PieceEdges>(9), look);  // cells of 100 px
  const Piece& p = cut.pieces[4];
  auto red = [&](float u, float v) { return int(AtCell(cut, p, 300, u, v) >> 24); };
  const float rim = 0.02f;  // inside the bevel, past the outline
  EXPECT_EQ(red(0.5f, 0.5f), 128) << "the middle is the picture";
  EXPECT_GT(red(0.5f, 1 - rim), 136) << "the top rim faces the light";
  EXPECT_GT(red(rim, 0.5f), 136) << "so does the left";
  EXPECT_LT(red(0.5f, rim), 120) << "the bottom rim is in shade";
  EXPECT_LT(red(1 - rim, 0.5f), 120) << "and the right";
  const int outline = int(std::lround(look.outlineColor.r * 255));
  EXPECT_NEAR(red(0.5f, 1 - 0.005f), outline, 45) << "half a pixel inside the edge: the outline";

  // Samples the silhouette along the middle row of the picture, with u counted from the middle
  // cell's left edge; u = 0.5 is picture x = 150. The silhouette shares the piece's origin.
  auto shadow = [&](float u) {
    float x = (1 + u) * cut.cellWidth - float(p.originX);
    return Alpha(p.silhouette.At(int(x), int(150 - p.originY)));
  };
  EXPECT_EQ(shadow(0.5f), 255);
  EXPECT_EQ(shadow(1 + look.shadowBlur + 0.02f), 0) << "the blur ends";
  EXPECT_GT(shadow(1 + look.shadowBlur / 2), 0) << "and fades out past the edge";
  EXPECT_LT(shadow(1 + look.shadowBlur / 2), 128);
  EXPECT_EQ(Alpha(AtCell(cut, p, 300, 1 + look.shadowBlur / 2, 0.5f)), 0) << "where the piece itself has ended";
}

TEST(PieceCutTest, BadInputGivesNoPieces) {
  std::vector<PieceEdges> nine(9);
  EXPECT_TRUE(CutPuzzle(Pixels{}, 3, nine).pieces.empty()) << "no picture";
  EXPECT_TRUE(CutPuzzle(Flat(30, 30, 1), 0, {}).pieces.empty()) << "no cells";
  // Nine edges describe a 3 x 3 cut, while 2 x 2 needs four.
  EXPECT_TRUE(CutPuzzle(Flat(30, 30, 1), 2, nine).pieces.empty()) << "edges for another size";
  EXPECT_TRUE(CutPuzzle(Pixels{30, 30, {}}, 3, nine).pieces.empty()) << "pixels missing";
}

}  // namespace
}  // namespace engine
