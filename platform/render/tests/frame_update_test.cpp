// What the renderer draws again between frames: nothing when nothing changed,
// only the changed regions otherwise, and always the same picture as a frame
// drawn from scratch.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/render/tests/render_test_util.h"

namespace engine {
namespace {

using testing::ColorNear;
using testing::HeadlessScene;
using testing::Quads;
using testing::SolidTexture;

constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kYellow = 0xFFFF00;

// A soft-edged disc: blending and linear filtering at every edge.
std::shared_ptr<Texture> Disc(int size, uint32_t rgb) {
  std::vector<uint8_t> px(size_t(size) * size * 4);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float dx = x - size / 2.0f + 0.5f, dy = y - size / 2.0f + 0.5f;
      float d = std::sqrt(dx * dx + dy * dy) / (size / 2.0f);
      uint8_t* p = &px[(size_t(y) * size + x) * 4];
      p[0] = uint8_t(rgb >> 16), p[1] = uint8_t(rgb >> 8), p[2] = uint8_t(rgb);
      p[3] = uint8_t(std::clamp(1.0f - d, 0.0f, 1.0f) * 255);
    }
  return Texture::FromRGBA(size, size, px.data());
}

int CountDifferent(const Pixels& a, const Pixels& b) {
  if (a.width != b.width || a.height != b.height) return -1;
  int n = 0;
  for (size_t i = 0; i < a.rgba.size(); i += 4)
    n += a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] || a.rgba[i + 2] != b.rgba[i + 2];
  return n;
}

// A few overlapping see-through sprites over an opaque ground, then one change
// per case; the frame drawn in regions must equal the same frame drawn whole.
TEST(FrameUpdateTest, RegionsDrawnAgainGiveTheWholeFramesPicture) {
  struct Case {
    std::string what;
    std::function<void(std::vector<SpriteRenderer*>&, HeadlessScene&)> change;
  };
  const std::vector<Case> cases = {
      {"a sprite moves over others",
       [](auto& s, auto&) {
         s[1]->transform().SetPosition({0.7f, 0.3f, 0});
       }},
      {"a sprite turns and fades",
       [](auto& s, auto&) {
         s[2]->transform().SetRotation(33);
         s[2]->color = Color(1, 1, 1, 0.4f);
       }},
      {"a sprite goes", [](auto& s, auto&) { s[0]->gameObject().SetActive(false); }},
      {"two sprites swap order without moving",
       [](auto& s, auto&) {
         s[0]->sortingOrder = 5;
         s[1]->sortingOrder = 4;
       }},
      {"far-apart sprites move",
       [](auto& s, auto&) {
         s[3]->transform().SetPosition({-2, 4, 0});
         s[4]->transform().SetPosition({2, -4.2f, 0});
       }},
      {"the background changes", [](auto&, auto& scene) { scene.camera->backgroundColor = Color::Hex(0x101010); }},
  };
  for (bool inTexture : {false, true})
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what + (inTexture ? ", frame kept in a texture" : ", frame kept in the back buffer"));
      HeadlessScene scene({.width = 270, .height = 480, .headless = true, .frameInTexture = inTexture});
      ASSERT_TRUE(scene.renderer->ok()) << scene.renderer->error();
      auto ground = SolidTexture(8, 8, kGreen);
      SpriteRenderer* field = scene.AddSprite(ground, {0, -3, 0});
      field->pixelsPerUnit = 8.0f / 4;  // 4 x 4 world units: the lower part of the screen
      field->sortingOrder = -1;
      std::vector<SpriteRenderer*> sprites;
      const Vec3 at[] = {{0, 0, 0}, {0.5f, 0.2f, 0}, {-0.4f, -0.3f, 0}, {-2, 3, 0}, {2, -3, 0}};
      for (int i = 0; i < 5; ++i) {
        sprites.push_back(scene.AddSprite(Disc(64, i % 2 ? kRed : kYellow), at[i]));
        sprites.back()->pixelsPerUnit = 40;
        sprites.back()->sortingOrder = i;
      }
      scene.Frame();
      scene.Frame();
      c.change(sprites, scene);
      Pixels part = scene.Frame();
      scene.renderer->RedrawNextFrame();
      Pixels whole = scene.Frame();
      EXPECT_EQ(CountDifferent(part, whole), 0);
    }
}

TEST(FrameUpdateTest, NothingIsDrawnAgainUntilSomethingChanges) {
  HeadlessScene scene;
  ASSERT_TRUE(scene.renderer->ok()) << scene.renderer->error();
  auto picture = SolidTexture(16, 16, kRed);
  SpriteRenderer* sprite = scene.AddSprite(picture);
  scene.Frame();
  const int64_t drawn = scene.renderer->framesRendered();
  for (int i = 0; i < 5; ++i) scene.Frame();
  EXPECT_EQ(scene.renderer->framesRendered(), drawn) << "a still scene";
  EXPECT_EQ(scene.renderer->framesUnchanged(), 5);
  EXPECT_TRUE(ColorNear(scene.renderer->CaptureLastFrame(), 270, 480, kRed)) << "the window keeps its picture";

  struct Change {
    std::string what;
    std::function<void()> apply;
  };
  const std::vector<Change> changes = {
      {"the sprite's tint", [&] { sprite->color = Color(1, 1, 1, 0.5f); }},
      {"its picture's pixels",
       [&] {
         std::vector<uint8_t> px(16 * 16 * 4, 255);
         picture->Update(px.data());
       }},
      {"a redraw asked for", [&] { scene.renderer->RedrawNextFrame(); }},
      {"the background", [&] { scene.camera->backgroundColor = Color::Hex(0x000000); }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    int64_t before = scene.renderer->framesRendered();
    c.apply();
    scene.Frame();
    EXPECT_EQ(scene.renderer->framesRendered(), before + 1);
    scene.Frame();
    EXPECT_EQ(scene.renderer->framesRendered(), before + 1) << "and then still again";
  }
  EXPECT_TRUE(ColorNear(scene.renderer->CaptureLastFrame(), 270, 480, 0x808080, 2)) << "white at half over black";
}

// What the renderer leaves out: everything under a full-screen opaque picture,
// and whatever is see-through or off screen. The picture stays the same.
TEST(FrameUpdateTest, HiddenTransparentAndOffScreenCommandsAreNotDrawn) {
  HeadlessScene scene;
  ASSERT_TRUE(scene.renderer->ok()) << scene.renderer->error();
  auto red = SolidTexture(4, 4, kRed);
  scene.AddSprite(red, {0, 0, 0})->sortingOrder = 0;                    // under the cover
  SpriteRenderer* cover = scene.AddSprite(SolidTexture(4, 4, kGreen));  // opaque, over the whole screen
  cover->pixelsPerUnit = 0.1f;
  cover->sortingOrder = 1;
  SpriteRenderer* clear = scene.AddSprite(red, {1, 1, 0});
  clear->color = Color(1, 1, 1, 0);
  clear->sortingOrder = 2;
  scene.AddSprite(red, {40, 0, 0})->sortingOrder = 3;  // far off to the right
  SpriteRenderer* top = scene.AddSprite(SolidTexture(4, 4, kYellow, 128), {0, 2, 0});
  top->sortingOrder = 4;
  Pixels frame = scene.Frame();
  EXPECT_EQ(scene.renderer->commandsDrawnLastFrame(), 2) << "the cover and the half-clear yellow";
  EXPECT_TRUE(ColorNear(frame, 270, 480, kGreen));
  EXPECT_TRUE(ColorNear(frame, 270, 480 - 192, 0x80FF00, 2)) << "yellow at half over green";

  cover->color = Color(1, 1, 1, 0.99f);  // no longer hides what is under it
  frame = scene.Frame();
  EXPECT_EQ(scene.renderer->commandsDrawnLastFrame(), 3);
  EXPECT_TRUE(ColorNear(frame, 270, 480, 0x03FD00, 2)) << "a trace of red under the cover";
}

// A road tiled over a meadow, both over the whole screen, as the lane-change
// game draws them: the meadow under the road is not drawn, unless the tiles
// leave a gap, where it shows.
TEST(FrameUpdateTest, AMeadowUnderATiledRoadIsDrawnOnlyWhereTheTilesLeaveAGap) {
  constexpr uint32_t kRoad = 0x606060;
  struct Case {
    std::string what;
    float gap;  // between the first two tiles
    int drawn;
    uint32_t inGap;
  };
  const std::vector<Case> cases = {{"tiles edge to edge", 0, 1, kRoad}, {"a gap between two tiles", 4, 2, kGreen}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HeadlessScene scene;
    ASSERT_TRUE(scene.renderer->ok()) << scene.renderer->error();
    DrawCommand meadow = Quads({{0, 0, 540, 960}}, SolidTexture(4, 4, kGreen));
    meadow.sortKey = UiSortKey(0, 0);
    std::vector<Rect> tiles;
    for (int k = 0; k < 4; ++k) tiles.push_back({0, -100 + k * 320.0f + (k > 0 ? c.gap : 0), 540, 320});
    DrawCommand road = Quads(tiles, SolidTexture(8, 8, kRoad));
    road.sortKey = UiSortKey(0, 1);
    scene.renderer->Submit(meadow);
    scene.renderer->Submit(road);
    Pixels frame = scene.Frame();
    EXPECT_EQ(scene.renderer->commandsDrawnLastFrame(), c.drawn);
    EXPECT_TRUE(ColorNear(frame, 270, 222, c.inGap));
    EXPECT_TRUE(ColorNear(frame, 270, 100, kRoad));
    EXPECT_TRUE(ColorNear(frame, 270, 900, kRoad));
  }
}

}  // namespace
}  // namespace engine
