/*
 * Checks the vertex and index lists that the UI mesh builders append for partly filled,
 * nine-sliced and repeating images, with no renderer involved. The mesh tests start from an empty
 * UiMesh, let one builder add to it, then read positions, texture coordinates and area back.
 * Positions are y up, and a quad's vertices start at its bottom-left corner with the top-right one
 * at offset 2, so the tests can index vertices directly. The last test checks rectangle arithmetic
 * alone and builds no mesh.
 */
#include "platform/ui/mesh.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// True when p lies in at least one triangle. The cross products tell on which side of each edge p
// is, and a mix of signs means outside. Winding does not matter. A point on an edge gives a zero
// and counts as inside, so sample points have to stay off the border of a fill.
bool Covers(const UiMesh& mesh, Vec2 p) {
  auto side = [](Vec2 a, Vec2 b, Vec2 q) { return (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x); };
  // Adding 2 to i, rather than subtracting it from size(), keeps an empty index list from wrapping
  // the unsigned value round.
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    Vec2 a = mesh.vertices[mesh.indices[i]].position, b = mesh.vertices[mesh.indices[i + 1]].position,
         c = mesh.vertices[mesh.indices[i + 2]].position;
    float d1 = side(a, b, p), d2 = side(b, c, p), d3 = side(c, a, p);
    bool negative = d1 < 0 || d2 < 0 || d3<0, positive = d1> 0 || d2 > 0 || d3 > 0;
    if (!(negative && positive)) return true;
  }
  return false;
}

// The square is 100 x 100, so an amount of 0.25 gives 2500 for straight and full-circle fills. A
// sweep round a corner is not proportional: a quarter of 90 degrees is 22.5, and the triangle it
// cuts off has area 100 * 100 * tan(22.5) / 2 = 2071.07.
TEST(Mesh, FilledImagesCoverTheRightPart) {
  using M = FillMethod;
  struct Case {
    const char* name;
    FillSettings fill;
    float area;
    std::vector<Vec2> inside, outside;
  };
  const Case cases[] = {
      {"horizontal from the left", {M::Horizontal, 0, 0.3f, true}, 3000, {{10, 50}}, {{40, 50}}},
      {"horizontal from the right", {M::Horizontal, 1, 0.3f, true}, 3000, {{90, 50}}, {{60, 50}}},
      {"vertical from the bottom", {M::Vertical, 0, 0.25f, true}, 2500, {{50, 10}}, {{50, 30}}},
      {"vertical from the top", {M::Vertical, 1, 0.25f, true}, 2500, {{50, 90}}, {{50, 70}}},
      {"radial 360 from the bottom, clockwise", {M::Radial360, 0, 0.25f, true}, 2500, {{25, 25}}, {{75, 25}, {25, 75}}},
      {"radial 360 from the bottom, anticlockwise", {M::Radial360, 0, 0.25f, false}, 2500, {{75, 25}}, {{25, 25}}},
      {"radial 360 from the top, half", {M::Radial360, 2, 0.5f, true}, 5000, {{75, 50}}, {{25, 50}}},
      {"radial 360 full", {M::Radial360, 3, 1, true}, 10000, {{5, 5}, {95, 95}}, {}},
      {"radial 180 from the bottom, half", {M::Radial180, 0, 0.5f, true}, 5000, {{25, 50}}, {{75, 50}}},
      {"radial 180 from the left, half", {M::Radial180, 1, 0.5f, true}, 5000, {{50, 75}}, {{50, 25}}},
      {"radial 90 from the bottom left, clockwise", {M::Radial90, 0, 0.5f, true}, 5000, {{20, 80}}, {{80, 20}}},
      {"radial 90 from the bottom left, anticlockwise", {M::Radial90, 0, 0.5f, false}, 5000, {{80, 20}}, {{20, 80}}},
      {"radial 90 from the top right, a quarter", {M::Radial90, 2, 0.25f, true}, 2071.07f, {{95, 40}}, {{50, 50}}},
      {"empty", {M::Radial360, 0, 0, true}, 0, {}, {{50, 50}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UiMesh mesh;
    AddFilled(mesh, {0, 0, 100, 100}, {0, 0, 1, 1}, c.fill, Color::White());
    // The area fixes how much is filled and the sample points fix which part; turning a sweep the
    // other way round changes only the second.
    EXPECT_NEAR(MeshArea(mesh), c.area, 1);
    for (Vec2 p : c.inside) EXPECT_TRUE(Covers(mesh, p)) << "(" << p.x << ", " << p.y << ") should be filled";
    for (Vec2 p : c.outside) EXPECT_FALSE(Covers(mesh, p)) << "(" << p.x << ", " << p.y << ") should be empty";
    for (const UiVertex& v : mesh.vertices) {
      EXPECT_NEAR(v.uv.x, v.position.x / 100, 1e-4f) << "texture follows the position";
      EXPECT_NEAR(v.uv.y, v.position.y / 100, 1e-4f);
    }
  }
}

TEST(Mesh, NineSliceKeepsCornersAndShrinksThemToFit) {
  UiMesh mesh;
  AddSliced(mesh, {0, 0, 200, 100}, {0, 0, 1, 1}, {20, 20, 20, 20}, {0.25f, 0.25f, 0.25f, 0.25f}, true, Color::White());
  EXPECT_EQ(mesh.vertices.size(), 36u) << "nine quads";
  EXPECT_NEAR(MeshArea(mesh), 20000, 0.1f);
  // The bottom-left corner quad keeps its 20 x 20 size and its quarter of the picture.
  EXPECT_EQ(mesh.vertices[2].position, Vec2(20, 20));
  EXPECT_EQ(mesh.vertices[2].uv, Vec2(0.25f, 0.25f));
  // The centre stretches: its top-right corner sits 20 in from the rectangle's.
  EXPECT_EQ(mesh.vertices[4 * 4 + 2].position, Vec2(180, 80));

  UiMesh hollow;
  AddSliced(hollow, {0, 0, 200, 100}, {0, 0, 1, 1}, {20, 20, 20, 20}, {0.25f, 0.25f, 0.25f, 0.25f}, false,
            Color::White());
  // The centre left out is (200 - 2 * 20) x (100 - 2 * 20).
  EXPECT_NEAR(MeshArea(hollow), 20000 - 160 * 60, 0.1f) << "no centre";

  // Two borders of 20 need 40 but the side is 30, so each shrinks by 30 / 40 to 15 and the corners
  // meet in the middle.
  UiMesh small;
  AddSliced(small, {0, 0, 30, 30}, {0, 0, 1, 1}, {20, 20, 20, 20}, {0.25f, 0.25f, 0.25f, 0.25f}, true, Color::White());
  EXPECT_EQ(small.vertices[2].position, Vec2(15, 15)) << "borders wider than the rectangle shrink to fit";
  EXPECT_NEAR(MeshArea(small), 900, 0.1f);
}

TEST(Mesh, TextureWindowsRepeatOutsideTheirPicture) {
  struct Piece {
    float x0, x1, u0, u1;
  };
  struct Case {
    const char* name;
    Rect uv;
    std::vector<Piece> pieces;
  };
  const Case cases[] = {
      {"a window inside the picture", {0.25f, 0, 0.5f, 1}, {{0, 100, 0.25f, 0.75f}}},
      {"a window across the right edge", {0.5f, 0, 1, 1}, {{0, 50, 0.5f, 1}, {50, 100, 0, 0.5f}}},
      {"three repeats", {0, 0, 3, 1}, {{0, 100.0f / 3, 0, 1}, {100.0f / 3, 200.0f / 3, 0, 1}, {200.0f / 3, 100, 0, 1}}},
      {"scrolled one whole repeat", {1, 0, 1, 1}, {{0, 100, 0, 1}}},
      {"scrolled to the left", {-0.25f, 0, 1, 1}, {{0, 25, 0.75f, 1}, {25, 100, 0, 0.75f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UiMesh mesh;
    AddWrappedQuad(mesh, {0, 0, 100, 50}, c.uv, Color::White());
    // Stops the case here on a wrong count, since the loop below indexes four vertices for each
    // expected piece.
    ASSERT_EQ(mesh.vertices.size(), c.pieces.size() * 4);
    for (size_t i = 0; i < c.pieces.size(); ++i) {
      const UiVertex& bl = mesh.vertices[i * 4];
      const UiVertex& tr = mesh.vertices[i * 4 + 2];
      EXPECT_NEAR(bl.position.x, c.pieces[i].x0, 1e-3f) << "piece " << i;
      EXPECT_NEAR(tr.position.x, c.pieces[i].x1, 1e-3f);
      EXPECT_NEAR(bl.uv.x, c.pieces[i].u0, 1e-4f);
      EXPECT_NEAR(tr.uv.x, c.pieces[i].u1, 1e-4f);
    }
  }
}

// The pivot shares out the space left over. Aspect 1 in 200 x 100 gives 100 x 100 with 100 spare
// across, and 0.5 of that puts x at 50. Aspect 4 is limited by the width instead: the height is
// 200 / 4 = 50, and half of the spare 50 puts y at 25.
TEST(Mesh, FitAspectPlacesByThePivot) {
  EXPECT_EQ(FitAspect({0, 0, 200, 100}, 1, {0.5f, 0.5f}), (Rect{50, 0, 100, 100}));
  EXPECT_EQ(FitAspect({0, 0, 200, 100}, 1, {0, 0}), (Rect{0, 0, 100, 100}));
  EXPECT_EQ(FitAspect({0, 0, 200, 100}, 4, {0.5f, 0.5f}), (Rect{0, 25, 200, 50}));
}

}  // namespace
}  // namespace engine
