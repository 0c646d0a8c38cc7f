/*
 * Lets tests drive real input, UI and event systems through whole engine frames. A test places
 * boxes under the one canvas, injects touches at screen positions and then reads back rectangles,
 * widget state or recorded events. The touch helpers inject one phase and then run one frame, so
 * the outcome can be checked as soon as they return. The probe components are attached to objects
 * to show which pointer events reached them and in what order.
 */
#pragma once
// A small UI scene for tests: an engine with input, UI and event systems and
// one overlay canvas over a screen of a chosen size (no renderer needed).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/ui/ui.h"

namespace engine::testing {

// Time of one frame at 60 frames a second, so Step(60) advances about one second and Step(12)
// about 0.2 seconds.
inline constexpr float kStep = 1.0f / 60.0f;

// Rectangles given as (x, y) of the bottom-left corner and size, in screen pixels.
inline ::testing::AssertionResult RectNear(const Rect& got, const Rect& want, float tolerance = 0.01f) {
  if (std::abs(got.x - want.x) > tolerance || std::abs(got.y - want.y) > tolerance ||
      std::abs(got.width - want.width) > tolerance || std::abs(got.height - want.height) > tolerance)
    return ::testing::AssertionFailure() << "rect {" << got.x << ", " << got.y << ", " << got.width << ", "
                                         << got.height << "}, expected {" << want.x << ", " << want.y << ", "
                                         << want.width << ", " << want.height << "}";
  return ::testing::AssertionSuccess();
}

class UiScene {
 public:
  explicit UiScene(Vec2 screen = {1080, 1920})
      : input(engine.AddSystem<InputSystem>()),
        ui(engine.AddSystem<UiSystem>()),
        events(engine.AddSystem<EventSystem>()) {
    // The size is set before the canvas exists and layout runs at once, so boxes can be created
    // and measured without stepping a frame first.
    ui.SetScreenSizeOverride(screen);
    canvasObject = CreateUiObject("Canvas", nullptr, engine);
    canvas = canvasObject->AddComponent<Canvas>();
    ui.LayoutNow();
  }

  static RectTransform& Rt(GameObject* o) { return *AsRectTransform(&o->transform()); }

  // A box placed by its bottom-left corner in the parent's rectangle (canvas units).
  GameObject* Box(const std::string& name, Rect r, GameObject* parent = nullptr) {
    // A null parent means the scene's own canvas, which makes the rectangle relative to the canvas
    // corner.
    GameObject* o = CreateUiObject(name, parent ? parent : canvasObject, engine);
    RectTransform& rt = Rt(o);
    // With both anchors on the parent's bottom-left corner, the size delta is the full size and
    // the anchored position is an offset from that corner. The pivot at (0, 0) makes it the box's
    // own corner: {100, 100, 200, 200} covers 100 to 300 on both axes.
    rt.SetAnchors({0, 0}, {0, 0});
    rt.SetPivot({0, 0});
    rt.SetSizeDelta({r.width, r.height});
    rt.SetAnchoredPosition({r.x, r.y});
    return o;
  }
  Image* ImageBox(const std::string& name, Rect r, GameObject* parent = nullptr) {
    return Box(name, r, parent)->AddComponent<Image>();
  }

  // The world (screen-pixel) rectangle of an object, from its corners.
  static Rect ScreenRect(GameObject* o) {
    // Corner 0 is taken as the bottom-left and corner 2 as the one opposite, so the result
    // describes an unrotated object.
    auto c = Rt(o).GetWorldCorners();
    return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine.Step(kStep);
  }
  // The finger stays pressed afterwards; finish with Up for the same finger number.
  void Down(Vec2 p, int finger = 0) {
    input.InjectTouch(finger, p, TouchPhase::Began);
    Step();
  }
  void MoveTo(Vec2 p, int finger = 0) {
    input.InjectTouch(finger, p, TouchPhase::Moved);
    Step();
  }
  void Up(Vec2 p, int finger = 0) {
    input.InjectTouch(finger, p, TouchPhase::Ended);
    Step();
  }
  // Takes two frames, one for the press and one for the release.
  void Tap(Vec2 p, int finger = 0) {
    Down(p, finger);
    Up(p, finger);
  }

  // Must stay above the three references: members are initialised in declaration order, and the
  // references are bound to systems added to this engine.
  Engine engine;
  InputSystem& input;
  UiSystem& ui;
  EventSystem& events;
  GameObject* canvasObject = nullptr;
  Canvas* canvas = nullptr;
};

// Writes every pointer event it receives to a shared journal as "<name>.<event>".
class EventProbe : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerClickHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IDropHandler {
 public:
  // The journal is held by reference and must outlive the probe. Probes sharing one journal show
  // the order of events across objects.
  EventProbe(std::vector<std::string>& journal, std::string id) : journal_(journal), id_(std::move(id)) {}
  std::vector<Vec2> dragDeltas;

  void OnPointerDown(const PointerEventData&) override { Note("down"); }
  void OnPointerUp(const PointerEventData&) override { Note("up"); }
  void OnPointerClick(const PointerEventData&) override { Note("click"); }
  void OnPointerEnter(const PointerEventData&) override { Note("enter"); }
  void OnPointerExit(const PointerEventData&) override { Note("exit"); }
  void OnBeginDrag(const PointerEventData&) override { Note("begin-drag"); }
  void OnDrag(const PointerEventData& e) override {
    Note("drag");
    // Kept in step with the "drag" notes, one delta for each.
    dragDeltas.push_back(e.delta);
  }
  void OnEndDrag(const PointerEventData&) override { Note("end-drag"); }
  void OnDrop(const PointerEventData&) override { Note("drop"); }

 private:
  void Note(const char* what) { journal_.push_back(id_ + "." + what); }
  std::vector<std::string>& journal_;
  std::string id_;
};

// Only clicks.
class ClickProbe : public Behaviour, public IPointerClickHandler {
 public:
  int clicks = 0;
  void OnPointerClick(const PointerEventData&) override { ++clicks; }
};

}  // namespace engine::testing
