// Atlas pages: pieces never overlap, a full sheet says so, and a piece drawn
// from a page looks like the picture it came from, edges included.
#include "platform/render/atlas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/tests/render_test_util.h"

namespace engine {
namespace {

using testing::ColorNear;
using testing::HeadlessScene;

bool Overlap(const SDL_Rect& a, const SDL_Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

TEST(ShelfPackerTest, PiecesStayInsideAndApartUntilTheSheetIsFull) {
  struct Case {
    std::string what;
    std::vector<SDL_Point> sizes;
    int placed;  // how many fit on a 64 x 64 sheet
  };
  const std::vector<Case> cases = {
      {"same-height pieces share shelves", std::vector<SDL_Point>(16, {16, 16}), 16},
      {"one more than fits", std::vector<SDL_Point>(17, {16, 16}), 16},
      {"a short piece goes on the shelf it fits best", {{40, 30}, {40, 10}, {24, 10}, {24, 30}, {64, 24}, {10, 10}}, 5},
      {"too big or empty pieces are refused", {{65, 1}, {1, 65}, {0, 5}, {64, 64}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ShelfPacker packer(64, 64);
    std::vector<SDL_Rect> placed;
    for (SDL_Point size : c.sizes) {
      auto r = packer.Insert(size.x, size.y);
      if (!r) continue;
      EXPECT_EQ(r->w, size.x);
      EXPECT_EQ(r->h, size.y);
      EXPECT_TRUE(r->x >= 0 && r->y >= 0 && r->x + r->w <= 64 && r->y + r->h <= 64);
      for (const SDL_Rect& other : placed) EXPECT_FALSE(Overlap(*r, other));
      placed.push_back(*r);
    }
    EXPECT_EQ(static_cast<int>(placed.size()), c.placed);
  }
}

TEST(ShelfPackerTest, ClearingGivesTheWholeSheetBack) {
  ShelfPacker packer(32, 32);
  ASSERT_TRUE(packer.Insert(32, 32));
  EXPECT_FLOAT_EQ(packer.filled(), 1.0f);
  EXPECT_FALSE(packer.Insert(1, 1));
  packer.Clear();
  EXPECT_FLOAT_EQ(packer.filled(), 0.0f);
  EXPECT_TRUE(packer.Insert(32, 32));
}

Pixels Solid(int w, int h, uint32_t rgb) {
  Pixels p{w, h, std::vector<uint8_t>(size_t(w) * h * 4)};
  for (size_t i = 0; i < p.rgba.size(); i += 4) {
    p.rgba[i] = uint8_t(rgb >> 16), p.rgba[i + 1] = uint8_t(rgb >> 8), p.rgba[i + 2] = uint8_t(rgb);
    p.rgba[i + 3] = 255;
  }
  return p;
}

// A quad at (x, y) in game-area pixels showing `piece`, `scale` times its size.
DrawCommand QuadOf(const AtlasPiece& piece, float x, float y, float scale) {
  const float w = piece.pixels.w * scale, h = piece.pixels.h * scale;
  const Rect& uv = piece.uv;
  DrawCommand c;
  c.texture = piece.page;
  c.vertices = {{{x, y}, {uv.x, uv.y}, Color::White()},
                {{x + w, y}, {uv.x + uv.width, uv.y}, Color::White()},
                {{x + w, y + h}, {uv.x + uv.width, uv.y + uv.height}, Color::White()},
                {{x, y + h}, {uv.x, uv.y + uv.height}, Color::White()}};
  c.indices = {0, 1, 2, 0, 2, 3};
  return c;
}

// Neighbours of a different colour on the page, drawn enlarged (filtering
// reaches past each edge): every pixel of each quad keeps its own colour.
TEST(AtlasPageTest, PiecesDrawnEnlargedKeepTheirColourToTheEdge) {
  HeadlessScene scene;
  ASSERT_TRUE(scene.renderer->ok()) << scene.renderer->error();
  AtlasPage page(64, 2);
  const std::vector<uint32_t> colours = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00};
  std::vector<AtlasPiece> pieces;
  for (uint32_t c : colours) {
    auto piece = page.Add(Solid(10, 10, c));
    ASSERT_TRUE(piece);
    pieces.push_back(*piece);
  }
  EXPECT_FALSE(page.Add(Solid(70, 10, 0)));
  for (size_t i = 0; i < pieces.size(); ++i) scene.renderer->Submit(QuadOf(pieces[i], 20 + 100.0f * i, 20, 8));
  Pixels frame = scene.Frame();
  for (size_t i = 0; i < pieces.size(); ++i) {
    const int left = 20 + 100 * static_cast<int>(i), right = left + 79;
    for (SDL_Point p : {SDL_Point{left, 20}, {right, 20}, {left, 99}, {right, 99}, {left + 40, 60}})
      EXPECT_TRUE(ColorNear(frame, p.x, p.y, colours[i], 4)) << "piece " << i;
  }
}

// Adding a piece to a page already on screen does not draw the whole frame
// again; the new piece shows at once where it is drawn.
TEST(AtlasPageTest, AddingAPieceRedrawsOnlyWhereItIsDrawn) {
  HeadlessScene scene;
  ASSERT_TRUE(scene.renderer->ok()) << scene.renderer->error();
  AtlasPage page(64, 2);
  auto red = page.Add(Solid(8, 8, 0xFF0000));
  ASSERT_TRUE(red);
  scene.renderer->Submit(QuadOf(*red, 10, 10, 4));
  scene.Frame();
  auto green = page.Add(Solid(8, 8, 0x00FF00));
  ASSERT_TRUE(green);
  scene.renderer->Submit(QuadOf(*red, 10, 10, 4));
  scene.renderer->Submit(QuadOf(*green, 300, 300, 4));
  Pixels frame = scene.Frame();
  EXPECT_LT(scene.renderer->redrawnShareLastFrame(), 0.05f);
  EXPECT_TRUE(ColorNear(frame, 316, 316, 0x00FF00));
  EXPECT_TRUE(ColorNear(frame, 26, 26, 0xFF0000));
}

}  // namespace
}  // namespace engine
