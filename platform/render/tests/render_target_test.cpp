/*
 * Draws into offscreen render targets, first with plain draw commands, then through a camera, then
 * across two renderers, and judges the results by reading single pixels back. A HeadlessScene
 * supplies the renderer that does the drawing, and ColorNear compares the points. Target contents
 * build up from one draw to the next, so the order of draws, clears and reads within a test
 * matters.
 */
#include <gtest/gtest.h>

#include "platform/render/tests/render_test_util.h"

namespace engine {
namespace {

using testing::ColorNear;
using testing::HeadlessScene;
using testing::SolidTexture;

constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kWhite = 0xFFFFFF, kBackground = 0x204080;

// Corners are in target pixels, clockwise from the top-left when x0 < x1 and y0 < y1. The two
// triangles share the diagonal from corner 0 to corner 2. No texture is set, so the vertex colour
// alone decides the result.
DrawCommand Quad(float x0, float y0, float x1, float y1, uint32_t rgb, int64_t key = 0) {
  Color c = Color::Hex(rgb);
  DrawCommand d;
  d.vertices = {{{x0, y0}, {0, 0}, c}, {{x1, y0}, {1, 0}, c}, {{x1, y1}, {1, 1}, c}, {{x0, y1}, {0, 1}, c}};
  d.indices = {0, 1, 2, 0, 2, 3};
  d.sortKey = key;
  return d;
}

TEST(RenderTargetTest, DrawsInItsOwnPixelsTopRowFirst) {
  HeadlessScene scene;
  ASSERT_TRUE(scene.renderer->ok()) << scene.renderer->error();
  RenderTarget target(64, 32);
  EXPECT_EQ(target.texture()->width(), 64);
  EXPECT_TRUE(target.texture()->isRenderTarget());
  // Submitted out of order: the green band sorts above the red half.
  target.Draw({Quad(0, 0, 64, 4, kGreen, 1), Quad(0, 0, 32, 32, kRed, 0)});
  Pixels px = target.ReadPixels();
  ASSERT_EQ(px.width, 64);
  ASSERT_EQ(px.height, 32);
  EXPECT_TRUE(ColorNear(px, 10, 20, kRed));
  EXPECT_TRUE(ColorNear(px, 50, 20, kWhite)) << "cleared to white when made";
  EXPECT_TRUE(ColorNear(px, 10, 1, kGreen)) << "y runs down from the top row";
  EXPECT_TRUE(ColorNear(px, 50, 1, kGreen));
  target.Draw({Quad(40, 10, 64, 32, kGreen)});
  px = target.ReadPixels();
  EXPECT_TRUE(ColorNear(px, 10, 20, kRed)) << "drawing adds to what is there";
  EXPECT_TRUE(ColorNear(px, 50, 20, kGreen));
  target.Clear(Color::Black());
  EXPECT_TRUE(ColorNear(target.ReadPixels(), 10, 20, 0x000000));
}

// The painting set-up: a camera draws brush sprites on their own layer into
// the target without clearing, and the picture shows on the screen.
TEST(RenderTargetTest, CameraPaintsItsLayerIntoTheTargetThatTheScreenShows) {
  HeadlessScene scene;
  ASSERT_TRUE(scene.renderer->ok()) << scene.renderer->error();
  constexpr int kPaintLayer = 8;
  auto target = std::make_shared<RenderTarget>(100, 100);
  GameObject* paintCam = scene.engine.CreateObject("PaintCamera");
  // The main view is 540 / 96, about 5.6 units wide around x = 0, so at x = 50 neither camera's
  // subject falls in the other's view.
  paintCam->transform().SetPosition({50, 0, -10});  // away from the main view
  auto* cam = paintCam->AddComponent<Camera>();
  cam->targetTexture = target;
  // The size is half the view height, so 0.5 makes the view 1 unit high and 100 px stand for one
  // unit.
  cam->orthographicSize = 0.5f;  // 100 px target: 1 world unit across
  cam->cullingMask = 1u << kPaintLayer;
  cam->clearFlags = Camera::Clear::Nothing;
  scene.camera->cullingMask = ~(1u << kPaintLayer);
  EXPECT_EQ(Camera::main(), scene.camera) << "a camera with a target is not the screen's";
  EXPECT_EQ(cam->pixelSize(), Vec2(100, 100));

  // The offset from the camera is (-0.25, +0.25) units, which is 25 px left and up of (50, 50):
  // the brush centre lands on pixel (25, 25).
  auto* brush = scene.AddSprite(SolidTexture(10, 10, kRed), {49.75f, 0.25f, 0});  // upper left of the view
  brush->gameObject().SetLayer(kPaintLayer);
  scene.AddSprite(target->texture(), {0, 0, 0})->pixelsPerUnit = 100;  // the picture, 1 unit on screen
  scene.Frame();
  brush->transform().SetPosition({50.25f, -0.25f, 0});  // lower right
  Pixels screen = scene.Frame();

  Pixels painted = target->ReadPixels();
  EXPECT_TRUE(ColorNear(painted, 25, 25, kRed)) << "the first stroke stays";
  EXPECT_TRUE(ColorNear(painted, 75, 75, kRed));
  EXPECT_TRUE(ColorNear(painted, 75, 25, kWhite));
  EXPECT_TRUE(ColorNear(painted, 2, 50, kWhite)) << "the screen's sprites are not in the picture";
  // On screen the picture is 96 px wide around the centre; the brush itself is not.
  EXPECT_TRUE(ColorNear(screen, 270 - 24, 480 - 24, kRed, 6));
  // 24 px is a quarter unit at 96 px per unit, so this point shows painted pixel (75, 25), which
  // no stroke touched.
  EXPECT_TRUE(ColorNear(screen, 270 + 24, 480 - 24, kWhite, 6));
  EXPECT_TRUE(ColorNear(screen, 270 + 60, 480, kBackground));
}

TEST(RenderTargetTest, PictureSurvivesANewRendererAndCanBeWritten) {
  // Made before either renderer and outliving the first, so its picture must not depend on one
  // renderer's lifetime.
  RenderTarget target(16, 16);
  {
    HeadlessScene first;
    ASSERT_TRUE(first.renderer->ok()) << first.renderer->error();
    target.Draw({Quad(0, 0, 8, 16, kRed)});
  }
  EXPECT_TRUE(ColorNear(target.ReadPixels(), 2, 2, kRed)) << "read back as the renderer went";
  HeadlessScene second;
  ASSERT_TRUE(second.renderer->ok()) << second.renderer->error();
  // Covers only the right half; the red on the left can then only come from the first renderer's
  // drawing.
  target.Draw({Quad(8, 0, 16, 16, kGreen)});
  Pixels px = target.ReadPixels();
  EXPECT_TRUE(ColorNear(px, 2, 2, kRed));
  EXPECT_TRUE(ColorNear(px, 12, 2, kGreen));

  Pixels stored = SolidTexture(16, 16, 0x123456)->ReadPixels();
  target.Write(stored);
  EXPECT_TRUE(ColorNear(target.ReadPixels(), 12, 2, 0x123456)) << "a stored painting comes back";
}

}  // namespace
}  // namespace engine
