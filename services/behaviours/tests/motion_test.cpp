// Behaviours that move their object by themselves.
#include <gtest/gtest.h>

#include "platform/render/sprite_renderer.h"
#include "services/behaviours/motion_behaviours.h"
#include "services/behaviours/path_animation.h"
#include "services/behaviours/tests/behaviours_test_util.h"

namespace cloudhop {
namespace {

using engine::Vec3;
using testing::UiWorld;

// One slide. The expected frame count is the distance divided by the step per frame, rounded up:
// at speed 600 and 60 frames a second a step is 10 units, so 342 units take 35 frames.
struct ScrollCase {
  const char* what;
  AutoscrollSettings settings;
  Vec3 start;
  Vec3 end;
  int framesToStop;  // -1: never stops
};

// The diagonal case shows that speed is measured along the line and not per axis: (300, 400) is
// 500 units from the origin, hence 50 frames. At speed 7 a step is about 0.117 units, so one unit
// takes 8.57 steps and the ninth has to be cut short to land on 0.
TEST(Autoscroll, SlidesToItsTargetAndStops) {
  const ScrollCase cases[] = {
      {"both axes, from the special anchor", {.speed = 600}, {0, 342, 0}, {0, 0, 0}, 35},
      {"both axes, diagonally", {.speed = 600, .useSpecialAnchor = false}, {300, 400, 0}, {0, 0, 0}, 50},
      {"x only keeps y",
       {.speed = 600, .moveX = true, .moveBoth = false, .useSpecialAnchor = false},
       {-120, 80, 0},
       {0, 80, 0},
       12},
      {"y only keeps x",
       {.speed = 600, .moveY = true, .moveBoth = false, .useSpecialAnchor = false},
       {50, 95, 0},
       {50, 0, 0},
       10},
      {"no axis: nothing moves",
       {.speed = 600, .moveBoth = false, .useSpecialAnchor = false},
       {50, 95, 0},
       {50, 95, 0},
       -1},
      {"a step that does not divide the distance lands on 0 anyway",
       {.speed = 7, .useSpecialAnchor = false},
       {0, 1, 0},
       {0, 0, 0},
       9},
      {"an almost flat diagonal travels all the way",
       {.speed = 600, .useSpecialAnchor = false},
       {300, 1, 0},
       {0, 0, 0},
       30},
  };
  for (const ScrollCase& c : cases) {
    UiWorld ui;
    engine::GameObject* o = ui.Node("Strip", &ui.canvas->gameObject());
    // Placed before the behaviour is added, so the slide begins from the case's start.
    o->transform().SetLocalPosition(c.start);
    auto* scroll = o->AddComponent<Autoscroll>(c.settings);
    int stoppedAt = -1;
    // Ends at the first frame that reports a stop. The limit of 120 frames is more than twice the
    // longest expected slide, and the case without an axis runs through all of it.
    for (int f = 1; f <= 120 && stoppedAt < 0; ++f) {
      ui.Step();
      if (scroll->stop) stoppedAt = f;
    }
    // Compared exactly, so stopping within a step of the target is not enough.
    EXPECT_EQ(o->transform().localPosition(), c.end) << c.what;
    if (c.framesToStop < 0) {
      EXPECT_EQ(stoppedAt, -1) << c.what;
    } else {
      // One frame of slack, since summed float steps can reach the target a frame sooner or later.
      EXPECT_NEAR(stoppedAt, c.framesToStop, 1) << c.what;
    }
  }
}

// The picture starts at x = 1 and is expected at 1 + effect x camera, plus whole lengths for the
// repeats. With effect 0.5 and the camera at 4 that is 1 + 2 = 3; with effect 0 and the camera at
// 25 it is 1 + 2 x 10 = 21.
TEST(Parallax, FollowsTheCameraByItsEffectAndRepeats) {
  const struct {
    float effect;
    float cameraX;
    float expectedX;
  } cases[] = {
      {0, 3, 1},     // fixed in the world
      {1, 3, 4},     // moves with the camera
      {0.5f, 4, 3},  // half as fast
      {0, 25, 21},   // the camera passed two lengths: the picture jumped ahead twice
      {0, -25, -19},
  };
  for (const auto& c : cases) {
    engine::Engine e;
    engine::GameObject* cam = e.CreateObject("Camera");
    engine::GameObject* bg = e.CreateObject("Hills");
    bg->transform().SetPosition({1, 2, 0});
    auto* sprite =
        bg->AddComponent<engine::SpriteRenderer>(testing::MakeTexture(100, 10, [](int, int) { return 0xFFFFFFFFu; }));
    // The picture is 100 pixels wide, so this value sets the 10-unit length the repeats are
    // counted in. It is set before the first step, after which the length is read.
    sprite->pixelsPerUnit = 10;  // 10 units wide
    auto* parallax = bg->AddComponent<Parallax>(ParallaxSettings{.camera = cam, .parallaxEffect = c.effect});
    e.Step(0.02f);
    EXPECT_FLOAT_EQ(parallax->length(), 10);
    // The camera travels in 50 small moves, at most half a unit each, so it passes the lengths one
    // after another and not in a single frame.
    for (int i = 1; i <= 50; ++i) {
      cam->transform().SetPosition({c.cameraX * i / 50.0f, 0, 0});
      e.Step(0.02f);
    }
    EXPECT_NEAR(bg->transform().position().x, c.expectedX, 1e-3) << "effect " << c.effect << ", camera " << c.cameraX;
    // The camera moves along x alone; the picture has to keep its own height.
    EXPECT_FLOAT_EQ(bg->transform().position().y, 2);
  }
}

TEST(SquashStrech, SwingsBetweenWideAndTallWithoutEnd) {
  UiWorld ui;
  engine::GameObject* o = ui.Node("Jelly");
  auto* squash = o->AddComponent<SquashStrechAnimation>(
      SquashStrechSettings{._minSize = {0.8f, 0.9f}, ._maxSize = {1.2f, 1.1f}, ._loopDuration = 0.5f});
  ui.Step();
  EXPECT_NEAR(o->transform().localScale().x, 0.8f, 0.01f);
  EXPECT_NEAR(o->transform().localScale().y, 1.1f, 0.01f);
  ui.Step(30);
  EXPECT_NEAR(o->transform().localScale().x, 1.2f, 0.01f) << "wide after one loop";
  EXPECT_NEAR(o->transform().localScale().y, 0.9f, 0.01f);
  // Five more loops after the first make six, an even number, which ends on the narrow side again.
  ui.Step(30 * 5);
  EXPECT_NEAR(o->transform().localScale().x, 0.8f, 0.01f) << "back after an even number of loops";
  squash->StopAnimation();
  // Taken after the stop and compared exactly, so a tween still running in the background would
  // show up within the ten frames.
  const Vec3 frozen = o->transform().localScale();
  ui.Step(10);
  EXPECT_EQ(o->transform().localScale(), frozen);
}

// The item starts 300 units wide at (100, 1500) and heads for a slot half that size, turned by 30
// degrees. Its width is checked on the way, and its disappearance stands for the arrival.
TEST(MoveToPoint, FliesOntoItsTargetAboveTheRestThenGoes) {
  UiWorld ui;
  engine::GameObject* target = ui.Node("Slot");
  engine::RectTransform* slot = engine::AsRectTransform(&target->transform());
  slot->SetSizeDelta({150, 150});
  slot->SetLocalPosition({800, 400, 0});
  slot->SetLocalRotation(30);
  engine::GameObject* o = ui.Node("Flying");
  o->AddComponent<engine::Image>();
  auto* canvas = o->AddComponent<engine::Canvas>();
  auto* fly = o->AddComponent<MoveToPoint>(MoveToPointSettings{.canvas = canvas});
  const Sprite picture = testing::NamedSprite("apple");
  fly->InitializeItem(picture, {300, 300}, {100, 1500, 0}, slot);
  EXPECT_EQ(canvas->sortingOrder, 11);
  EXPECT_EQ(o->GetComponent<engine::Image>()->texture, picture.texture);
  // The handle turns false once the object is destroyed. The plain pointer o would dangle by then,
  // so nothing may go through it after the long wait below.
  const engine::Handle<engine::GameObject> flying(o);
  ui.Step(30);
  // Fatal on failure, because the next check reaches through o.
  ASSERT_TRUE(flying) << "still on its way after half a second";
  EXPECT_LT(engine::AsRectTransform(&o->transform())->sizeDelta().x, 300);
  ui.Step(300);
  EXPECT_FALSE(flying) << "arrived and destroyed itself";
}

// The path runs from 100 to 500 in one second, about 6.7 units per frame, so the tolerance of 8 at
// half way is little more than one frame.
TEST(PlayDoPathOnEnable, RestartsThePathEachTimeItIsEnabled) {
  UiWorld ui;
  engine::GameObject* o = ui.Node("Bird");
  o->transform().SetLocalPosition({100, 100, 0});
  o->AddComponent<PathAnimation>(PathAnimationSettings{.points = {{300, 100, 0}, {500, 100, 0}},
                                                       .duration = 1,
                                                       .ease = engine::Ease::Linear,
                                                       .pathType = engine::PathType::Linear});
  o->AddComponent<PlayDoPathOnEnable>();
  ui.Step(30);
  EXPECT_NEAR(o->transform().localPosition().x, 300, 8) << "half way along";
  o->SetActive(false);
  o->SetActive(true);
  // One frame from the start gives about 107. A path that merely went on, or began again from
  // where the object stood, would be near 300 or beyond.
  ui.Step(1);
  EXPECT_LT(o->transform().localPosition().x, 120) << "enabled again: from the start";
  // With the frame above that makes 71 frames for a path of 60, so it has ended and the object
  // must rest on the last point.
  ui.Step(70);
  EXPECT_NEAR(o->transform().localPosition().x, 500, 0.01f);
}

}  // namespace
}  // namespace cloudhop
