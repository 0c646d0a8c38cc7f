#pragma once
// The engine: scenes, the frame loop, time, systems and the destroy queue.
//
// One frame (Engine::Step), in this order:
//   input → UI pointer events → Start of new behaviours → fixed steps of
//   0.02 s (FixedUpdate, then the physics step and its contact callbacks) →
//   Update → routines and delayed calls → tweens → LateUpdate → layout and
//   render → end-of-frame routines → deferred destroys → pending scene switch.
//
// Tests and headless runs call Step(frameTime) with a fixed frame time; the
// window runs the same Step with the measured time.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/core/notification.h"
#include "platform/core/object.h"
#include "platform/core/random.h"

namespace engine {

class Scene {
 public:
  explicit Scene(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }
  const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
  bool isLoaded() const { return loaded_; }

 private:
  friend class Engine;
  friend class Transform;
  std::string name_;
  std::vector<std::unique_ptr<GameObject>> roots_;
  bool loaded_ = false;
};

// A background scene load. Progress stops at 0.9 while activation is held back.
class AsyncOperation {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  bool allowSceneActivation = true;
  const std::string& sceneName() const { return scene_; }

 private:
  friend class Engine;
  std::string scene_;
  float progress_ = 0;
  bool done_ = false;
  int64_t startFrame_ = 0;
};

// Engine-wide services (renderer, input, physics, tweens, audio) plug into the
// phases of the frame. Within a phase, systems run in ascending order().
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual int order() const { return 0; }
  virtual void OnInput() {}
  virtual void OnPointerEvents() {}
  virtual void OnFixedStep(float /*fixedDeltaTime*/) {}
  virtual void OnTweens() {}
  virtual void OnLayout() {}
  virtual void OnRender() {}
  virtual void OnEndOfFrame() {}
  virtual void OnObjectDestroyed(GameObject&) {}
  // A scene is about to be built (the old one is gone): per-scene settings go back to their defaults.
  virtual void OnSceneLoading(const std::string& /*sceneName*/) {}
};

struct TimeState {
  double time = 0, unscaledTime = 0, fixedTime = 0, realtime = 0;
  float deltaTime = 0, unscaledDeltaTime = 0;
  float timeScale = 1;
  float fixedDeltaTime = 0.02f;
  float maximumDeltaTime = 1.0f / 3.0f;
  int64_t frameCount = 0;
  bool inFixedStep = false;
};

// Game code's clock: the current engine's time.
struct Time {
  static float deltaTime();  // scaled; the fixed step inside FixedUpdate
  static float unscaledDeltaTime();
  static float time();  // scaled seconds since start
  static float unscaledTime();
  static float fixedDeltaTime();
  static float timeScale();
  static void SetTimeScale(float scale);
  static int64_t frameCount();
};

using SceneBuilder = std::function<void(Scene&)>;

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine game code talks to (the most recently constructed live one).
  static Engine& Current();
  static bool HasCurrent();

  // ---- frame loop ----
  void Step(float frameSeconds);
  TimeState& time() { return time_; }
  const TimeState& time() const { return time_; }
  RandomSource& random() { return random_; }
  int targetFrameRate = 60;
  // Ends the run after this frame; the first request delivers applicationQuit.
  void RequestQuit();
  bool quitRequested() const { return quitRequested_; }

  // ---- the application (window focus, minimise, quit) ----
  // Focus and pause are delivered when they change (a focus lost twice in a
  // row is heard once); quit once per run, however it is asked for.
  Notification<bool> applicationFocus;  // false: another window or a dialog took the screen
  Notification<bool> applicationPause;  // true: minimised or sent to the background
  Notification<> applicationQuit;
  void SetApplicationFocus(bool focused);
  void SetApplicationPaused(bool paused);
  bool hasFocus() const { return focused_; }
  bool isPaused() const { return paused_; }

  // ---- systems ----
  template <class T, class... Args>
  T& AddSystem(Args&&... args);
  template <class T>
  T* FindSystem() const;
  // Every system that is a T (an interface several systems share), in phase order.
  template <class T>
  std::vector<T*> FindSystems() const;

  // ---- scenes ----
  void RegisterScene(std::string name, SceneBuilder builder);
  bool HasScene(const std::string& name) const { return builders_.count(name) > 0; }
  // Replaces the active scene at the end of this frame.
  void LoadScene(const std::string& name);
  std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
  // Builds the first scene now (before any frame), as if it had been loaded.
  void LoadFirstScene(const std::string& name);
  Scene& activeScene() { return *activeScene_; }
  Scene& persistentScene() { return *persistentScene_; }
  Notification<Scene&> sceneLoaded;

  // ---- objects ----
  GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
  GameObject* Instantiate(const Prefab& prefab, GameObject* parent = nullptr);
  void Destroy(GameObject* object, float delaySeconds = 0);
  void Destroy(Component* component);
  void DestroyImmediate(GameObject* object);
  void DestroyImmediate(Component* component);
  void DontDestroyOnLoad(GameObject* object);

  // Lookups over the loaded scenes (active objects only unless asked).
  GameObject* Find(std::string_view nameOrPath) const;
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;

  // While a build is open, new behaviours wake only when the outermost build ends.
  void BeginBuild() { ++buildDepth_; }
  void EndBuild();

  // ---- routines (used by Behaviour) ----
  RoutineHandle StartRoutine(Behaviour& owner, Routine routine);
  void StopRoutine(const RoutineHandle& handle);
  void StopRoutines(const Behaviour& owner);
  void AddDelayedCall(Behaviour& owner, std::function<void()> call, float delay, float repeat);
  void CancelDelayedCalls(const Behaviour& owner);
  int runningRoutineCount() const;

  // ---- used by GameObject ----
  void OnComponentAttached(Component& component);
  void OnActiveChanged(GameObject& object, bool nowActive);
  void EnableBehaviour(Behaviour& behaviour);
  void DisableBehaviour(Behaviour& behaviour);

 private:
  struct DelayedCall;
  struct PendingDestroy {
    Handle<GameObject> object;
    Handle<Component> component;
    double at;
  };

  template <class F>
  void ForEachSystem(F&& f);
  template <class F>
  void ForEachBehaviour(F&& f);
  void RunPendingStarts();
  void RunFixedSteps();
  void RunRoutines(bool endOfFrame);
  void StepRoutine(RoutineEntry& entry);
  bool RoutineReady(const RoutineEntry& entry, bool endOfFrame) const;
  void RunDelayedCalls();
  void RunDeferredDestroys();
  void UpdateAsyncLoads();
  void SwitchScene(const std::string& name);
  void Wake(Behaviour& behaviour);
  void WakeObject(GameObject& object);
  void DisableTree(GameObject& object);
  void EnableTree(GameObject& object);
  void DestroyTree(GameObject& object);
  void DestroyComponentNow(Component& component);
  std::unique_ptr<GameObject> Detach(GameObject& object);
  void CompactRegistries();
  void ForEachObject(bool includeInactive, const std::function<bool(GameObject&)>& visit) const;

  TimeState time_;
  RandomSource random_;
  double fixedAccumulator_ = 0;
  bool quitRequested_ = false;
  bool focused_ = true, paused_ = false;
  Engine* previous_ = nullptr;

  std::vector<std::pair<std::type_index, std::unique_ptr<EngineSystem>>> systems_;
  std::map<std::string, SceneBuilder> builders_;
  std::unique_ptr<Scene> activeScene_;
  std::unique_ptr<Scene> persistentScene_;
  std::string pendingScene_;
  std::vector<std::shared_ptr<AsyncOperation>> asyncLoads_;

  std::vector<Component*> components_;  // creation order, nulls compacted
  std::vector<Behaviour*> behaviours_;  // woken behaviours, creation order
  std::vector<Behaviour*> toStart_;
  std::vector<Behaviour*> toWake_;  // held back by an open build
  bool registriesDirty_ = false;
  int buildDepth_ = 0;

  std::vector<std::unique_ptr<RoutineEntry>> routines_;
  std::vector<std::unique_ptr<DelayedCall>> delayedCalls_;
  uint64_t lastRoutineId_ = 0;
  bool inEndOfFrame_ = false;

  std::vector<PendingDestroy> pendingDestroys_;
  std::vector<std::unique_ptr<GameObject>> graveyard_;  // freed at the end of the frame
  std::vector<std::unique_ptr<Component>> componentGraveyard_;
};

// RAII form of BeginBuild/EndBuild.
class BuildScope {
 public:
  explicit BuildScope(Engine& engine = Engine::Current()) : engine_(engine) { engine_.BeginBuild(); }
  ~BuildScope() { engine_.EndBuild(); }
  BuildScope(const BuildScope&) = delete;
  BuildScope& operator=(const BuildScope&) = delete;

 private:
  Engine& engine_;
};

// Shorthands over the current engine, as game code uses them.
GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
GameObject* Instantiate(const Prefab& prefab, GameObject* parent = nullptr);
void Destroy(GameObject* object, float delaySeconds = 0);
void Destroy(Component* component);
void DestroyImmediate(GameObject* object);
void DontDestroyOnLoad(GameObject* object);

// ---- template definitions ----

template <class T, class... Args>
T& Engine::AddSystem(Args&&... args) {
  static_assert(std::is_base_of_v<EngineSystem, T>);
  auto system = std::make_unique<T>(std::forward<Args>(args)...);
  T& ref = *system;
  systems_.emplace_back(std::type_index(typeid(T)), std::move(system));
  std::stable_sort(systems_.begin(), systems_.end(),
                   [](const auto& a, const auto& b) { return a.second->order() < b.second->order(); });
  return ref;
}

template <class T>
T* Engine::FindSystem() const {
  for (const auto& [type, system] : systems_)
    if (auto* t = dynamic_cast<T*>(system.get())) return t;
  return nullptr;
}

template <class T>
std::vector<T*> Engine::FindSystems() const {
  std::vector<T*> out;
  for (const auto& [type, system] : systems_)
    if (auto* t = dynamic_cast<T*>(system.get())) out.push_back(t);
  return out;
}

template <class T>
T* Engine::FindObjectOfType(bool includeInactive) const {
  for (Component* c : components_) {
    if (!c || c->destroyPending_) continue;
    auto* t = dynamic_cast<T*>(c);
    if (t && (includeInactive || c->gameObject().activeInHierarchy())) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> Engine::FindObjectsOfType(bool includeInactive) const {
  std::vector<T*> out;
  for (Component* c : components_) {
    if (!c || c->destroyPending_) continue;
    auto* t = dynamic_cast<T*>(c);
    if (t && (includeInactive || c->gameObject().activeInHierarchy())) out.push_back(t);
  }
  return out;
}

}  // namespace engine
