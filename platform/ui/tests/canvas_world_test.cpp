/*
 * Checks that CanvasToWorld maps an overlay canvas's pixels to the world point shown there, first
 * without a camera and then through the main one, and that it gives no map for a camera canvas or
 * a plain world object.
 */
#include "platform/ui/canvas_world.h"

#include <gtest/gtest.h>

#include "platform/ui/tests/ui_fixture.h"

namespace engine {
namespace {

using testing::UiScene;

Vec2 WorldOf(const GameObject& o) {
  std::optional<Affine2> map = CanvasToWorld(o);
  // The fallback lies far from the expected points, so a missing map fails the checks instead of
  // crashing.
  return map ? map->Apply(o.transform().position()).xy() : Vec2{-99, -99};
}

TEST(CanvasToWorld, OverlayPixelsLandWhereTheMainCameraShowsThem) {
  UiScene s;  // 1080 x 1920: 192 pixels a world unit
  // A box whose centre is on screen pixel (540 + 192, 960 - 384).
  GameObject* box = s.Box("balloon", {540 + 192 - 50, 960 - 384 - 50, 100, 100});
  // An object's position is its pivot, so a centred pivot makes WorldOf report the middle of the
  // box.
  UiScene::Rt(box).SetPivot({0.5f, 0.5f});
  UiScene::Rt(box).SetAnchoredPosition({540 + 192, 960 - 384});
  s.Step();
  EXPECT_NEAR(WorldOf(*box).x, 1, 1e-4f) << "no camera: the default view at the origin";
  EXPECT_NEAR(WorldOf(*box).y, -2, 1e-4f);

  GameObject* camObject = s.engine.CreateObject("Main Camera");
  camObject->SetTag("MainCamera");
  camObject->transform().SetPosition({3, 2, -10});
  Camera* camera = camObject->AddComponent<Camera>();
  // The same pixel moves with the camera at (3, 2): 1 + 3 = 4 and -2 + 2 = 0.
  EXPECT_NEAR(WorldOf(*box).x, 4, 1e-4f) << "through the main camera";
  EXPECT_NEAR(WorldOf(*box).y, 0, 1e-4f);
  EXPECT_NEAR(CanvasToWorld(*box)->a, 1.0f / 192, 1e-7f) << "100 pixels of box, 0.52 units of body";

  GameObject* worldCanvas = CreateUiObject("world canvas", nullptr, s.engine);
  worldCanvas->AddComponent<Canvas>(CanvasSettings{.renderMode = RenderMode::ScreenSpaceCamera})->worldCamera = camera;
  GameObject* inWorldCanvas = CreateUiObject("label", worldCanvas, s.engine);
  EXPECT_FALSE(CanvasToWorld(*inWorldCanvas)) << "a camera canvas is in world units already";
  EXPECT_FALSE(CanvasToWorld(*s.engine.CreateObject("sprite"))) << "and so is a world object";
}

}  // namespace
}  // namespace engine
