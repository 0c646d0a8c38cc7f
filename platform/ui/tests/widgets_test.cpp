/*
 * Checks buttons, scroll views and sliders by touching them as a finger would and stepping the
 * engine at a fixed rate. Small scene structs build a ready widget, and the tests then inject
 * presses, moves and releases and compare scale, tint, position, velocity or value after a known
 * number of frames. Because time advances only through those steps, expectations such as "within a
 * second" are frame counts and do not depend on the speed of the machine.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/tests/ui_fixture.h"

namespace engine {
namespace {

using testing::UiScene;

// The click callback captures this, so a scene must stay where it was constructed and not be
// copied or moved. The members depend on their order: the scene first, then the image in it, then
// the button on that image.
struct ButtonScene {
  UiScene s;
  Image* image = s.ImageBox("button", {100, 100, 200, 200});
  Button* button = image->gameObject().AddComponent<Button>();
  int clicks = 0;
  ButtonScene() {
    button->onClick.Add([this] { ++clicks; });
    s.Step();
  }
};

TEST(Button, ClicksOnlyWhileInteractable) {
  struct Case {
    const char* name;
    std::function<void(ButtonScene&)> setup;
    int clicks;
  };
  const Case cases[] = {
      {"plain tap", [](ButtonScene&) {}, 1},
      {"not interactable", [](ButtonScene& b) { b.button->interactable = false; }, 0},
      {"inside a non-interactable group",
       [](ButtonScene& b) {
         // The group covers the whole screen from its origin, so the button keeps its place under
         // the tap once it is moved inside.
         GameObject* group = b.s.Box("group", {0, 0, 1080, 1920});
         group->AddComponent<CanvasGroup>()->interactable = false;
         b.image->transform().SetParent(&group->transform(), true);
       },
       0},
      {"the button component is off", [](ButtonScene& b) { b.button->SetEnabled(false); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new scene for each case keeps one case's settings and click count out of the next.
    ButtonScene b;
    c.setup(b);
    // The centre of the button, which spans 100 to 300 on both axes.
    b.s.Tap({200, 200});
    EXPECT_EQ(b.clicks, c.clicks);
  }
}

TEST(Button, SquashesWhileHeldAndSpringsBackPastItsSize) {
  ButtonScene b;
  Transform& t = b.image->transform();
  t.SetLocalScale({2, 2, 1});  // the squash is relative to whatever scale it rests at
  b.s.Down({200, 200});
  b.s.Step(12);
  // The held size is 90 % of the resting scale: 2 * 0.9 = 1.8. A squash that ignored the resting
  // scale would end near 0.9.
  EXPECT_NEAR(t.localScale().x, 1.8f, 1e-4f);
  EXPECT_NEAR(b.image->tint().r, b.button->colors.pressed.r, 1e-3f) << "the pressed tint shows while held";
  b.s.Up({200, 200});
  // The overshoot is visible only for some frames in the middle of the spring, so the peak is
  // sampled on each of the 30 frames after the release.
  float highest = 0;
  for (int i = 0; i < 30; ++i) {
    b.s.Step();
    highest = std::max(highest, t.localScale().x);
  }
  EXPECT_GT(highest, 2.01f) << "the spring overshoots its rest size";
  EXPECT_FLOAT_EQ(t.localScale().x, 2) << "and settles exactly on it";
  EXPECT_FLOAT_EQ(t.localScale().y, 2);
  EXPECT_NEAR(b.image->tint().r, 1, 1e-3f);
  EXPECT_EQ(b.clicks, 1);
  b.button->interactable = false;
  // The tint fades rather than jumps, so it is given a third of a second to arrive.
  b.s.Step(20);
  EXPECT_NEAR(b.image->tint().a, b.button->colors.disabled.a, 1e-3f) << "a disabled button fades to its tint";
}

// A 400 x 400 view over content 0..width wide, scrolling sideways only.
struct ScrollScene {
  UiScene s;
  GameObject* view = &s.ImageBox("view", {0, 0, 400, 400})->gameObject();
  GameObject* contentObject = s.Box("content", {0, 0, 1200, 400}, view);
  ScrollRect* scroll = view->AddComponent<ScrollRect>();
  explicit ScrollScene(float width = 1200, ScrollRect::Movement movement = ScrollRect::Movement::Elastic) {
    // The content is resized before the scroll view is told about it, and the step afterwards lets
    // the view see its final settings before a test touches it.
    UiScene::Rt(contentObject).SetSizeDelta({width, 400});
    scroll->content = &UiScene::Rt(contentObject);
    scroll->vertical = false;
    scroll->movementType = movement;
    s.Step();
  }
  // Offset of the content's left edge from the view's left edge: 0 shows the start, and -800 shows
  // the end of content 1200 wide.
  float X() { return UiScene::Rt(contentObject).anchoredPosition().x; }
};

TEST(ScrollRect, NormalisedPositionsMapToTheHiddenLength) {
  for (float v : {0.0f, 0.25f, 1.0f}) {
    SCOPED_TRACE(v);
    ScrollScene k;
    k.scroll->SetHorizontalNormalizedPosition(v);
    // The hidden length is 1200 - 400 = 800, so a position of 0.25 puts the content at -200.
    EXPECT_NEAR(k.X(), -800 * v, 0.01f);
    EXPECT_NEAR(k.scroll->horizontalNormalizedPosition(), v, 1e-4f);
  }
  // Content of 300 in a view of 400 hides nothing, so there is no length to divide by and the
  // position must read 0.
  ScrollScene narrow(300);
  EXPECT_FLOAT_EQ(narrow.scroll->horizontalNormalizedPosition(), 0) << "content narrower than the view";
}

TEST(ScrollRect, ElasticEdgeStretchesWithResistanceAndSpringsBack) {
  ScrollScene k;
  k.s.Down({100, 200});
  // Ten moves of 20 pixels, 200 in all, pulling the content right although it already rests at its
  // left edge.
  for (int x = 120; x <= 300; x += 20) k.s.MoveTo({static_cast<float>(x), 200});
  float stretched = k.X();
  EXPECT_GT(stretched, 20) << "pulled past the left edge";
  EXPECT_LT(stretched, 170) << "but less than the finger moved past the threshold";
  k.s.Up({300, 200});
  float highest = k.X(), lowest = k.X();
  for (int i = 0; i < 60; ++i) {
    k.s.Step();
    highest = std::max(highest, k.X());
    lowest = std::min(lowest, k.X());
  }
  EXPECT_LT(highest, stretched * 1.25f) << "the release speed carries it only a little further";
  EXPECT_GE(lowest, 0) << "it springs back without passing the edge";
  EXPECT_NEAR(k.X(), 0, 0.5f) << "back at the edge within a second";
}

TEST(ScrollRect, ClampedViewStopsAtTheEdge) {
  ScrollScene k(1200, ScrollRect::Movement::Clamped);
  k.s.Down({100, 200});
  for (int x = 120; x <= 300; x += 20) k.s.MoveTo({static_cast<float>(x), 200});
  EXPECT_FLOAT_EQ(k.X(), 0);
  // The finger ends at -860, having travelled 1160 pixels left from 300. That is more than the 800
  // hidden, so the far edge has to stop it.
  for (int x = 280; x >= -900; x -= 60) k.s.MoveTo({static_cast<float>(x), 200});
  EXPECT_FLOAT_EQ(k.X(), -800) << "and at the far edge";
}

TEST(ScrollRect, FlickGlidesOnAndSlowsByTheDecelerationRate) {
  // Starting halfway along such wide content, at -49800, keeps both edges far away so that they
  // cannot affect the glide.
  ScrollScene k(100000);
  k.scroll->SetHorizontalNormalizedPosition(0.5f);
  k.s.Down({350, 200});
  // Moving 30 pixels a frame is 1800 pixels a second, well above the 500 required below.
  for (int x = 320; x >= 200; x -= 30) k.s.MoveTo({static_cast<float>(x), 200});
  k.s.Up({200, 200});
  float v0 = k.scroll->velocity().x;
  ASSERT_LT(v0, -500) << "the flick leaves the content moving left";
  float released = k.X();
  k.s.Step(60);
  EXPECT_LT(k.X(), released - 100) << "it glides on after the finger lifts";
  EXPECT_NEAR(k.scroll->velocity().x, v0 * 0.135f, std::abs(v0) * 0.135f * 0.05f) << "one second keeps 13.5 %";
  k.s.Down({200, 200});
  EXPECT_EQ(k.scroll->velocity().x, 0) << "a finger on the view stops the glide";
  // Lifting a finger that has not moved must not start the glide again.
  k.s.Up({200, 200});
  float still = k.X();
  k.s.Step(10);
  EXPECT_FLOAT_EQ(k.X(), still);
}

TEST(Slider, FollowsTheFingerAlongItsTrack) {
  UiScene s;
  GameObject* track = &s.ImageBox("track", {100, 100, 400, 40})->gameObject();
  GameObject* fill = CreateUiObject("fill", track, s.engine);
  // The fill covers the whole track at first; the slider then shows its value through the fill's
  // right anchor.
  UiScene::Rt(fill).Stretch();
  auto* slider = track->AddComponent<Slider>();
  slider->fillRect = &UiScene::Rt(fill);
  slider->minValue = 10;
  slider->maxValue = 20;
  std::vector<float> seen;
  slider->onValueChanged.Add([&](float v) { seen.push_back(v); });
  // The track spans x 100 to 500, so 220 is (220 - 100) / 400 = 0.3 of the way, giving 10 + 0.3 *
  // 10 = 13. The later move to 400 gives 0.75 and so 17.5.
  s.Down({220, 120});
  EXPECT_FLOAT_EQ(slider->value(), 13) << "30 % of the way from 10 to 20";
  s.MoveTo({400, 120});
  s.MoveTo({900, 120});
  s.Up({900, 120});
  EXPECT_FLOAT_EQ(slider->value(), 20) << "clamped at the end";
  // Releasing at the same point adds no fourth entry, as the value has not changed.
  EXPECT_EQ(seen, (std::vector<float>{13, 17.5f, 20}));
  EXPECT_FLOAT_EQ(UiScene::Rt(fill).anchorMax().x, 1);
  slider->wholeNumbers = true;
  slider->SetValue(12.4f);
  EXPECT_FLOAT_EQ(slider->value(), 12);
  // The fill follows the rounded value: (12 - 10) / 10 = 0.2, not 0.24.
  EXPECT_FLOAT_EQ(UiScene::Rt(fill).anchorMax().x, 0.2f);
}

}  // namespace
}  // namespace engine
