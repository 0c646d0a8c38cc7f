/*
 * Drives the object world one frame at a time. Step advances the clock, calls systems, behaviours,
 * routines and delayed calls in a fixed order, and leaves deferred destruction and scene changes
 * to the end. Behaviours go through Wake, a later Start and then the update calls. Destroyed
 * entries are nulled in the registries and their memory waits in the graveyards, because loops and
 * callers may still refer to them. Callbacks can re-enter the engine, which is why many loops use
 * indexes and life tokens are checked after calls.
 */
#include "platform/core/engine.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "platform/core/log.h"
#include "platform/core/routine_internal.h"

namespace engine {
namespace {
Engine*& CurrentEngine() {
  static Engine* current = nullptr;
  return current;
}
}  // namespace

struct Engine::DelayedCall {
  Behaviour* owner;
  LifeTokenPtr ownerToken;
  std::function<void()> call;
  double at;
  float repeat;  // < 0: once
  bool cancelled = false;
};

// The unnamed active scene gives CreateObject a place for roots before a scene is loaded. The
// previously current engine comes back in the destructor.
Engine::Engine()
    : activeScene_(std::make_unique<Scene>("")), persistentScene_(std::make_unique<Scene>("DontDestroyOnLoad")) {
  previous_ = CurrentEngine();
  CurrentEngine() = this;
  persistentScene_->loaded_ = true;
}

Engine::~Engine() {
  // OnDestroy handlers run below and may use the shorthands, which must reach this engine.
  CurrentEngine() = this;
  for (Scene* scene : {activeScene_.get(), persistentScene_.get()}) {
    while (!scene->roots_.empty()) DestroyImmediate(scene->roots_.back().get());
  }
  graveyard_.clear();
  componentGraveyard_.clear();
  routines_.clear();
  delayedCalls_.clear();
  while (!systems_.empty()) systems_.pop_back();
  CurrentEngine() = previous_;
}

Engine& Engine::Current() {
  assert(CurrentEngine() && "no engine is running");
  return *CurrentEngine();
}
bool Engine::HasCurrent() { return CurrentEngine() != nullptr; }

// ---- frame loop ----

void Engine::RequestQuit() {
  if (std::exchange(quitRequested_, true)) return;
  applicationQuit.Dispatch();
}

void Engine::SetApplicationFocus(bool focused) {
  if (std::exchange(focused_, focused) != focused) applicationFocus.Dispatch(focused);
}

void Engine::SetApplicationPaused(bool paused) {
  if (std::exchange(paused_, paused) != paused) applicationPause.Dispatch(paused);
}

template <class F>
void Engine::ForEachSystem(F&& f) {
  for (size_t i = 0; i < systems_.size(); ++i) f(*systems_[i].second);
}

template <class F>
void Engine::ForEachBehaviour(F&& f) {
  // Behaviours destroyed during the pass leave a null in their slot, so the remaining positions do
  // not shift.
  const size_t count = behaviours_.size();  // added this frame: from the next one on
  for (size_t i = 0; i < count; ++i) {
    Behaviour* b = behaviours_[i];
    if (b && b->started_ && b->isActiveAndEnabled()) f(*b);
  }
}

void Engine::Step(float frameSeconds) {
  CurrentEngine() = this;
  // At the default maximum a 2 s stall counts as 1/3 s, for scaled and unscaled time alike;
  // realtime takes the full frame.
  float unscaled = std::clamp(frameSeconds, 0.0f, time_.maximumDeltaTime);
  time_.unscaledDeltaTime = unscaled;
  time_.deltaTime = unscaled * time_.timeScale;
  time_.time += time_.deltaTime;
  time_.unscaledTime += unscaled;
  time_.realtime += frameSeconds;
  ++time_.frameCount;

  ForEachSystem([](EngineSystem& s) { s.OnInput(); });
  ForEachSystem([](EngineSystem& s) { s.OnPointerEvents(); });
  RunPendingStarts();
  RunFixedSteps();
  // Behaviours woken during the fixed steps get their Start before this frame's Update.
  RunPendingStarts();
  ForEachBehaviour([](Behaviour& b) { b.Update(); });
  RunRoutines(false);
  RunDelayedCalls();
  ForEachSystem([](EngineSystem& s) { s.OnTweens(); });
  ForEachBehaviour([](Behaviour& b) { b.LateUpdate(); });
  ForEachSystem([](EngineSystem& s) { s.OnLayout(); });
  ForEachSystem([](EngineSystem& s) { s.OnRender(); });
  RunRoutines(true);
  ForEachSystem([](EngineSystem& s) { s.OnEndOfFrame(); });
  RunDeferredDestroys();
  UpdateAsyncLoads();
  // The name is taken out first, so a LoadScene made while the new scene builds stays queued for
  // the next frame.
  if (!pendingScene_.empty()) SwitchScene(std::exchange(pendingScene_, {}));
  graveyard_.clear();
  componentGraveyard_.clear();
  CompactRegistries();
}

// Time left over carries to the next frame. With frames of 1/60 s and steps of 0.02 s, frame one
// only accumulates 0.0167; frame two reaches 0.0333, runs one step and keeps 0.0133.
void Engine::RunFixedSteps() {
  const float step = time_.fixedDeltaTime;
  fixedAccumulator_ += time_.deltaTime;
  // With the defaults, ceil(0.333 / 0.02) + 1 gives 18 steps. At timeScale 3 a 1/3 s frame owes
  // 50, so 18 run and the 0.64 s left is cleared below.
  const int maxSteps = static_cast<int>(std::ceil(time_.maximumDeltaTime / step)) + 1;
  // A small tolerance keeps 0.02 s frames at exactly one step each despite rounding.
  for (int i = 0; i < maxSteps && fixedAccumulator_ >= step - 1e-6; ++i) {
    fixedAccumulator_ -= step;
    time_.fixedTime += step;
    time_.inFixedStep = true;
    ForEachBehaviour([](Behaviour& b) { b.FixedUpdate(); });
    ForEachSystem([step](EngineSystem& s) { s.OnFixedStep(step); });
    time_.inFixedStep = false;
  }
  if (fixedAccumulator_ > step) fixedAccumulator_ = 0;  // dropped steps are not owed
}

// The size is read again on each turn, so a behaviour woken inside a Start is started in the same
// pass. Inactive ones wait for a later pass.
void Engine::RunPendingStarts() {
  std::vector<Behaviour*> later;
  for (size_t i = 0; i < toStart_.size(); ++i) {
    Behaviour* b = toStart_[i];
    if (!b) continue;
    if (!b->isActiveAndEnabled()) {
      later.push_back(b);
      continue;
    }
    b->started_ = true;
    b->Start();
  }
  toStart_ = std::move(later);
}

// ---- routines ----

RoutineHandle Engine::StartRoutine(Behaviour& owner, Routine routine) {
  if (!routine.valid()) return {};
  if (!owner.gameObject().activeInHierarchy()) {
    Log::Warning("routine not started: \"" + owner.name() + "\" is inactive");
    // A finished handle, so a routine that waits on it goes on instead of hanging. Id 0 matches no
    // entry because ids start at 1.
    return RoutineHandle(0, std::make_shared<const bool>(true));
  }
  auto entry = std::make_unique<RoutineEntry>();
  entry->id = ++lastRoutineId_;
  entry->owner = &owner;
  entry->ownerToken = owner.token();
  entry->stack.push_back(routine.Release());
  RoutineEntry* raw = entry.get();
  RoutineHandle handle(raw->id, raw->done);
  routines_.push_back(std::move(entry));
  // The routine runs up to its first wait before the caller gets the handle.
  StepRoutine(*raw);
  return handle;
}

// Runs a routine until it waits, stops or ends. The stack holds nested routines, innermost on top:
// a pushed child is resumed at once, and when it finishes, its frame is destroyed and the parent
// resumes in the same call.
void Engine::StepRoutine(RoutineEntry& e) {
  e.running = true;
  RoutineEntry* saved = std::exchange(CurrentRoutine(), &e);
  for (;;) {
    Routine::Handle h = e.stack.back();
    e.childPushed = false;
    e.wait = {};
    h.resume();
    if (e.stopped) break;
    if (e.childPushed) continue;  // a nested routine starts at once
    if (!h.done()) break;         // suspended on a wait
    h.destroy();
    e.stack.pop_back();
    if (e.stack.empty()) {
      e.stopped = true;
      *e.done = true;
      break;
    }
  }
  e.waitSetFrame = time_.frameCount;
  e.waitSetAtEndOfFrame = inEndOfFrame_;
  CurrentRoutine() = saved;
  e.running = false;
}

// An end-of-frame wait set during frame 10's Update ends in frame 10; one set in its end-of-frame
// pass ends in frame 11. Other waits are checked only in the normal pass, from the frame after
// they were set.
bool Engine::RoutineReady(const RoutineEntry& e, bool endOfFrame) const {
  using Kind = RoutineWait::Kind;
  if (e.wait.kind == Kind::EndOfFrame)
    return endOfFrame && !(e.waitSetFrame == time_.frameCount && e.waitSetAtEndOfFrame);
  if (endOfFrame || e.waitSetFrame >= time_.frameCount) return false;
  switch (e.wait.kind) {
    case Kind::NextFrame:
      return true;
    case Kind::Seconds:
      return time_.time >= e.wait.until - 1e-5;
    case Kind::RealSeconds:
      return time_.unscaledTime >= e.wait.until - 1e-5;
    case Kind::Until:
      return !e.wait.condition || e.wait.condition();
    case Kind::Handle:
      return !e.wait.doneFlag || *e.wait.doneFlag;
    default:
      return false;
  }
}

// Routines started during the pass took their first step in StartRoutine, so count leaves them
// out. Entries are erased only after the loop, and not while still running.
void Engine::RunRoutines(bool endOfFrame) {
  inEndOfFrame_ = endOfFrame;
  const size_t count = routines_.size();
  for (size_t i = 0; i < count; ++i) {
    RoutineEntry* e = routines_[i].get();
    if (e->stopped || !e->ownerToken->alive) continue;
    if (RoutineReady(*e, endOfFrame)) StepRoutine(*e);
  }
  inEndOfFrame_ = false;
  std::erase_if(routines_, [](const auto& e) { return (e->stopped || !e->ownerToken->alive) && !e->running; });
}

// Only marks the entry, because a routine may stop itself while it runs; RunRoutines erases it
// later. Setting done releases routines that wait on the handle.
void Engine::StopRoutine(const RoutineHandle& handle) {
  for (auto& e : routines_)
    if (e->id == handle.id() && !e->stopped) {
      e->stopped = true;
      *e->done = true;
    }
}

void Engine::StopRoutines(const Behaviour& owner) {
  for (auto& e : routines_)
    if (e->owner == &owner && !e->stopped) {
      e->stopped = true;
      *e->done = true;
    }
}

int Engine::runningRoutineCount() const {
  return static_cast<int>(std::count_if(routines_.begin(), routines_.end(),
                                        [](const auto& e) { return !e->stopped && e->ownerToken->alive; }));
}

void Engine::AddDelayedCall(Behaviour& owner, std::function<void()> call, float delay, float repeat) {
  delayedCalls_.push_back(std::make_unique<DelayedCall>(
      DelayedCall{&owner, owner.token(), std::move(call), time_.time + std::max(delay, 0.0f), repeat}));
}

void Engine::CancelDelayedCalls(const Behaviour& owner) {
  for (auto& d : delayedCalls_)
    if (d->owner == &owner) d->cancelled = true;
}

// Calls added during the pass lie beyond count and wait for the next frame, even with no delay.
void Engine::RunDelayedCalls() {
  const size_t count = delayedCalls_.size();
  for (size_t i = 0; i < count; ++i) {
    DelayedCall* d = delayedCalls_[i].get();
    if (d->cancelled || !d->ownerToken->alive || time_.time < d->at - 1e-5) continue;
    // A repeat counts from the due time: due at 1.0 with repeat 0.5 and run at 1.01, the next is
    // at 1.5. The advance is at least one deltaTime, so a short repeat fires once a frame, or 1e-3
    // when time stands still, so it does not fire on every paused frame.
    if (d->repeat < 0)
      d->cancelled = true;
    else
      d->at += std::max(d->repeat, time_.deltaTime > 0 ? time_.deltaTime : 1e-3f);
    auto call = d->call;  // the call may add delayed calls
    call();
  }
  std::erase_if(delayedCalls_, [](const auto& d) { return d->cancelled || !d->ownerToken->alive; });
}

// ---- scenes ----

void Engine::RegisterScene(std::string name, SceneBuilder builder) { builders_[std::move(name)] = std::move(builder); }

void Engine::LoadScene(const std::string& name) {
  if (!HasScene(name)) {
    Log::Error("scene \"" + name + "\" is not registered");
    return;
  }
  pendingScene_ = name;
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(const std::string& name) {
  auto op = std::make_shared<AsyncOperation>();
  op->scene_ = name;
  op->startFrame_ = time_.frameCount;
  if (!HasScene(name)) {
    Log::Error("scene \"" + name + "\" is not registered");
    return op;  // never progresses: the caller keeps its current scene
  }
  asyncLoads_.push_back(op);
  return op;
}

// A load asked for in frame 5 stays at 0 that frame; in frame 6 it reaches 0.9 and, if allowed,
// switches in the same call.
void Engine::UpdateAsyncLoads() {
  for (size_t i = 0; i < asyncLoads_.size(); ++i) {
    auto op = asyncLoads_[i];
    if (time_.frameCount > op->startFrame_) op->progress_ = std::max(op->progress_, 0.9f);
    if (op->progress_ >= 0.9f && op->allowSceneActivation) {
      // Erased before the switch because building the scene may queue another load. The local op
      // keeps the operation alive.
      asyncLoads_.erase(asyncLoads_.begin() + static_cast<long>(i));
      SwitchScene(op->scene_);
      op->progress_ = 1;
      op->done_ = true;
      return;  // one switch per frame
    }
  }
}

void Engine::LoadFirstScene(const std::string& name) {
  if (!HasScene(name)) {
    Log::Error("scene \"" + name + "\" is not registered");
    return;
  }
  SwitchScene(name);
}

// Replaces the active scene; persistent objects stay. Callers check HasScene first, since
// builders_.at throws on an unknown name. The build scope closes before loaded_ is set, so Awake
// and OnEnable run with isLoaded() still false, and before sceneLoaded is delivered.
void Engine::SwitchScene(const std::string& name) {
  while (!activeScene_->roots_.empty()) DestroyImmediate(activeScene_->roots_.back().get());
  auto old = std::move(activeScene_);
  activeScene_ = std::make_unique<Scene>(name);
  ForEachSystem([&](EngineSystem& system) { system.OnSceneLoading(name); });
  {
    BuildScope build(*this);
    builders_.at(name)(*activeScene_);
  }
  activeScene_->loaded_ = true;
  sceneLoaded.Dispatch(*activeScene_);
}

// ---- objects ----

GameObject* Engine::CreateObject(std::string name, GameObject* parent) {
  std::unique_ptr<GameObject> object(new GameObject(*this, std::move(name)));
  GameObject* raw = object.get();
  if (parent) {
    raw->parent_ = parent;
    raw->scene_ = parent->scene_;
    parent->children_.push_back(std::move(object));
  } else {
    raw->scene_ = activeScene_.get();
    activeScene_->roots_.push_back(std::move(object));
  }
  return raw;
}

GameObject* Engine::Instantiate(const Prefab& prefab, GameObject* parent) {
  // Holds back Awake until the prefab is complete. The scope closes before the caller gets the
  // pointer.
  BuildScope build(*this);
  return prefab(parent);
}

// registryIndex_ remembers the slot so that destruction can null it without a search. Outside a
// build, a behaviour on an inactive object is not woken here but by EnableTree.
void Engine::OnComponentAttached(Component& component) {
  component.registryIndex_ = static_cast<int>(components_.size());
  components_.push_back(&component);
  auto* b = dynamic_cast<Behaviour*>(&component);
  if (!b) return;
  if (buildDepth_ > 0)
    toWake_.push_back(b);
  else if (component.gameObject().activeInHierarchy())
    Wake(*b);
}

void Engine::EndBuild() {
  assert(buildDepth_ > 0);
  if (--buildDepth_ > 0) return;
  // Behaviours added while waking are woken too (the build is closed, so at once).
  std::vector<Behaviour*> waking = std::move(toWake_);
  toWake_.clear();
  for (Behaviour* b : waking)
    if (b && b->alive() && b->gameObject().activeInHierarchy() && !b->gameObject().destroying_) Wake(*b);
}

// Runs Awake once per behaviour, then OnEnable. Both lists are filled before Awake so that
// DestroyComponentNow can clear the slots if Awake destroys the behaviour; the token, held
// locally, tells afterwards whether it did.
void Engine::Wake(Behaviour& b) {
  if (b.awoken_) return;
  b.awoken_ = true;
  b.behaviourIndex_ = static_cast<int>(behaviours_.size());
  behaviours_.push_back(&b);
  toStart_.push_back(&b);
  LifeTokenPtr token = b.token();
  b.Awake();
  if (token->alive) EnableBehaviour(b);
}

// enabledCalled_ keeps OnEnable and OnDisable paired, and is set before the callback so that a
// nested call returns at once.
void Engine::EnableBehaviour(Behaviour& b) {
  if (b.enabledCalled_ || !b.enabled_ || !b.awoken_ || !b.gameObject().activeInHierarchy()) return;
  if (b.gameObject().destroying_) return;
  b.enabledCalled_ = true;
  b.OnEnable();
}

void Engine::DisableBehaviour(Behaviour& b) {
  if (!b.enabledCalled_) return;
  b.enabledCalled_ = false;
  b.OnDisable();
}

void Engine::OnActiveChanged(GameObject& object, bool nowActive) {
  if (nowActive)
    EnableTree(object);
  else
    DisableTree(object);
}

// The token is checked on each turn because Awake or OnEnable may destroy the object.
void Engine::EnableTree(GameObject& object) {
  if (!object.activeSelf_) return;
  LifeTokenPtr token = object.token();
  for (size_t i = 0; i < object.components_.size() && token->alive; ++i) {
    auto* b = dynamic_cast<Behaviour*>(object.components_[i].get());
    if (!b) continue;
    if (!b->awoken_) {
      if (buildDepth_ > 0) {
        if (std::find(toWake_.begin(), toWake_.end(), b) == toWake_.end()) toWake_.push_back(b);
      } else {
        Wake(*b);
      }
    } else {
      EnableBehaviour(*b);
    }
  }
  for (size_t i = 0; i < object.children_.size() && token->alive; ++i) EnableTree(*object.children_[i]);
}

// Routines end here and do not resume on reactivation, whereas delayed calls keep running: only
// the owner's life is checked for them.
void Engine::DisableTree(GameObject& object) {
  for (size_t i = 0; i < object.components_.size(); ++i) {
    auto* b = dynamic_cast<Behaviour*>(object.components_[i].get());
    if (!b) continue;
    DisableBehaviour(*b);
    StopRoutines(*b);
  }
  for (size_t i = 0; i < object.children_.size(); ++i)
    if (object.children_[i]->activeSelf_) DisableTree(*object.children_[i]);
}

// Only an undelayed request sets destroyPending_, so an object with a delayed one can still be
// destroyed sooner.
void Engine::Destroy(GameObject* object, float delaySeconds) {
  if (!object || !object->alive() || object->destroyPending_) return;
  if (delaySeconds <= 0) object->destroyPending_ = true;
  pendingDestroys_.push_back({Handle<GameObject>(object), {}, time_.time + std::max(delaySeconds, 0.0f)});
}

void Engine::Destroy(Component* component) {
  if (!component || !component->alive() || component->destroyPending_) return;
  component->destroyPending_ = true;
  component->gameObject().ForgetComponentTypes();
  pendingDestroys_.push_back({{}, Handle<Component>(component), time_.time});
}

void Engine::RunDeferredDestroys() {
  for (size_t i = 0; i < pendingDestroys_.size(); ++i) {
    PendingDestroy& p = pendingDestroys_[i];
    if (time_.time < p.at - 1e-5) continue;
    if (GameObject* o = p.object.get())
      DestroyImmediate(o);
    else if (Component* c = p.component.get())
      DestroyImmediate(c);
    p.object.reset();
    p.component.reset();
  }
  std::erase_if(pendingDestroys_, [](const PendingDestroy& p) { return !p.object && !p.component; });
}

// DisableTree goes first, so OnDisable runs across the active tree before this tree's OnDestroy
// calls. The object then moves to graveyard_, since its own code may be on the call stack.
void Engine::DestroyImmediate(GameObject* object) {
  if (!object || !object->alive() || object->destroying_) return;
  if (object->activeInHierarchy()) DisableTree(*object);
  object->destroying_ = true;
  DestroyTree(*object);
  graveyard_.push_back(Detach(*object));
}

// A parent's components get OnDestroy before those of its children. Systems hear of an object
// before it expires.
void Engine::DestroyTree(GameObject& object) {
  object.destroying_ = true;
  for (size_t i = 0; i < object.components_.size(); ++i) DestroyComponentNow(*object.components_[i]);
  for (size_t i = 0; i < object.children_.size(); ++i) DestroyTree(*object.children_[i]);
  for (auto& [type, system] : systems_) system->OnObjectDestroyed(object);
  object.Expire();
}

void Engine::DestroyComponentNow(Component& c) {
  if (!c.alive()) return;
  if (auto* b = dynamic_cast<Behaviour*>(&c)) {
    DisableBehaviour(*b);
    StopRoutines(*b);
    CancelDelayedCalls(*b);
    if (b->awoken_) b->OnDestroy();
    // Nulled, not erased, because ForEachBehaviour may be walking the list and other indexes must
    // stay right.
    if (b->behaviourIndex_ >= 0) behaviours_[b->behaviourIndex_] = nullptr;
    std::replace(toStart_.begin(), toStart_.end(), b, static_cast<Behaviour*>(nullptr));
    std::replace(toWake_.begin(), toWake_.end(), b, static_cast<Behaviour*>(nullptr));
  }
  if (c.registryIndex_ >= 0) components_[c.registryIndex_] = nullptr;
  registriesDirty_ = true;
  c.Expire();
}

// The component may be the caller, so it is moved to the graveyard and freed later.
void Engine::DestroyImmediate(Component* component) {
  if (!component || !component->alive()) return;
  GameObject& owner = component->gameObject();
  DestroyComponentNow(*component);
  auto& list = owner.components_;
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == component; });
  if (it == list.end()) return;
  componentGraveyard_.push_back(std::move(*it));
  list.erase(it);
  owner.ForgetComponentTypes();
}

std::unique_ptr<GameObject> Engine::Detach(GameObject& object) {
  auto& list = object.parent_ ? object.parent_->children_ : object.scene_->roots_;
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &object; });
  assert(it != list.end());
  std::unique_ptr<GameObject> owned = std::move(*it);
  list.erase(it);
  return owned;
}

// SwitchScene destroys the roots of the active scene, so moving a root to persistentScene_ keeps
// its whole tree. Each descendant's scene_ must change too, because CreateObject copies it to new
// children.
void Engine::DontDestroyOnLoad(GameObject* object) {
  if (!object || !object->alive()) return;
  if (object->parent_) {
    Log::Warning("only root objects can survive scene loads: \"" + object->name() + "\"");
    return;
  }
  if (object->scene_ == persistentScene_.get()) return;
  auto owned = Detach(*object);
  std::function<void(GameObject&)> move = [&](GameObject& o) {
    o.scene_ = persistentScene_.get();
    for (auto& c : o.children_) move(*c);
  };
  move(*object);
  persistentScene_->roots_.push_back(std::move(owned));
}

// Called at the end of Step, after the passes over these lists. The indexes are written again
// because erasing shifts later entries.
void Engine::CompactRegistries() {
  if (!registriesDirty_) return;
  registriesDirty_ = false;
  std::erase(components_, nullptr);
  for (size_t i = 0; i < components_.size(); ++i) components_[i]->registryIndex_ = static_cast<int>(i);
  std::erase(behaviours_, nullptr);
  for (size_t i = 0; i < behaviours_.size(); ++i) behaviours_[i]->behaviourIndex_ = static_cast<int>(i);
  std::erase(toStart_, nullptr);
}

// ---- lookups ----

void Engine::ForEachObject(bool includeInactive, const std::function<bool(GameObject&)>& visit) const {
  // Walks depth first, parents before children, the active scene before the persistent one; a
  // false from visit ends the whole walk. An inactive object hides its subtree unless
  // includeInactive is set. visit must not add or remove objects, as the loops hold iterators.
  std::function<bool(GameObject&)> walk = [&](GameObject& o) {
    if (o.destroying_ || (!includeInactive && !o.activeSelf_)) return true;
    if (!visit(o)) return false;
    for (auto& c : o.children_)
      if (!walk(*c)) return false;
    return true;
  };
  for (Scene* scene : {activeScene_.get(), persistentScene_.get()})
    for (auto& root : scene->roots_)
      if (!walk(*root)) return;
}

// "Panel/Title" looks for an object named Panel at any depth and passes Title to its transform. If
// that finds nothing active, the walk goes on to the next Panel.
GameObject* Engine::Find(std::string_view nameOrPath) const {
  GameObject* found = nullptr;
  size_t slash = nameOrPath.find('/');
  std::string_view first = nameOrPath.substr(0, slash);
  ForEachObject(false, [&](GameObject& o) {
    if (o.name() != first) return true;
    if (slash == std::string_view::npos) {
      found = &o;
      return false;
    }
    Transform* t = o.transform().Find(nameOrPath.substr(slash + 1));
    if (t && t->gameObject().activeInHierarchy()) {
      found = &t->gameObject();
      return false;
    }
    return true;
  });
  return found;
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
  GameObject* found = nullptr;
  ForEachObject(false, [&](GameObject& o) {
    if (o.tag() == tag) found = &o;
    // False once found is set, so the first match in walk order wins.
    return found == nullptr;
  });
  return found;
}

std::vector<GameObject*> Engine::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  ForEachObject(false, [&](GameObject& o) {
    if (o.tag() == tag) out.push_back(&o);
    return true;
  });
  return out;
}

// ---- shorthands ----

float Time::deltaTime() {
  const TimeState& t = Engine::Current().time();
  return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
float Time::unscaledDeltaTime() { return Engine::Current().time().unscaledDeltaTime; }
// The clock adds up in double; the float result is coarser, about 0.001 s apart after 10000 s.
float Time::time() { return static_cast<float>(Engine::Current().time().time); }
float Time::unscaledTime() { return static_cast<float>(Engine::Current().time().unscaledTime); }
float Time::fixedDeltaTime() { return Engine::Current().time().fixedDeltaTime; }
float Time::timeScale() { return Engine::Current().time().timeScale; }
// Negative scales become 0, which pauses scaled time. The current frame's deltaTime is already
// computed, so the change counts from the next Step.
void Time::SetTimeScale(float scale) { Engine::Current().time().timeScale = std::max(scale, 0.0f); }
int64_t Time::frameCount() { return Engine::Current().time().frameCount; }

GameObject* CreateObject(std::string name, GameObject* parent) {
  return Engine::Current().CreateObject(std::move(name), parent);
}
GameObject* Instantiate(const Prefab& prefab, GameObject* parent) {
  return Engine::Current().Instantiate(prefab, parent);
}
void Destroy(GameObject* object, float delaySeconds) { Engine::Current().Destroy(object, delaySeconds); }
void Destroy(Component* component) { Engine::Current().Destroy(component); }
void DestroyImmediate(GameObject* object) { Engine::Current().DestroyImmediate(object); }
void DontDestroyOnLoad(GameObject* object) { Engine::Current().DontDestroyOnLoad(object); }

}  // namespace engine
