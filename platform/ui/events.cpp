/*
 * Turns each frame's touches into press, move, release and hover calls on game objects. Process
 * compares the samples with the pointers it remembers, releases those that are gone, then sends
 * each sample through Press or Move and, at its end, Release. A pointer's state lives from its
 * press to its release. Handlers may destroy objects during any call, so the state keeps handles,
 * and Refresh copies them into the plain pointers that handlers read.
 */
#include "platform/ui/events.h"

#include <algorithm>

#include "platform/render/camera.h"

namespace engine {

EventSystem& EventSystem::Ensure(Engine& engine) {
  if (auto* es = engine.FindSystem<EventSystem>()) return *es;
  return engine.AddSystem<EventSystem>();
}

EventSystem* EventSystem::Find(Engine& engine) { return engine.FindSystem<EventSystem>(); }

void EventSystem::OnPointerEvents() {
  std::vector<PointerSample> samples;
  int n = Input::touchCount();
  samples.reserve(n);
  for (int i = 0; i < n; ++i) {
    Touch t = Input::GetTouch(i);
    samples.push_back({t.fingerId, t.position, t.phase});
  }
  Process(samples);
}

void EventSystem::AddRaycaster(PointerRaycaster& raycaster) {
  // A raycaster added twice would report each of its hits twice.
  if (std::find(raycasters_.begin(), raycasters_.end(), &raycaster) == raycasters_.end())
    raycasters_.push_back(&raycaster);
}

void EventSystem::RemoveRaycaster(PointerRaycaster& raycaster) { std::erase(raycasters_, &raycaster); }

std::vector<RaycastResult> EventSystem::RaycastAll(Vec2 screen) {
  std::vector<RaycastResult> hits;
  // Loops over a copy, so a raycaster added or removed during a hit test does not upset the
  // iteration.
  for (PointerRaycaster* r : std::vector<PointerRaycaster*>(raycasters_)) r->RaycastAll(screen, hits);
  if (UiSystem* ui = UiSystem::Find()) {
    std::vector<RaycastResult> canvas = ui->RaycastAll(screen);
    hits.insert(hits.end(), canvas.begin(), canvas.end());
  }
  // With canvas hits alone, the order the UI system returned is kept.
  if (raycasters_.empty()) return hits;
  // Raycaster hits were put in first and the sort is stable, so they stay ahead of canvas hits
  // with an equal key.
  std::stable_sort(hits.begin(), hits.end(),
                   [](const RaycastResult& a, const RaycastResult& b) { return a.sortKey > b.sortKey; });
  return hits;
}

std::optional<RaycastResult> EventSystem::HitAt(Vec2 screen) {
  std::vector<RaycastResult> hits = RaycastAll(screen);
  if (hits.empty()) return std::nullopt;
  return hits.front();
}

namespace {

Vec3 WorldPoint(Vec2 screen) {
  Camera* camera = Camera::main();
  return camera ? camera->ScreenToWorldPoint(screen) : Vec3(screen);
}

}  // namespace

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  auto it = pointers_.find(pointerId);
  // The handle reads as empty once its object is destroyed, so a pointer left over a destroyed
  // object counts as over nothing.
  return it != pointers_.end() && it->second.enter;
}

const PointerEventData* EventSystem::pointer(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it == pointers_.end() ? nullptr : &it->second.data;
}

// Call after changing a handle and before sending an event; a destroyed object then shows up as
// null in the data and not as a stale pointer.
void EventSystem::Refresh(PointerState& p) {
  p.data.pointerEnter = p.enter.get();
  p.data.pointerPress = p.press.get();
  p.data.rawPointerPress = p.rawPress.get();
  p.data.pointerDrag = p.drag.get();
}

void EventSystem::Process(const std::vector<PointerSample>& samples) {
  auto present = [&](int id) {
    return std::any_of(samples.begin(), samples.end(), [&](const PointerSample& s) { return s.id == id; });
  };
  // Lost pointers are released before any sample is handled. While the system is disabled this
  // applies to every pointer, which empties the map.
  for (auto it = pointers_.begin(); it != pointers_.end();) {
    if (!enabled || !present(it->first)) {
      it->second.data.eligibleForClick = false;  // lost, not lifted: no click
      Release(it->second);
      it = pointers_.erase(it);
    } else {
      ++it;
    }
  }
  if (!enabled) return;

  for (const PointerSample& s : samples) {
    auto it = pointers_.find(s.id);
    if (it != pointers_.end() && s.phase == TouchPhase::Began) {
      Release(it->second);  // a new press of a finger whose release we never saw
      pointers_.erase(it);
      it = pointers_.end();
    }
    // An unknown pointer is pressed whatever its phase, so a touch first seen as Ended still gets
    // its down here and its up just below.
    if (it == pointers_.end()) {
      it = pointers_.emplace(s.id, PointerState{}).first;
      Press(it->second, s);
    } else {
      Move(it->second, s);
    }
    if (s.phase == TouchPhase::Ended || s.phase == TouchPhase::Canceled) {
      if (s.phase == TouchPhase::Canceled) it->second.data.eligibleForClick = false;
      Release(it->second);
      pointers_.erase(it);
    }
  }
}

// Expects a fresh state. The hover is updated before the down is sent, and pointerPress is still
// null while OnPointerDown runs, because the target is stored afterwards.
void EventSystem::Press(PointerState& p, const PointerSample& s) {
  PointerEventData& d = p.data;
  d.pointerId = s.id;
  d.position = d.pressPosition = p.lastPosition = s.position;
  d.worldPosition = WorldPoint(s.position);
  d.delta = {};
  d.eligibleForClick = true;
  d.dragging = false;
  d.useDragThreshold = true;
  std::optional<RaycastResult> hit = HitAt(s.position);
  d.pointerCurrentRaycast = d.pointerPressRaycast = hit.value_or(RaycastResult{});
  GameObject* over = hit ? hit->object : nullptr;
  UpdateHover(p, over);

  p.rawPress = over;
  Refresh(p);
  GameObject* target = FindHandler<IPointerDownHandler>(over);
  Execute<IPointerDownHandler>(target, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
  // Without a down handler the click handler counts as pressed, since Release clicks only when the
  // pressed object and the click handler under the finger are the same.
  if (!target) target = FindHandler<IPointerClickHandler>(over);
  p.press = target;

  // Searched from the graphic again and not from the pressed object, so a button and the scroll
  // view around it can take the press and the drag separately.
  p.drag = FindHandler<IDragHandler>(over);
  Refresh(p);
  Execute<IInitializePotentialDragHandler>(p.drag.get(),
                                           [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(d); });

  // Falls back from the pressed object to the drag handler to the graphic itself; a press on
  // nothing gives null and clears the selection.
  GameObject* select = p.press ? p.press.get() : (p.drag ? p.drag.get() : over);
  selected_ = select;
  Refresh(p);
}

// Also runs for a known pointer's last sample, so movement in the lifting frame is delivered
// before Release.
void EventSystem::Move(PointerState& p, const PointerSample& s) {
  PointerEventData& d = p.data;
  d.delta = s.position - p.lastPosition;
  d.position = p.lastPosition = s.position;
  d.worldPosition = WorldPoint(s.position);
  std::optional<RaycastResult> hit = HitAt(s.position);
  d.pointerCurrentRaycast = hit.value_or(RaycastResult{});
  UpdateHover(p, hit ? hit->object : nullptr);
  Refresh(p);

  GameObject* drag = p.drag.get();
  if (!drag) return;
  if (!d.dragging) {
    UiSystem* ui = UiSystem::Find();
    // If a reference pixel covers 1.5 screen pixels, a threshold of 10 becomes 15 screen pixels.
    // Distance is measured from the press, so slow movement adds up over frames.
    float threshold = dragThreshold * (ui ? ui->referencePixel() : 1.0f);
    if (d.useDragThreshold && Vec2::Distance(d.pressPosition, d.position) < threshold) return;
    d.dragging = true;
    Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
    if (p.press.get() != drag) {
      Execute<IPointerUpHandler>(p.press.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
      d.eligibleForClick = false;
      // With the press cleared, Release will not send this object a second up.
      p.press = nullptr;
      p.rawPress = nullptr;
    }
    Refresh(p);
  }
  // The handle is read again because OnBeginDrag may have destroyed the object. A finger that
  // rests sends no drag, while the step that begins a drag sends both events.
  if (!(d.delta == Vec2{})) Execute<IDragHandler>(p.drag.get(), [&](IDragHandler& h) { h.OnDrag(d); });
}

// Handlers rely on this order: up, click, drop, end-drag, exit. The state is cleared only after
// the click and drag events, so they still see the full data.
void EventSystem::Release(PointerState& p) {
  PointerEventData& d = p.data;
  Refresh(p);
  GameObject* over = p.enter.get();
  Execute<IPointerUpHandler>(p.press.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
  GameObject* clickHandler = FindHandler<IPointerClickHandler>(over);
  // Needs a pressed object that still exists, the same click handler under the finger now, and a
  // click nothing has cancelled.
  if (p.press && p.press.get() == clickHandler && d.eligibleForClick) {
    double now = Engine::HasCurrent() ? Engine::Current().time().unscaledTime : 0;
    d.clickCount = (d.clickCount > 0 && now - d.clickTime < 0.3) ? d.clickCount + 1 : 1;
    d.clickTime = now;
    Execute<IPointerClickHandler>(clickHandler, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
  }
  if (d.dragging) {
    // The drop goes to what lies under the finger and comes before end-drag, so the receiver acts
    // while the drag is still in progress.
    Execute<IDropHandler>(FindHandler<IDropHandler>(over), [&](IDropHandler& h) { h.OnDrop(d); });
    Execute<IEndDragHandler>(p.drag.get(), [&](IEndDragHandler& h) { h.OnEndDrag(d); });
  }
  d.dragging = false;
  d.eligibleForClick = false;
  p.press = p.rawPress = p.drag = nullptr;
  ExitAll(p);
  Refresh(p);
}

void EventSystem::UpdateHover(PointerState& p, GameObject* now) {
  // Null is let through on purpose: when the hovered object was destroyed, enter already reads
  // null, yet its parents may still be owed an exit.
  if (p.enter.get() == now && now) return;
  // Handlers may destroy objects at once: hold everything by handle.
  std::vector<Handle<GameObject>> chain;
  // Hover covers the object and all its parents, so a panel stays hovered while the finger is over
  // its child.
  for (GameObject* o = now; o; o = o->parent()) chain.emplace_back(o);
  auto inChain = [&](GameObject* o) {
    return std::any_of(chain.begin(), chain.end(), [&](const Handle<GameObject>& h) { return h.get() == o; });
  };
  p.enter = now;
  p.data.pointerEnter = now;

  // Moving from one button to its sibling puts the shared panel in still, which gets no event, and
  // the old button in leaving. Exits are sent before enters.
  std::vector<Handle<GameObject>> still, leaving;
  for (auto& h : p.hovered) {
    if (!h) continue;
    (inChain(h.get()) ? still : leaving).push_back(h);
  }
  for (auto& h : leaving)
    if (h) Execute<IPointerExitHandler>(h.get(), [&](IPointerExitHandler& e) { e.OnPointerExit(p.data); });
  for (auto& h : chain) {
    if (!h) continue;
    bool known = std::any_of(still.begin(), still.end(), [&](const Handle<GameObject>& k) { return k == h; });
    if (!known) Execute<IPointerEnterHandler>(h.get(), [&](IPointerEnterHandler& e) { e.OnPointerEnter(p.data); });
  }
  // Deepest first, so exits run from the graphic outwards.
  p.hovered.clear();
  // Rebuilt from the new chain after the handlers have run, leaving out objects they destroyed.
  for (auto& h : chain)
    if (h) p.hovered.push_back(h);
}

// With no object the chain is empty, so everything still hovered gets its exit.
void EventSystem::ExitAll(PointerState& p) { UpdateHover(p, nullptr); }

}  // namespace engine
