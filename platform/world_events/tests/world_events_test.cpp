/*
 * Plays touches against a scene of sprites, colliders and a canvas button, without adding a
 * renderer, and checks who receives which pointer event. The World struct builds the scene, and
 * Probe components write what they receive into its one Journal. Tests either inject touches, step
 * the engine and read the Journal, or ask the event system directly for the names hit at a point.
 * Positions are given in world units and turned into screen pixels by World::Screen.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/ui.h"
#include "platform/world_events/world_raycaster.h"

namespace engine {
namespace {

using Journal = std::vector<std::string>;
constexpr float kStep = 1.0f / 60.0f;

// Notes every pointer event as "<name>.<event>", with the world point of drops.
class Probe : public Behaviour,
              public IPointerDownHandler,
              public IPointerUpHandler,
              public IPointerClickHandler,
              public IBeginDragHandler,
              public IDragHandler,
              public IEndDragHandler,
              public IDropHandler {
 public:
  // Holds the caller's journal by reference, so probes on different objects write into one list
  // and their relative order can be checked.
  explicit Probe(Journal& j) : j_(j) {}
  Vec3 dropPoint;
  void OnPointerDown(const PointerEventData&) override { Note("down"); }
  void OnPointerUp(const PointerEventData&) override { Note("up"); }
  void OnPointerClick(const PointerEventData&) override { Note("click"); }
  void OnBeginDrag(const PointerEventData&) override { Note("begin-drag"); }
  void OnDrag(const PointerEventData&) override { Note("drag"); }
  void OnEndDrag(const PointerEventData&) override { Note("end-drag"); }
  void OnDrop(const PointerEventData& e) override {
    Note("drop");
    dropPoint = e.worldPosition;
  }

 protected:
  void Note(const char* what) { j_.push_back(gameObject().name() + "." + what); }
  Journal& j_;
};

// A puzzle piece: follows the finger and lets touches through while it is carried.
class CarriedPiece : public Probe {
 public:
  using Probe::Probe;
  // The piece stays under the finger, at order 5 in the drag test. If it went on taking touches it
  // would be the topmost hit at release, and the slot below would not be the drop target.
  void OnBeginDrag(const PointerEventData& e) override {
    Probe::OnBeginDrag(e);
    GetComponent<SpriteRenderer>()->raycastTarget = false;
  }
  // Puts the piece's centre on the finger, with no grab offset, so its last position equals the
  // last drag point.
  void OnDrag(const PointerEventData& e) override {
    Probe::OnDrag(e);
    transform().SetPosition({e.worldPosition.x, e.worldPosition.y, 0});
  }
  void OnEndDrag(const PointerEventData& e) override {
    Probe::OnEndDrag(e);
    GetComponent<SpriteRenderer>()->raycastTarget = true;
  }
};

// Every byte is 255, so the picture is opaque white and has no clear pixels for a touch to pass
// through.
std::shared_ptr<Texture> Solid(int w, int h) {
  std::vector<uint8_t> rgba(size_t(w) * h * 4, 255);
  return Texture::FromRGBA(w, h, rgba.data(), "solid");
}

// A world of 1080 x 1920 screen pixels, 192 per world unit, origin at the centre.
struct World {
  // Must stay the first member: the references below are initialised from it in declaration order.
  Engine engine;
  InputSystem& input = engine.AddSystem<InputSystem>();
  UiSystem& ui = engine.AddSystem<UiSystem>();
  EventSystem& events = engine.AddSystem<EventSystem>();
  PhysicsWorld& physics = engine.AddSystem<PhysicsWorld>();
  Camera* camera = nullptr;
  Journal journal;

  // The screen size is fixed by hand because there is no window to take it from. The camera keeps
  // its default settings, and the scale in Screen() relies on them: 1920 pixels at 192 per unit is
  // a view 10 units high.
  World() {
    ui.SetScreenSizeOverride(Vec2{1080, 1920});
    input.SetMultiTouchEnabled(true);
    GameObject* cam = engine.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition({0, 0, -10});
    camera = cam->AddComponent<Camera>();
    cam->AddComponent<WorldRaycaster>();
  }
  // Both axes grow the same way as in the world, with no flip of y. World (0.1, 0.1) becomes
  // (559.2, 979.2).
  static Vec2 Screen(Vec2 world) { return {540 + world.x * 192, 960 + world.y * 192}; }

  // A 1 x 1 unit sprite (100 px at 100 px per unit).
  SpriteRenderer* Sprite(const std::string& name, Vec2 at, int order) {
    GameObject* o = engine.CreateObject(name);
    o->transform().SetPosition(Vec3(at));
    auto* s = o->AddComponent<SpriteRenderer>(Solid(100, 100));
    s->sortingOrder = order;
    return s;
  }
  GameObject* Collider(const std::string& name, Vec2 at, Vec2 size = {1, 1}) {
    GameObject* o = engine.CreateObject(name);
    o->transform().SetPosition(Vec3(at));
    o->AddComponent<BoxCollider2D>(size);
    return o;
  }
  // The button is 200 pixels wide, about one world unit, so a touch 19 pixels from the centre
  // lands on it as well as on the unit-sized world objects.
  Canvas* CanvasWithButton(RenderMode mode, int order) {
    GameObject* root = CreateUiObject("Canvas", nullptr, engine);
    auto* canvas = root->AddComponent<Canvas>(CanvasSettings{.renderMode = mode, .sortingOrder = order});
    canvas->worldCamera = camera;
    GameObject* button = CreateUiObject("button", root, engine);
    AsRectTransform(&button->transform())->SetSizeDelta({200, 200});
    button->AddComponent<Image>();
    button->AddComponent<Probe>(journal);
    return canvas;
  }
  // Forces layout first, since a test may ask before any engine step has run and the button's
  // rectangle would not be placed yet. Names come topmost first.
  std::vector<std::string> NamesAt(Vec2 screen) {
    ui.LayoutNow();
    std::vector<std::string> names;
    for (const RaycastResult& r : events.RaycastAll(screen)) names.push_back(r.object->name());
    return names;
  }
  // Steps once per phase, so a press and its release are handled in separate frames.
  void Touch(int finger, Vec2 screen, TouchPhase phase) {
    input.InjectTouch(finger, screen, phase);
    engine.Step(kStep);
  }
};

TEST(WorldPointerEvents, CanvasSpritesAndCollidersAreTestedTopmostFirst) {
  struct Case {
    const char* what;
    RenderMode mode;
    int canvasOrder, spriteOrder;
    int colliderSpriteOrder;  // -99: a collider with no sprite (layer 0, order 0)
    std::vector<std::string> expected;
  };
  // In the third case the sprite has order 0, the canvas 1 and the collider's sprite 2, so from
  // the top the list reads collider, button, sprite.
  const Case cases[] = {
      {"an overlay canvas is over the world",
       RenderMode::ScreenSpaceOverlay,
       0,
       1,
       -99,
       {"button", "sprite", "collider"}},
      {"a camera canvas below both", RenderMode::ScreenSpaceCamera, -5, 2, 1, {"sprite", "collider", "button"}},
      {"a camera canvas between them", RenderMode::ScreenSpaceCamera, 1, 0, 2, {"collider", "button", "sprite"}},
      {"a camera canvas above both, collider below the sprite",
       RenderMode::ScreenSpaceCamera,
       9,
       3,
       2,
       {"button", "sprite", "collider"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new world for each case keeps earlier objects and journal entries out of the comparison.
    World w;
    w.CanvasWithButton(c.mode, c.canvasOrder);
    w.Sprite("sprite", {0, 0}, c.spriteOrder)->gameObject().AddComponent<Probe>(w.journal);
    // Spans x from -0.3 to 0.7 and so overlaps the sprite's -0.5 to 0.5; the tested point at 0.1
    // lies in both.
    GameObject* collider = w.Collider("collider", {0.2f, 0});
    collider->AddComponent<Probe>(w.journal);
    // With a sprite added, the object is hit twice, by picture and by collider, yet the expected
    // list names it once.
    if (c.colliderSpriteOrder != -99)
      collider->AddComponent<SpriteRenderer>(Solid(100, 100))->sortingOrder = c.colliderSpriteOrder;
    const Vec2 at = World::Screen({0.1f, 0.1f});
    EXPECT_EQ(w.NamesAt(at), c.expected);

    w.Touch(0, at, TouchPhase::Began);
    w.Touch(0, at, TouchPhase::Ended);
    const std::string top = c.expected.front();
    // All three objects carry a probe, so an event leaking to a lower one would add an entry and
    // fail the comparison.
    EXPECT_EQ(w.journal, (Journal{top + ".down", top + ".up", top + ".click"})) << "only the topmost takes the tap";
  }
}

TEST(WorldPointerEvents, EqualSortingFallsBackToDepthThenCreation) {
  World w;
  w.Sprite("first", {0, 0}, 0);
  w.Sprite("second", {0, 0}, 0);
  w.Sprite("near", {0, 0}, 0)->transform().SetPosition({0, 0, -1});
  w.Sprite("far", {0, 0}, 0)->transform().SetPosition({0, 0, 1});
  w.Sprite("other layer", {0, 0}, 0)->sortingLayer = 1;
  // Layer 1 beats everything in layer 0. There z = -1 comes first, then the two at z = 0 with the
  // later created on top, then z = 1.
  EXPECT_EQ(w.NamesAt(World::Screen({0, 0})),
            (std::vector<std::string>{"other layer", "near", "second", "first", "far"}));
}

// The excluded sprites have orders 5 and 4, above "seen" at 0, so a filter that failed would put
// them at the front of the list.
TEST(WorldPointerEvents, ObjectsTheRaycasterDoesNotSeeTakeNoTouches) {
  World w;
  w.Sprite("off", {0, 0}, 5)->raycastTarget = false;
  w.Sprite("hidden layer", {0, 0}, 4)->gameObject().SetLayer(3);
  w.Collider("disabled", {0, 0})->GetComponent<BoxCollider2D>()->SetEnabled(false);
  w.Sprite("seen", {0, 0}, 0);
  w.camera->GetComponent<WorldRaycaster>()->eventMask = ~(1u << 3);
  EXPECT_EQ(w.NamesAt(World::Screen({0, 0})), (std::vector<std::string>{"seen"}));
  w.camera->GetComponent<WorldRaycaster>()->SetEnabled(false);
  EXPECT_TRUE(w.NamesAt(World::Screen({0, 0})).empty()) << "without an enabled raycaster the world takes no touches";
  w.camera->GetComponent<WorldRaycaster>()->SetEnabled(true);
  EXPECT_EQ(w.NamesAt(World::Screen({0, 0})).size(), 1u);
  // The raycaster sits on the camera's object and goes with it. w.camera must not be used after
  // this line.
  w.engine.DestroyImmediate(&w.camera->gameObject());
  EXPECT_TRUE(w.NamesAt(World::Screen({0, 0})).empty()) << "a destroyed raycaster is forgotten";
}

TEST(WorldPointerEvents, DragFromASpriteDropsOnTheColliderBelowTheFinger) {
  World w;
  GameObject* piece = &w.Sprite("piece", {-1, 0}, 5)->gameObject();
  piece->AddComponent<CarriedPiece>(w.journal);
  GameObject* slot = w.Collider("slot", {1, 0.5f});
  Probe* slotProbe = slot->AddComponent<Probe>(w.journal);
  // Scaled to 5 x 5 units, it lies under the finger for the whole path. It sorts below the slot,
  // whose bare collider counts as order 0.
  w.Sprite("board", {0, 0}, -1)->transform().SetLocalScale({5, 5, 1});  // under everything

  w.Touch(0, World::Screen({-1, 0}), TouchPhase::Began);
  // Ten moves, from -0.8 to 1.0. The bound is 1.01 because repeated adding of 0.2f may end
  // slightly above 1 and would otherwise lose the last move.
  for (float x = -0.8f; x <= 1.01f; x += 0.2f) w.Touch(0, World::Screen({x, 0.4f}), TouchPhase::Moved);
  // The slot covers y from 0 to 1 with its centre at 0.5. Releasing at 0.4 lets the drop point
  // checks tell the finger's position from the slot's.
  w.Touch(0, World::Screen({1, 0.4f}), TouchPhase::Ended);

  Journal piecesEvents, slotsEvents;
  // Whatever does not start with "piece." goes to the slot's list, so an event from an unexpected
  // object also fails the check below.
  for (const std::string& e : w.journal) (e.rfind("piece.", 0) == 0 ? piecesEvents : slotsEvents).push_back(e);
  ASSERT_GE(piecesEvents.size(), 5u);
  EXPECT_EQ(piecesEvents.front(), "piece.down");
  // The first move past the press yields both the begin and a drag, in that order.
  EXPECT_EQ(piecesEvents[1], "piece.begin-drag");
  EXPECT_EQ(piecesEvents[2], "piece.drag");
  EXPECT_EQ(piecesEvents.back(), "piece.end-drag");
  EXPECT_EQ(std::count(piecesEvents.begin(), piecesEvents.end(), "piece.click"), 0) << "a drag is not a tap";
  EXPECT_EQ(slotsEvents, (Journal{"slot.drop"})) << "the slot takes only the drop";
  EXPECT_NEAR(slotProbe->dropPoint.x, 1, 1e-3);
  EXPECT_NEAR(slotProbe->dropPoint.y, 0.4f, 1e-3);
  EXPECT_NEAR(piece->transform().position().x, 1, 1e-3) << "the piece was carried";
  EXPECT_TRUE(piece->GetComponent<SpriteRenderer>()->raycastTarget);
}

TEST(WorldPointerEvents, SpriteHoleLetsASecondFingerReachTheColliderBelow) {
  World w;
  // A 4 x 4 picture whose right half is clear, drawn over a collider.
  std::vector<uint8_t> rgba(4 * 4 * 4, 255);
  // Clears only the alpha byte: pixel x = 2, y = 1 has it at (1 * 4 + 2) * 4 + 3 = 27.
  for (int y = 0; y < 4; ++y)
    for (int x = 2; x < 4; ++x) rgba[(y * 4 + x) * 4 + 3] = 0;
  GameObject* window = w.engine.CreateObject("window");
  auto* sprite = window->AddComponent<SpriteRenderer>(Texture::FromRGBA(4, 4, rgba.data(), "half"));
  // The picture now spans -1 to 1, so a touch at x = -0.5 meets the opaque half and one at 0.5 the
  // clear half.
  sprite->pixelsPerUnit = 2;  // 2 x 2 units
  sprite->sortingOrder = 1;
  sprite->alphaHitTestMinimumThreshold = 0.5f;
  window->AddComponent<Probe>(w.journal);
  w.Collider("wall", {0, 0}, {2, 2})->AddComponent<Probe>(w.journal);

  // Both fingers go down before a single step, so they are resolved in the same frame, finger 0
  // first.
  w.input.InjectTouch(0, World::Screen({-0.5f, 0}), TouchPhase::Began);
  w.input.InjectTouch(1, World::Screen({0.5f, 0}), TouchPhase::Began);
  w.engine.Step(kStep);
  EXPECT_EQ(w.journal, (Journal{"window.down", "wall.down"})) << "each finger is tested on its own pixel";

  sprite->flipX = true;  // the clear half is now on the left
  EXPECT_EQ(w.NamesAt(World::Screen({-0.5f, 0})), (std::vector<std::string>{"wall"}));
  // The window is listed before the wall because its order 1 beats the bare collider's 0.
  EXPECT_EQ(w.NamesAt(World::Screen({0.5f, 0})), (std::vector<std::string>{"window", "wall"}));
}

}  // namespace
}  // namespace engine
