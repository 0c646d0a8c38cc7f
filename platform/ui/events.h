#pragma once
// Pointer events for the UI. Each frame (OnPointerEvents, after input) the
// event system looks at every touch (the mouse arrives as finger 0), finds
// the topmost graphic taking touches under it, and sends the events below
// to the first object up the hierarchy from that graphic that has a handler
// (every handler on that object receives it). Positions and deltas are
// engine screen pixels (origin bottom-left, y up).
//
//   press:   enter (first touch over it), down
//   move:    enter/exit as the object under the finger changes; begin-drag
//            once the finger has moved `dragThreshold` reference pixels
//            from the press, then drag with the movement since the last event
//   release: up, click (only when released over the object that took the
//            press and no other object took the drag), drop, end-drag, exit
//
// A drag taken by another object than the one pressed (a button inside a
// scroll view) sends that button its up at once and cancels its click.
// A cancelled or vanished touch ends the same way but never clicks.
// The selected object is the one that took the last press (or, with no
// press handler, the drag handler or the graphic); a press on nothing clears it.
//
// World objects take part through raycasters (a WorldRaycaster on the camera
// adds sprites and colliders): every hit, UI or world, carries the sort key it
// is drawn with, and the highest key is the object under the finger, so
// overlay canvases sit over the world and camera canvases sort among sprites.
// A dragged object that follows the finger should stop taking touches while
// it is dragged, so the drop reaches what lies below it.
#include <map>
#include <optional>
#include <vector>

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/ui/ui_system.h"

namespace engine {

struct PointerEventData {
  int pointerId = 0;
  Vec2 position;
  Vec2 delta;  // since the previous event of this pointer
  Vec2 pressPosition;
  Vec3 worldPosition;                     // the pointer on the world plane (z 0) through the main camera
  double clickTime = 0;                   // unscaled seconds of the last click
  int clickCount = 0;                     // clicks in a row (0.3 s apart at most)
  GameObject* pointerEnter = nullptr;     // the graphic under the pointer
  GameObject* pointerPress = nullptr;     // the object that took the down (or would take the click)
  GameObject* rawPointerPress = nullptr;  // the graphic hit by the press
  GameObject* pointerDrag = nullptr;      // the object taking drags
  RaycastResult pointerCurrentRaycast;    // what is under the pointer now
  RaycastResult pointerPressRaycast;      // what was under it at the press
  bool eligibleForClick = false;
  bool dragging = false;
  bool useDragThreshold = true;  // a handler of the potential drag may clear it
};

struct IPointerDownHandler {
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEventData& e) = 0;
};
struct IPointerUpHandler {
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEventData& e) = 0;
};
struct IPointerClickHandler {
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEventData& e) = 0;
};
struct IPointerEnterHandler {
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(const PointerEventData& e) = 0;
};
struct IPointerExitHandler {
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(const PointerEventData& e) = 0;
};
// Sent to the drag handler at the press, before any drag starts.
struct IInitializePotentialDragHandler {
  virtual ~IInitializePotentialDragHandler() = default;
  virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
struct IBeginDragHandler {
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(const PointerEventData& e) = 0;
};
struct IDragHandler {
  virtual ~IDragHandler() = default;
  virtual void OnDrag(const PointerEventData& e) = 0;
};
struct IEndDragHandler {
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(const PointerEventData& e) = 0;
};
// Sent, at the end of a drag, to the object under the finger.
struct IDropHandler {
  virtual ~IDropHandler() = default;
  virtual void OnDrop(const PointerEventData& e) = 0;
};

// Answers hit tests beside the UI (world sprites, colliders). Hits carry the
// sort key they draw with (see renderer.h); on equal keys a raycaster's hit
// is above the UI's, as the renderer draws sprites after canvases there.
class PointerRaycaster {
 public:
  virtual ~PointerRaycaster() = default;
  // Appends every hit at a screen point, topmost first.
  virtual void RaycastAll(Vec2 screen, std::vector<RaycastResult>& out) = 0;
};

// One pointer as the event system sees it in a frame.
struct PointerSample {
  int id = 0;
  Vec2 position;
  TouchPhase phase = TouchPhase::Began;
};

class EventSystem : public EngineSystem {
 public:
  // The engine's event system, added on first use.
  static EventSystem& Ensure(Engine& engine = Engine::Current());
  static EventSystem* Find(Engine& engine = Engine::Current());

  // Reference pixels (1080 x 1920) a finger must move before a drag begins.
  float dragThreshold = 10;
  // false: pointers are ignored and those held are cancelled (a scene-wide lock).
  bool enabled = true;

  void OnPointerEvents() override;
  // Handles this frame's pointers (what OnPointerEvents does with the touches
  // of platform/input). A pointer held last frame and missing now is released.
  void Process(const std::vector<PointerSample>& pointers);

  // Raycasters register while enabled; the event system does not own them.
  void AddRaycaster(PointerRaycaster& raycaster);
  void RemoveRaycaster(PointerRaycaster& raycaster);
  // Everything taking touches at a screen point, UI and world, topmost first.
  std::vector<RaycastResult> RaycastAll(Vec2 screen);

  GameObject* selected() const { return selected_.get(); }
  void SetSelected(GameObject* object) { selected_ = object; }
  bool IsPointerOverGameObject(int pointerId) const;
  // The pointer's current data, if it is down.
  const PointerEventData* pointer(int pointerId) const;

  // The first object at or above `start` with an active and enabled handler of type H.
  template <class H>
  static GameObject* FindHandler(GameObject* start);
  // Sends to every active and enabled handler of type H on `target`; true if any took it.
  template <class H, class F>
  static bool Execute(GameObject* target, F&& call);

 private:
  struct PointerState {
    PointerEventData data;
    Handle<GameObject> enter, press, rawPress, drag;
    std::vector<Handle<GameObject>> hovered;
    Vec2 lastPosition;
  };

  std::optional<RaycastResult> HitAt(Vec2 screen);
  void Refresh(PointerState& p);
  void Press(PointerState& p, const PointerSample& s);
  void Move(PointerState& p, const PointerSample& s);
  void Release(PointerState& p);
  void UpdateHover(PointerState& p, GameObject* now);
  void ExitAll(PointerState& p);

  std::map<int, PointerState> pointers_;
  Handle<GameObject> selected_;
  std::vector<PointerRaycaster*> raycasters_;
};

// ---- template definitions ----

template <class H>
GameObject* EventSystem::FindHandler(GameObject* start) {
  for (GameObject* o = start; o; o = o->parent()) {
    if (!o->activeInHierarchy()) continue;
    for (const auto& c : o->components()) {
      auto* handler = dynamic_cast<H*>(c.get());
      auto* behaviour = dynamic_cast<Behaviour*>(c.get());
      if (handler && (!behaviour || behaviour->isActiveAndEnabled())) return o;
    }
  }
  return nullptr;
}

template <class H, class F>
bool EventSystem::Execute(GameObject* target, F&& call) {
  if (!target || !target->activeInHierarchy()) return false;
  // Handlers may add or remove components; take them first.
  std::vector<Handle<Component>> handlers;
  for (const auto& c : target->components())
    if (dynamic_cast<H*>(c.get())) handlers.emplace_back(c.get());
  bool any = false;
  for (auto& h : handlers) {
    Component* c = h.get();
    if (!c) continue;
    auto* behaviour = dynamic_cast<Behaviour*>(c);
    if (behaviour && !behaviour->isActiveAndEnabled()) continue;
    call(*dynamic_cast<H*>(c));
    any = true;
  }
  return any;
}

}  // namespace engine
