/*
 * Checks how the UI event system turns touches into handler calls. Touches go in through the
 * scene's helpers or straight into its input, and journal probes append one line per handler call,
 * so comparing a whole journal checks both which events arrived and their order across objects.
 * Hit testing is checked separately, by raycasting into a stack of overlapping graphics. The
 * journal probes write through a reference, so a test declares its journal before its scene:
 * locals are destroyed in reverse order, and the journal then outlives the components that write
 * to it.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/tests/ui_fixture.h"

namespace engine {
namespace {

using testing::ClickProbe;
using testing::EventProbe;
using testing::UiScene;
using Journal = std::vector<std::string>;

// Presses and clicks only (a button's handlers).
class PressProbe : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerClickHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
 public:
  // Several probes can share one journal; the id prefix tells them apart, as in "C1.exit" followed
  // by "C2.enter".
  PressProbe(Journal& j, std::string id) : j_(j), id_(std::move(id)) {}
  void OnPointerDown(const PointerEventData&) override { j_.push_back(id_ + ".down"); }
  void OnPointerUp(const PointerEventData&) override { j_.push_back(id_ + ".up"); }
  void OnPointerClick(const PointerEventData&) override { j_.push_back(id_ + ".click"); }
  void OnPointerEnter(const PointerEventData&) override { j_.push_back(id_ + ".enter"); }
  void OnPointerExit(const PointerEventData&) override { j_.push_back(id_ + ".exit"); }

 private:
  Journal& j_;
  std::string id_;
};

// Drags only (a scroll view's handlers).
class DragProbe : public Behaviour, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
 public:
  // Without press handlers here, a press on this object leaves no line, so the journal shows only
  // the drags that were routed to it.
  DragProbe(Journal& j, std::string id) : j_(j), id_(std::move(id)) {}
  void OnBeginDrag(const PointerEventData&) override { j_.push_back(id_ + ".begin-drag"); }
  void OnDrag(const PointerEventData&) override { j_.push_back(id_ + ".drag"); }
  void OnEndDrag(const PointerEventData&) override { j_.push_back(id_ + ".end-drag"); }

 private:
  Journal& j_;
  std::string id_;
};

// Three stacked graphics over (350, 350): "floor" at the back, "inGroup" inside a
// canvas group, "top" drawn last.
struct Stack {
  // Members are initialised in declaration order, so the scene must come first and groupObject
  // before the group and image that are built on it.
  UiScene s;
  Image* floor = s.ImageBox("floor", {0, 0, 1000, 1000});
  GameObject* groupObject = s.Box("group", {100, 100, 400, 400});
  CanvasGroup* group = groupObject->AddComponent<CanvasGroup>();
  // Placed relative to its parent: (0, 0) inside a group at (100, 100) covers 100 to 500 on both
  // axes. With top covering 300 to 700, the point (350, 350) lies in all three graphics.
  Image* inGroup = s.ImageBox("inGroup", {0, 0, 400, 400}, groupObject);
  Image* top = s.ImageBox("top", {300, 300, 400, 400});
  // Runs the layout by hand because nothing here steps the scene before the raycast. A miss gives
  // an empty string, so it can be compared in the same way as a name.
  std::string HitName(Vec2 p) {
    s.ui.LayoutNow();
    std::optional<RaycastResult> hit = s.ui.Raycast(p);
    return hit ? hit->object->name() : "";
  }
};

TEST(EventSystem, HitTestFindsTheTopmostTouchableGraphic) {
  struct Case {
    const char* name;
    std::function<void(Stack&)> setup;
    const char* expected;
  };
  const Case cases[] = {
      {"the last drawn wins", [](Stack&) {}, "top"},
      {"a graphic that takes no touches lets them through", [](Stack& k) { k.top->raycastTarget = false; }, "inGroup"},
      {"an inactive graphic is not there", [](Stack& k) { k.top->gameObject().SetActive(false); }, "inGroup"},
      {"a disabled graphic is not there", [](Stack& k) { k.top->SetEnabled(false); }, "inGroup"},
      {"a transparent graphic still takes touches", [](Stack& k) { k.top->color = Color::Clear(); }, "top"},
      {"a group that does not block passes touches to what is below",
       [](Stack& k) {
         // Top is taken out of the way first; otherwise it would win whatever the group does. The
         // same line opens the other group cases.
         k.top->raycastTarget = false;
         k.group->blocksRaycasts = false;
       },
       "floor"},
      {"a non-interactable group still blocks",
       [](Stack& k) {
         k.top->raycastTarget = false;
         k.group->interactable = false;
       },
       "inGroup"},
      {"a nested group that ignores its parents blocks again",
       [](Stack& k) {
         k.top->raycastTarget = false;
         k.group->blocksRaycasts = false;
         // The new group sits on the graphic itself and stops the outer group's blocksRaycasts =
         // false from reaching it, so the hit is inGroup again and not floor.
         k.inGroup->gameObject().AddComponent<CanvasGroup>()->ignoreParentGroups = true;
       },
       "inGroup"},
      {"a disabled group has no effect",
       [](Stack& k) {
         k.top->raycastTarget = false;
         k.group->blocksRaycasts = false;
         // The setting that would let touches through belongs to a disabled component and must not
         // count, otherwise the answer would be floor.
         k.group->SetEnabled(false);
       },
       "inGroup"},
      {"a mask hides the part outside it",
       [](Stack& k) {
         // The mask covers 500 to 800, so it overlaps top's far corner but not (350, 350). Top's
         // own rectangle still contains the point; the clipping alone removes the hit.
         GameObject* mask = k.s.Box("mask", {500, 500, 300, 300});
         mask->AddComponent<RectMask2D>();
         k.top->transform().SetParent(&mask->transform(), true);
       },
       "inGroup"},
      {"a canvas with a higher sorting order is above",
       [](Stack& k) {
         GameObject* other = CreateUiObject("other canvas", nullptr, k.s.engine);
         other->AddComponent<Canvas>()->sortingOrder = 1;
         k.s.ImageBox("over", {0, 0, 600, 600}, other);
       },
       "over"},
      {"one with a lower order is below, even if made later",
       [](Stack& k) {
         // Made after everything else, so creation order alone would put it in front; the sorting
         // order has to be compared first.
         GameObject* other = CreateUiObject("other canvas", nullptr, k.s.engine);
         other->AddComponent<Canvas>()->sortingOrder = -1;
         k.s.ImageBox("under", {0, 0, 600, 600}, other);
       },
       "top"},
      {"a full-screen blocker takes every touch", [](Stack& k) { CreateBlocker(k.s.canvasObject); }, "Blocker"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Setups change the stack for good, so each case starts from a new one.
    Stack k;
    c.setup(k);
    EXPECT_EQ(k.HitName({350, 350}), c.expected);
  }
  Stack k;
  // The floor ends at 1000 on both axes, so this point is past it. The next one, (50, 50), is on
  // the floor but short of the group, which starts at 100.
  EXPECT_EQ(k.HitName({1050, 1500}), "") << "nothing under the finger";
  EXPECT_EQ(k.HitName({50, 50}), "floor");
}

TEST(EventSystem, DragBeginsPastTheThresholdAndReportsMovements) {
  Journal j;
  UiScene s;
  auto* probe = s.ImageBox("pad", {100, 100, 400, 400})->gameObject().AddComponent<EventProbe>(j, "pad");
  s.Down({200, 200});
  s.MoveTo({205, 200});
  EXPECT_EQ(j, (Journal{"pad.enter", "pad.down"})) << "5 px is below the 10 px threshold";
  // Now 15 px from the press, so the drag begins and the first drag event follows in the same
  // update. Its delta is measured from the previous position, 205 to 215, and not from the press
  // point, which would give 15.
  s.MoveTo({215, 200});
  s.MoveTo({230, 210});
  s.Up({230, 210});
  // The click still arrives after a drag because the pressed object is also the dragged one. The
  // release runs in a fixed order: up, click, drop, end-drag, then exit.
  EXPECT_EQ(j, (Journal{"pad.enter", "pad.down", "pad.begin-drag", "pad.drag", "pad.drag", "pad.up", "pad.click",
                        "pad.drop", "pad.end-drag", "pad.exit"}));
  EXPECT_EQ(probe->dragDeltas, (std::vector<Vec2>{{10, 0}, {15, 10}})) << "each drag carries the step since the last";
}

TEST(EventSystem, DragThresholdIsInReferencePixels) {
  Journal j;
  UiScene s({540, 960});  // half the reference: 10 reference px are 5 screen px
  s.ImageBox("pad", {0, 0, 400, 400})->gameObject().AddComponent<EventProbe>(j, "pad");
  s.Down({100, 100});
  // 4 screen px stay under the scaled threshold of 5 and the next move, 6 px from the press,
  // passes it. An unscaled threshold of 10 would fail the second check.
  s.MoveTo({104, 100});
  EXPECT_EQ(std::count(j.begin(), j.end(), "pad.begin-drag"), 0);
  s.MoveTo({106, 100});
  EXPECT_EQ(std::count(j.begin(), j.end(), "pad.begin-drag"), 1);
}

TEST(EventSystem, ADragTakenByAParentCancelsTheChildsClick) {
  Journal j;
  UiScene s;
  GameObject* list = &s.ImageBox("list", {0, 0, 800, 400})->gameObject();
  list->AddComponent<DragProbe>(j, "list");
  GameObject* button = &s.ImageBox("button", {100, 100, 200, 200}, list)->gameObject();
  button->AddComponent<PressProbe>(j, "button");
  s.Down({150, 150});
  // 40 px starts a drag. The button has no drag handlers, so the list above it takes the drag, and
  // the button gets its up at once, between begin-drag and the first drag, with no click.
  s.MoveTo({190, 150});
  s.MoveTo({220, 150});
  // Still over the button, which spans 100 to 300, so only the lost press explains the missing
  // click.
  s.Up({220, 150});
  EXPECT_EQ(j, (Journal{"button.enter", "button.down", "list.begin-drag", "button.up", "list.drag", "list.drag",
                        "list.end-drag", "button.exit"}));
}

TEST(EventSystem, ClickOnlyWhenReleasedOverThePressedObject) {
  struct Case {
    const char* name;
    std::vector<Vec2> path;  // press at the first point, release at the last
    int clicksA, clicksB;
  };
  const Vec2 a{150, 150}, b{550, 150};
  const Case cases[] = {
      {"tap", {a}, 1, 0},
      {"slide off and release elsewhere", {a, b}, 0, 0},
      {"slide off and come back", {a, b, a}, 1, 0},
      {"press elsewhere, release here", {b, a}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UiScene s;
    auto* probeA = s.ImageBox("A", {100, 100, 200, 200})->gameObject().AddComponent<ClickProbe>();
    auto* probeB = s.ImageBox("B", {500, 100, 200, 200})->gameObject().AddComponent<ClickProbe>();
    s.Down(c.path.front());
    // The first point was already used by the press; for a plain tap the loop does nothing and the
    // release lands on the same point.
    for (size_t i = 1; i < c.path.size(); ++i) s.MoveTo(c.path[i]);
    s.Up(c.path.back());
    EXPECT_EQ(probeA->clicks, c.clicksA);
    EXPECT_EQ(probeB->clicks, c.clicksB);
  }
}

TEST(EventSystem, ACancelledOrLockedOutTouchNeverClicks) {
  Journal j;
  UiScene s;
  s.ImageBox("A", {100, 100, 200, 200})->gameObject().AddComponent<PressProbe>(j, "A");
  s.Down({150, 150});
  // A cancelled touch still balances down with up and enter with exit, so a handler isn't left in
  // a pressed state, but no click is sent.
  s.input.InjectTouch(0, {150, 150}, TouchPhase::Canceled);
  s.Step();
  EXPECT_EQ(j, (Journal{"A.enter", "A.down", "A.up", "A.exit"})) << "the system cancelled the touch";
  j.clear();
  s.Down({150, 150});
  s.events.enabled = false;
  s.Step();
  // By now the pointer has been let go, so this release must add nothing to the journal.
  s.Up({150, 150});
  EXPECT_EQ(j, (Journal{"A.enter", "A.down", "A.up", "A.exit"})) << "locking the event system cancels held touches";
  j.clear();
  s.Tap({150, 150});
  EXPECT_TRUE(j.empty()) << "and ignores new ones";
}

TEST(EventSystem, EventsBubbleToTheFirstHandlerUpTheHierarchy) {
  Journal j;
  UiScene s;
  GameObject* parent = s.Box("parent", {100, 100, 400, 400});
  parent->AddComponent<PressProbe>(j, "parent");
  s.ImageBox("picture", {50, 50, 100, 100}, parent);  // no handlers of its own
  GameObject* label = s.Box("label", {50, 50, 100, 100}, parent);
  label->AddComponent<Text>("a label over the picture");  // takes no touches
  // The point is inside both children, which span 150 to 250. The label is skipped, the picture is
  // hit, and its events climb to the parent, which logs each of them once.
  s.Tap({200, 200});
  EXPECT_EQ(j, (Journal{"parent.enter", "parent.down", "parent.up", "parent.click", "parent.exit"}));
}

TEST(EventSystem, EnterAndExitFollowTheFingerAcrossSiblings) {
  Journal j;
  UiScene s;
  GameObject* panel = &s.ImageBox("P", {0, 0, 800, 400})->gameObject();
  panel->AddComponent<PressProbe>(j, "P");
  s.ImageBox("C1", {0, 0, 300, 300}, panel)->gameObject().AddComponent<PressProbe>(j, "C1");
  s.ImageBox("C2", {400, 0, 300, 300}, panel)->gameObject().AddComponent<PressProbe>(j, "C2");
  s.Down({100, 100});
  // Moving from C1 to C2 stays inside P, so P gets neither exit nor enter. The later up goes to
  // C1, which took the press, and there is no click because the finger is over C2.
  s.MoveTo({500, 100});
  s.Up({500, 100});
  EXPECT_EQ(j, (Journal{"C1.enter", "P.enter", "C1.down", "C1.exit", "C2.enter", "C1.up", "C2.exit", "P.exit"}));
}

TEST(EventSystem, KeepsTheSelectedObject) {
  Journal j;
  UiScene s;
  GameObject* background = &s.ImageBox("background", {0, 0, 1080, 1000})->gameObject();
  background->AddComponent<DragProbe>(j, "background");
  GameObject* button = &s.ImageBox("button", {100, 100, 200, 200})->gameObject();
  button->AddComponent<Button>();
  s.Tap({150, 150});
  EXPECT_EQ(s.events.selected(), button);
  // Outside the button, which ends at 300, but on the background.
  s.Tap({600, 600});
  EXPECT_EQ(s.events.selected(), background) << "a drag handler is selected when nothing takes the press";
  s.Tap({600, 1500});
  EXPECT_EQ(s.events.selected(), nullptr) << "a press on nothing clears the selection";
}

TEST(EventSystem, EachFingerIsItsOwnPointer) {
  UiScene s;
  auto* a = s.ImageBox("A", {100, 100, 200, 200})->gameObject().AddComponent<ClickProbe>();
  auto* b = s.ImageBox("B", {500, 100, 200, 200})->gameObject().AddComponent<ClickProbe>();
  // Injected by finger id so that both touches begin in the same step.
  s.input.InjectTouch(0, {150, 150}, TouchPhase::Began);
  s.input.InjectTouch(1, {550, 150}, TouchPhase::Began);
  s.Step();
  EXPECT_TRUE(s.events.IsPointerOverGameObject(0));
  EXPECT_TRUE(s.events.IsPointerOverGameObject(1));
  s.input.InjectTouch(1, {550, 150}, TouchPhase::Ended);
  s.Step();
  EXPECT_EQ(b->clicks, 1);
  EXPECT_EQ(a->clicks, 0) << "finger 0 is still down";
  s.input.InjectTouch(0, {150, 150}, TouchPhase::Ended);
  s.Step();
  EXPECT_EQ(a->clicks, 1);
}

TEST(EventSystem, SurvivesTheObjectsItTracksBeingDestroyed) {
  Journal j;
  UiScene s;
  GameObject* pad = &s.ImageBox("pad", {100, 100, 400, 400})->gameObject();
  pad->AddComponent<EventProbe>(j, "pad");
  s.Down({200, 200});
  s.MoveTo({260, 200});
  // Destroyed in the middle of a drag, while it is pressed, hovered and dragged at once. The later
  // move and release must reach no handler, so the journal ends at the first drag without up,
  // end-drag or exit.
  s.engine.DestroyImmediate(pad);
  s.MoveTo({300, 200});
  s.Up({300, 200});
  EXPECT_EQ(j, (Journal{"pad.enter", "pad.down", "pad.begin-drag", "pad.drag"}));
  EXPECT_FALSE(s.events.IsPointerOverGameObject(0));
}

}  // namespace
}  // namespace engine
