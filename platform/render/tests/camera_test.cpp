/*
 * Checks the mapping between world, screen and viewport points, the choice of the main camera,
 * sprite corners and texture coordinates, and the order of sort keys. The mapping test works on a
 * plain CameraView, while the camera and sprite tests build objects inside an Engine. The larger
 * tests run tables of cases through one loop, and SCOPED_TRACE names the case that failed.
 */
#include <gtest/gtest.h>

#include "platform/render/tests/render_test_util.h"

namespace engine {
namespace {

constexpr float kEps = 1e-3f;

void ExpectNear(Vec2 got, Vec2 want, float eps, const char* what) {
  EXPECT_NEAR(got.x, want.x, eps) << what;
  EXPECT_NEAR(got.y, want.y, eps) << what;
}

struct ScreenCase {
  Vec2 size;
  Vec2 cameraCenter;
};

// Portrait, landscape, square and a tiny odd size, some with the camera off the origin, so a
// mix-up of width and height or a forgotten camera offset shows.
const std::vector<ScreenCase> kScreens = {
    {{1080, 1920}, {0, 0}},  {{540, 960}, {0, 0}},   {{563, 1000}, {2.5f, -1}}, {{1170, 2532}, {0, 3}},
    {{1920, 1080}, {-4, 0}}, {{1000, 1000}, {0, 0}}, {{37, 91}, {0.25f, 0.5f}},
};

TEST(CameraViewTest, ScreenWorldAndViewportRoundTripOnEveryScreen) {
  for (const ScreenCase& c : kScreens) {
    SCOPED_TRACE(std::to_string(int(c.size.x)) + "x" + std::to_string(int(c.size.y)));
    // The 5 is half the visible height in world units, which is why the checks below expect 10.
    CameraView view{c.cameraCenter, 5, c.size};
    // The whole 10-unit height is visible whatever the aspect.
    Rect seen = view.worldRect();
    EXPECT_NEAR(seen.height, 10, kEps);
    // Width follows the aspect: 1080 x 1920 shows 10 * 1080 / 1920 = 5.625 units.
    EXPECT_NEAR(seen.width, 10 * c.size.x / c.size.y, kEps);
    ExpectNear(view.WorldToScreen(c.cameraCenter), c.size / 2, kEps, "the camera looks at the screen's centre");
    // Pixel values get a looser tolerance than world units because rounding grows with the
    // numbers: near 1920, neighbouring floats are already about 0.0001 apart.
    ExpectNear(view.WorldToScreen(c.cameraCenter + Vec2(0, 5)), {c.size.x / 2, c.size.y}, 0.01f, "top edge 5 up");
    ExpectNear(view.WorldToViewport(seen.Min()), {0, 0}, kEps, "viewport origin bottom-left");
    ExpectNear(view.WorldToViewport(seen.Max()), {1, 1}, kEps, "viewport top-right");
    // The last point lies far outside the view, so a mapping that clamped to the screen would fail
    // here.
    for (Vec2 world : {Vec2(0, 0), Vec2(1.5f, -3.25f), Vec2(-2.8f, 4.9f), Vec2(40, -70)}) {
      ExpectNear(view.ScreenToWorld(view.WorldToScreen(world)), world, kEps, "world -> screen -> world");
      ExpectNear(view.ViewportToWorld(view.WorldToViewport(world)), world, kEps, "world -> viewport -> world");
    }
    for (Vec2 screen : {Vec2(0, 0), c.size, Vec2(c.size.x * 0.3f, c.size.y * 0.8f)}) {
      ExpectNear(view.WorldToScreen(view.ScreenToWorld(screen)), screen, 0.01f, "screen -> world -> screen");
    }
  }
}

TEST(CameraTest, ComponentUsesItsTransformSizeAndTheScreen) {
  Engine engine;
  GameObject* o = engine.CreateObject("cam");
  o->transform().SetPosition({1, 2, -10});
  auto* cam = o->AddComponent<Camera>();
  // Half the height is 2.5 units, so 1920 pixels span 5 units, 384 pixels each, and the top edge
  // lies at y = 2 + 2.5 = 4.5.
  cam->orthographicSize = 2.5f;
  // No renderer: the reference screen.
  EXPECT_EQ(cam->pixelSize(), kReferenceSize);
  // The point's z of 7 must make no difference, as the projection is orthographic.
  ExpectNear(cam->WorldToScreenPoint({1, 2, 7}), {540, 960}, kEps, "centre");
  ExpectNear(cam->WorldToScreenPoint({1, 4.5f, 0}), {540, 1920}, kEps, "smaller size zooms in");
  // The bottom-left pixel is half a view away from the camera: x = 1 - 1.40625 = -0.40625 and y =
  // 2 - 2.5 = -0.5.
  Vec3 w = cam->ScreenToWorldPoint(Vec2(0, 0));
  EXPECT_NEAR(w.x, 1 - 2.5f * 1080 / 1920, kEps);
  EXPECT_NEAR(w.y, -0.5f, kEps);
  EXPECT_EQ(w.z, 0) << "screen points land on the sprites' plane";
  // The camera stands at z -10, so a distance of 10 reaches z 0. The Vec2 overload above takes no
  // distance and gives 0 directly.
  EXPECT_NEAR(cam->ScreenToWorldPoint(Vec3(0, 0, 10)).z, 0, kEps) << "z is a distance from the camera";
  ExpectNear(cam->WorldToViewportPoint({1, 2, 0}), {0.5f, 0.5f}, kEps, "viewport centre");
  ExpectNear(cam->ViewportToWorldPoint({0.5f, 1}).xy(), {1, 4.5f}, kEps, "viewport top");
}

TEST(CameraTest, MainIsTheTaggedCameraElseTheFirstActive) {
  Engine engine;
  EXPECT_EQ(Camera::main(), nullptr);
  auto* first = engine.CreateObject("a")->AddComponent<Camera>();
  auto* second = engine.CreateObject("b")->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), first);
  // The tag goes on the camera created second, so creation order alone cannot give the right
  // answer.
  second->gameObject().SetTag("MainCamera");
  EXPECT_EQ(Camera::main(), second);
  second->gameObject().SetActive(false);
  EXPECT_EQ(Camera::main(), first) << "an inactive camera is not the main one";
}

// Sprite geometry in world units: pivot, pixels per unit, source rect, transform.
TEST(SpriteGeometryTest, CornersFollowPivotPixelsPerUnitAndTransform) {
  struct Case {
    const char* name;
    int texW, texH;
    std::optional<SDL_Rect> source;
    Vec2 pivot;
    float ppu;
    Vec3 position;
    float rotation;
    Vec3 scale;
    Vec2 size;
    Vec2 bottomLeft, topRight;
  };
  // Sizes are pixels divided by ppu: 100 x 200 at 50 gives 2 x 4. Corners keep their names when
  // the transform moves them, so a y scale of -1 puts the "bottom-left" corner at y = 0.5, above
  // the "top-right" one. The quarter turn takes the far corner (2, 1) to (-1, 2).
  const std::vector<Case> cases = {
      {"centred", 200, 100, {}, {0.5f, 0.5f}, 100, {}, 0, {1, 1, 1}, {2, 1}, {-1, -0.5f}, {1, 0.5f}},
      {"pivot bottom-left", 200, 100, {}, {0, 0}, 100, {3, 1, 0}, 0, {1, 1, 1}, {2, 1}, {3, 1}, {5, 2}},
      {"pivot top-right", 200, 100, {}, {1, 1}, 100, {}, 0, {1, 1, 1}, {2, 1}, {-2, -1}, {0, 0}},
      {"pivot at the feet", 100, 200, {}, {0.5f, 0}, 50, {}, 0, {1, 1, 1}, {2, 4}, {-1, 0}, {1, 4}},
      {"ppu 200 halves the size",
       200,
       100,
       {},
       {0.5f, 0.5f},
       200,
       {},
       0,
       {1, 1, 1},
       {1, 0.5f},
       {-0.5f, -0.25f},
       {0.5f, 0.25f}},
      {"source rect sets the size",
       512,
       512,
       SDL_Rect{64, 0, 50, 100},
       {0.5f, 0.5f},
       100,
       {},
       0,
       {1, 1, 1},
       {0.5f, 1},
       {-0.25f, -0.5f},
       {0.25f, 0.5f}},
      {"scale stretches, size does not",
       100,
       100,
       {},
       {0.5f, 0.5f},
       100,
       {},
       0,
       {3, -1, 1},
       {1, 1},
       {-1.5f, 0.5f},
       {1.5f, -0.5f}},
      {"quarter turn left", 200, 100, {}, {0, 0}, 100, {}, 90, {1, 1, 1}, {2, 1}, {0, 0}, {-1, 2}},
  };
  Engine engine;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* o = engine.CreateObject(c.name);
    o->transform().SetPosition(c.position);
    o->transform().SetRotation(c.rotation);
    o->transform().SetLocalScale(c.scale);
    auto* s = o->AddComponent<SpriteRenderer>(testing::SolidTexture(c.texW, c.texH, 0xFFFFFF));
    s->sourceRect = c.source;
    s->pivot = c.pivot;
    s->pixelsPerUnit = c.ppu;
    ExpectNear(s->size(), c.size, kEps, "size");
    auto corners = s->worldCorners();
    ExpectNear(corners[0], c.bottomLeft, kEps, "bottom-left corner");
    ExpectNear(corners[2], c.topRight, kEps, "top-right corner");
  }
}

TEST(SpriteGeometryTest, ScreenQuadMapsSourceWindowAndFlipsToTexels) {
  Engine engine;
  auto* s = engine.CreateObject("s")->AddComponent<SpriteRenderer>(testing::SolidTexture(200, 100, 0xFFFFFF));
  // The window is the bottom-right quarter of the 200 x 100 texture, so u and v both run from 0.5
  // to 1, with v = 1 at the bottom because texture rows count down.
  s->sourceRect = SDL_Rect{100, 50, 100, 50};
  s->pivot = {0, 0};
  s->color = Color(1, 0, 0, 0.5f);
  CameraView view{{0, 0}, 5, {1080, 1920}};
  auto q = s->ScreenQuad(view);  // bottom-left, bottom-right, top-right, top-left
  ExpectNear(q[0].position, {540, 960}, kEps, "the pivot at the origin lands in the centre");
  // One world unit is 1920 / 10 = 192 pixels. The window measures 1 x 0.5 units, so its far corner
  // is 192 right and 96 up.
  ExpectNear(q[2].position, {540 + 192, 960 - 96}, kEps, "y grows down in pixels");
  ExpectNear(q[0].uv, {0.5f, 1}, kEps, "bottom-left texel of the window");
  ExpectNear(q[2].uv, {1, 0.5f}, kEps, "top-right texel of the window");
  EXPECT_EQ(q[1].color, Color(1, 0, 0, 0.5f));
  s->flipX = true;
  s->flipY = true;
  q = s->ScreenQuad(view);
  ExpectNear(q[0].uv, {1, 0.5f}, kEps, "flipped both ways");
  ExpectNear(q[2].uv, {0.5f, 1}, kEps, "flipped both ways");
  ExpectNear(q[0].position, {540, 960}, kEps, "flips keep the geometry");
}

TEST(SortKeyTest, BandsKeepWorldUnderUiAndOrderWithinThem) {
  EXPECT_LT(WorldSortKey(0, 0), WorldSortKey(0, 1));
  // Adding 0xFFFF to the lower key asks for a gap wider than 16 bits, so a small amount added to a
  // key cannot lift it into the next layer.
  EXPECT_LT(WorldSortKey(0, 32767) + 0xFFFF, WorldSortKey(1, -32768)) << "a layer is above every order below it";
  EXPECT_LT(WorldSortKey(-3, 5), WorldSortKey(-2, -5));
  EXPECT_LT(WorldSortKey(32767, 32767) + 0xFFFF, UiSortKey(-32768, 0)) << "every canvas above every sprite";
  // The second value may fill 40 bits without spilling into the first.
  EXPECT_LT(UiSortKey(0, (int64_t(1) << 40) - 1), UiSortKey(1, 0));
  EXPECT_LT(UiSortKey(-1, 999), UiSortKey(0, 0));
}

}  // namespace
}  // namespace engine
