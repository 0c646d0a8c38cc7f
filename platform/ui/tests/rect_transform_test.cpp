/*
 * Checks where rectangles end up on the screen given anchors, pivots, parents, screen size and
 * safe area. Most tests use a 1:1 canvas, place a parent at (100, 200) with size 400 x 200, change
 * one thing and compare the child's screen rectangle with hand-computed numbers. RectTransform
 * changes take effect at once and are checked without a layout pass; canvas scaling and the safe
 * area need LayoutNow or Step first. The safe area override is static state, so its test clears it
 * before it ends.
 */
#include <gtest/gtest.h>

#include <optional>

#include "platform/ui/tests/ui_fixture.h"

namespace engine {
namespace {

using testing::RectNear;
using testing::UiScene;

// The parent covers screen pixels (100, 200) to (500, 400) whatever its pivot.
GameObject* MakeParent(UiScene& s, Vec2 pivot) {
  // Box puts the pivot at the bottom-left. Changing the pivot alone would shift the rectangle, so
  // the anchored position, which places the pivot, is set again: for (0.5, 0.5) it is (100 + 200,
  // 200 + 100) = (300, 300).
  GameObject* p = s.Box("parent", {100, 200, 400, 200});
  UiScene::Rt(p).SetPivot(pivot);
  UiScene::Rt(p).SetAnchoredPosition({100 + 400 * pivot.x, 200 + 200 * pivot.y});
  return p;
}

// The size is the anchor span plus sizeDelta, and the pivot sits at its own fraction of the span
// plus the position. For the insets case the span is 400 x 200, so -20 and -40 give 380 x 160
// centred on (300, 300), starting at (110, 220). offsetMin is position - sizeDelta * pivot, here
// (10, 20), and offsetMax is offsetMin + sizeDelta. The parent's pivot varies between cases and
// must not affect any of it.
TEST(RectTransform, AnchorsPivotAndOffsetsPlaceTheRectangle) {
  struct Case {
    const char* name;
    Vec2 parentPivot, anchorMin, anchorMax, pivot, position, sizeDelta;
    Rect screen;                // expected, screen pixels
    Vec2 offsetMin, offsetMax;  // expected
  };
  const Case cases[] = {
      {"centred, fixed size",
       {0, 0},
       {.5f, .5f},
       {.5f, .5f},
       {.5f, .5f},
       {0, 0},
       {100, 50},
       {250, 275, 100, 50},
       {-50, -25},
       {50, 25}},
      {"moved off the centre",
       {.5f, .5f},
       {.5f, .5f},
       {.5f, .5f},
       {.5f, .5f},
       {20, -10},
       {100, 50},
       {270, 265, 100, 50},
       {-30, -35},
       {70, 15}},
      {"stretched with insets",
       {1, 1},
       {0, 0},
       {1, 1},
       {.5f, .5f},
       {0, 0},
       {-20, -40},
       {110, 220, 380, 160},
       {10, 20},
       {-10, -20}},
      {"top-right corner, pivot top-right",
       {0, 0},
       {1, 1},
       {1, 1},
       {1, 1},
       {-5, -5},
       {60, 40},
       {435, 355, 60, 40},
       {-65, -45},
       {-5, -5}},
      {"bottom edge, stretched across",
       {.5f, .5f},
       {0, 0},
       {1, 0},
       {.5f, 0},
       {0, 10},
       {0, 30},
       {100, 210, 400, 30},
       {0, 10},
       {0, 40}},
      {"top-left pivot on a centred anchor",
       {1, 0},
       {.5f, .5f},
       {.5f, .5f},
       {0, 1},
       {0, 0},
       {80, 40},
       {300, 260, 80, 40},
       {0, -40},
       {80, 0}},
      {"anchor span with a corner pivot",
       {0, 1},
       {.25f, 0},
       {.75f, 1},
       {0, 0},
       {10, 0},
       {0, 0},
       {210, 200, 200, 200},
       {10, 0},
       {10, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UiScene s;
    GameObject* parent = MakeParent(s, c.parentPivot);
    // Checks the parent first, so a mistake in MakeParent is not taken for one in the child's
    // placement.
    ASSERT_TRUE(RectNear(UiScene::ScreenRect(parent), {100, 200, 400, 200}));
    GameObject* child = CreateUiObject("child", parent, s.engine);
    RectTransform& rt = UiScene::Rt(child);
    rt.SetAnchors(c.anchorMin, c.anchorMax);
    rt.SetPivot(c.pivot);
    rt.SetSizeDelta(c.sizeDelta);
    rt.SetAnchoredPosition(c.position);
    EXPECT_TRUE(RectNear(UiScene::ScreenRect(child), c.screen));
    // The pivot is the local origin, so a centred 100 x 50 rectangle starts at (-50, -25).
    Rect local = rt.rect();
    EXPECT_TRUE(
        RectNear(local, {-c.pivot.x * c.screen.width, -c.pivot.y * c.screen.height, c.screen.width, c.screen.height}))
        << "rect() is local to the pivot";
    EXPECT_EQ(rt.anchoredPosition(), c.position);
    EXPECT_EQ(rt.offsetMin(), c.offsetMin);
    EXPECT_EQ(rt.offsetMax(), c.offsetMax);
  }
}

TEST(RectTransform, ParentResizeCarriesAnchoredChildrenAlong) {
  UiScene s;
  GameObject* parent = s.Box("parent", {100, 200, 400, 200});
  GameObject* stretched = CreateUiObject("stretched", parent, s.engine);
  UiScene::Rt(stretched).Stretch({10, 10}, {10, 10});
  GameObject* corner = CreateUiObject("corner", parent, s.engine);
  RectTransform& c = UiScene::Rt(corner);
  c.SetAnchors({1, 1}, {1, 1});
  c.SetPivot({1, 1});
  c.SetSizeDelta({50, 50});
  c.SetAnchoredPosition({-5, -5});
  GameObject* grandchild = CreateUiObject("grandchild", stretched, s.engine);
  UiScene::Rt(grandchild).Stretch();

  // The parent's pivot is at its bottom-left, so it grows right and up and now spans (100, 200) to
  // (700, 500). The corner child lands at 700 - 5 - 50 = 645 and 500 - 5 - 50 = 445. No layout
  // pass runs before the checks.
  UiScene::Rt(parent).SetSizeDelta({600, 300});

  EXPECT_TRUE(RectNear(UiScene::ScreenRect(stretched), {110, 210, 580, 280})) << "stretch follows at once";
  EXPECT_TRUE(RectNear(UiScene::ScreenRect(grandchild), {110, 210, 580, 280})) << "and so do its children";
  EXPECT_TRUE(RectNear(UiScene::ScreenRect(corner), {645, 445, 50, 50})) << "the corner child stays in its corner";
  EXPECT_EQ(c.anchoredPosition(), Vec2(-5, -5));
}

// With default anchors the child centres on (300, 300). An object left at local position zero
// would sit on the parent's pivot instead, here the bottom-left corner.
TEST(RectTransform, FreshObjectSitsAtItsAnchorsWhateverTheParentPivot) {
  UiScene s;
  GameObject* parent = s.Box("parent", {100, 200, 400, 200});  // pivot bottom-left
  GameObject* child = CreateUiObject("child", parent, s.engine);
  EXPECT_TRUE(RectNear(UiScene::ScreenRect(child), {250, 250, 100, 100})) << "centred, 100 x 100";
  EXPECT_EQ(UiScene::Rt(child).anchoredPosition(), Vec2(0, 0));
}

// The local position is measured from the parent's pivot and the anchored position from the
// anchors, so the two differ by an offset. Writing the first has to update the second by the same
// step, or the next parent resize would undo the move.
TEST(RectTransform, MovingTheTransformMovesTheAnchoredPosition) {
  UiScene s;
  GameObject* parent = s.Box("parent", {100, 200, 400, 200});
  GameObject* child = CreateUiObject("child", parent, s.engine);
  RectTransform& rt = UiScene::Rt(child);
  Vec3 p = rt.localPosition();
  rt.SetLocalPosition({p.x + 30, p.y - 20, p.z});  // what a tween of the position does
  EXPECT_EQ(rt.anchoredPosition(), Vec2(30, -20));
  // The parent's centre moves to (200, 250); adding (30, -20) and taking off half of 100 gives
  // (180, 180).
  UiScene::Rt(parent).SetSizeDelta({200, 100});
  EXPECT_EQ(rt.anchoredPosition(), Vec2(30, -20)) << "kept through a parent resize";
  EXPECT_TRUE(RectNear(UiScene::ScreenRect(child), {180, 180, 100, 100}));
}

// Insets count inwards from the named edge: for Right the far edge is 500, so the child starts at
// 500 - 10 - 60 = 430, and for Top at 400 - 10 - 60 = 330.
TEST(RectTransform, EdgeInsetsAndSizeWithCurrentAnchors) {
  struct Case {
    Edge edge;
    Rect screen;
  };
  // Parent (100, 200) 400 x 200; inset 10, size 60 along the edge's axis; the other axis stays centred 100.
  const Case cases[] = {
      {Edge::Left, {110, 250, 60, 100}},
      {Edge::Right, {430, 250, 60, 100}},
      {Edge::Bottom, {250, 210, 100, 60}},
      {Edge::Top, {250, 330, 100, 60}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.edge));
    UiScene s;
    GameObject* parent = s.Box("parent", {100, 200, 400, 200});
    GameObject* child = CreateUiObject("child", parent, s.engine);
    UiScene::Rt(child).SetInsetAndSizeFromParentEdge(c.edge, 10, 60);
    EXPECT_TRUE(RectNear(UiScene::ScreenRect(child), c.screen));
  }
  UiScene s;
  GameObject* parent = s.Box("parent", {100, 200, 400, 200});
  GameObject* child = CreateUiObject("child", parent, s.engine);
  RectTransform& rt = UiScene::Rt(child);
  // The anchors span half of the parent's 400, so a width of 150 has to be stored as a sizeDelta
  // of 150 - 200 = -50.
  rt.SetAnchors({0, 0}, {0.5f, 1});
  rt.SetSizeWithCurrentAnchors(Axis::Horizontal, 150);
  EXPECT_FLOAT_EQ(rt.size().x, 150);
  EXPECT_FLOAT_EQ(rt.sizeDelta().x, -50) << "150 wide over an anchor span of 200";
}

// With true as its second argument SetParent keeps the place on the screen, so the anchored
// position is worked out again relative to the new parent. From then on the child moves with b.
TEST(RectTransform, ReparentingKeepsTheWorldPlaceThenFollowsTheNewParent) {
  UiScene s;
  GameObject* a = s.Box("a", {0, 0, 400, 400});
  GameObject* b = s.Box("b", {500, 500, 200, 200});
  GameObject* child = s.Box("child", {10, 10, 50, 50}, a);
  child->transform().SetParent(&b->transform(), true);
  EXPECT_TRUE(RectNear(UiScene::ScreenRect(child), {10, 10, 50, 50}));
  Vec2 before = UiScene::Rt(child).anchoredPosition();
  // b's anchored position stays and now places its top-right corner, so b moves by (-200, -200)
  // and takes the child from 10 to -190.
  UiScene::Rt(b).SetPivot({1, 1});  // moves b's rectangle; the child keeps its place relative to b
  EXPECT_EQ(UiScene::Rt(child).anchoredPosition(), before);
  EXPECT_TRUE(RectNear(UiScene::ScreenRect(child), {-190, -190, 50, 50}));
}

// Expand takes the smaller of width / 1080 and height / 1920, so the whole reference always fits.
// Matching blends the two ratios as a geometric mean: on 1080 x 1080 they are 1 and 0.5625, and a
// match of 0.5 gives sqrt(0.5625) = 0.75, where a plain average would give 0.78. A match of 0
// follows the width alone and 1 the height alone.
TEST(Canvas, ScalesFromTheReferenceResolution) {
  struct Case {
    Vec2 screen;
    std::optional<float> match;  // none: Expand
    float scale;
  };
  const Case cases[] = {
      {{1080, 1920}, std::nullopt, 1},
      {{540, 960}, std::nullopt, 0.5f},
      {{1080, 2340}, std::nullopt, 1},               // a tall phone: the width fits, more canvas below and above
      {{1536, 2048}, std::nullopt, 2048 / 1920.0f},  // a tablet: the height fits, more canvas at the sides
      {{1080, 1080}, std::nullopt, 0.5625f},
      {{1080, 1920}, 0.5f, 1},
      {{540, 960}, 0.5f, 0.5f},
      {{2160, 3840}, 0, 2},
      {{1080, 1080}, 0, 1},
      {{1080, 1080}, 1, 0.5625f},
      {{1080, 1080}, 0.5f, 0.75f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.screen.x << "x" << c.screen.y << " match " << c.match.value_or(-1));
    UiScene s(c.screen);
    // Without a match value the fixture's canvas keeps its own mode, which is Expand.
    if (c.match) {
      s.canvas->screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
      s.canvas->matchWidthOrHeight = *c.match;
    }
    s.ui.LayoutNow();
    EXPECT_NEAR(s.canvas->scaleFactor(), c.scale, 1e-4f);
    // The root is sized in canvas units, the screen divided by the scale: 1080 x 1080 at 0.5625 is
    // a canvas of 1920 x 1920.
    Vec2 size = s.canvas->rectTransform().size();
    EXPECT_NEAR(size.x * c.scale, c.screen.x, 0.01f) << "the root rectangle covers the screen";
    EXPECT_NEAR(size.y * c.scale, c.screen.y, 0.01f);
    EXPECT_TRUE(RectNear(UiScene::ScreenRect(s.canvasObject), {0, 0, c.screen.x, c.screen.y}, 0.05f));
    if (!c.match) {
      EXPECT_TRUE(size.x >= 1080 - 0.01f && size.y >= 1920 - 0.01f) << "the reference fits inside";
    }
  }
}

TEST(SafeArea, FitterFollowsTheSafeAreaOnTheAxesItConformsTo) {
  UiScene s({1080, 1920});
  GameObject* panel = CreateUiObject("panel", s.canvasObject, s.engine);
  UiScene::Rt(panel).Stretch();
  // The fitter moves the panel's anchors, so the panel has to be stretched with no insets to cover
  // exactly the safe area.
  auto* fitter = panel->AddComponent<SafeAreaFitter>();
  SafeArea::SetOverride(Rect{40, 100, 1000, 1700});
  s.Step();
  EXPECT_TRUE(RectNear(UiScene::ScreenRect(panel), {40, 100, 1000, 1700}));
  // Turning an axis off freezes it rather than resetting it: x stays at 40..1040 from the first
  // override while y follows the second.
  fitter->conformX = false;
  SafeArea::SetOverride(Rect{0, 200, 1080, 1600});
  s.Step();
  EXPECT_TRUE(RectNear(UiScene::ScreenRect(panel), {40, 200, 1000, 1600})) << "x keeps the old anchors";
  // Without an override the full height is safe again. This also keeps the override from reaching
  // later tests; the checks above are EXPECTs, so a failure does not skip it.
  SafeArea::SetOverride(std::nullopt);
  s.Step();
  EXPECT_TRUE(RectNear(UiScene::ScreenRect(panel), {40, 0, 1000, 1920}));
}

}  // namespace
}  // namespace engine
