#pragma once
// The object model: game objects in a tree, each with a transform and
// components; behaviours are components with a lifecycle the engine calls.
//
// Ownership: a scene owns its root objects, an object owns its children and
// components. Everything else refers through Handle<T>, which reads empty
// once the target is destroyed. Destroy() is deferred to the end of the
// frame; DestroyImmediate() runs the callbacks at once.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/lifetime.h"
#include "platform/core/math.h"
#include "platform/core/routine.h"

namespace engine {

class Engine;
class GameObject;
class Scene;
class Transform;

// 2D affine map (x' = a*x + b*y + tx, y' = c*x + d*y + ty) plus a z offset.
struct Affine2 {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0, tz = 0;
  Vec3 Apply(Vec3 p) const { return {a * p.x + b * p.y + tx, c * p.x + d * p.y + ty, p.z + tz}; }
  Vec2 ApplyVector(Vec2 v) const { return {a * v.x + b * v.y, c * v.x + d * v.y}; }
  Affine2 operator*(const Affine2& o) const;  // this after o
  Affine2 Inverse() const;
  static Affine2 TRS(Vec3 t, float degrees, Vec3 s);
};

class Component : public Lifetime {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  const std::string& name() const;
  const std::string& tag() const;
  bool CompareTag(std::string_view tag) const;

  template <class T>
  T* GetComponent() const;
  // Destroy was asked for; the component goes at the end of the frame.
  bool destroyPending() const { return destroyPending_; }

 private:
  friend class GameObject;
  friend class Engine;
  GameObject* owner_ = nullptr;
  bool destroyPending_ = false;
  int registryIndex_ = -1;
};

// A component with a lifecycle: Awake on creation (once its object is active),
// OnEnable / OnDisable as it becomes active and enabled or stops being so,
// Start before its first Update, FixedUpdate per physics step, LateUpdate
// after the frame, OnDestroy when it goes. Routines and delayed calls belong
// to a behaviour and end with it; deactivating its object stops its routines.
class Behaviour : public Component {
 public:
  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;

  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(const RoutineHandle& handle);
  void StopAllRoutines();

  void Invoke(std::function<void()> call, float delaySeconds);
  void InvokeRepeating(std::function<void()> call, float delaySeconds, float repeatSeconds);
  void CancelInvokes();

  // Named messages (animation events and the like) reach behaviours that
  // registered a handler under that name.
  void OnMessage(std::string name, std::function<void()> handler);
  bool HandleMessage(std::string_view name);

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class Engine;
  friend class GameObject;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
  int behaviourIndex_ = -1;
  std::vector<std::pair<std::string, std::function<void()>>> messages_;
};

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}
  virtual ~Transform() = default;
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return *owner_; }
  Transform* parent() const;
  // Moves this object under `parent` (nullptr: a root of its scene), keeping its
  // world position, rotation and scale when `worldPositionStays`.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const;
  Transform* GetChild(int index) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  // Child by name, or a path of names separated by '/'.
  Transform* Find(std::string_view path) const;

  Vec3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p) { localPosition_ = p; }
  float localRotation() const { return localRotation_; }  // degrees about z
  void SetLocalRotation(float degrees) { localRotation_ = degrees; }
  Vec3 localScale() const { return localScale_; }
  void SetLocalScale(Vec3 s) { localScale_ = s; }

  Vec3 position() const;
  void SetPosition(Vec3 world);
  float rotation() const;  // world degrees about z
  void SetRotation(float worldDegrees);
  Vec3 lossyScale() const;
  Vec2 right() const;
  Vec2 up() const;
  void Translate(Vec3 delta) { localPosition_ += delta; }

  Affine2 localMatrix() const { return Affine2::TRS(localPosition_, localRotation_, localScale_); }
  Affine2 localToWorld() const;
  Affine2 worldToLocal() const { return localToWorld().Inverse(); }
  Vec3 TransformPoint(Vec3 local) const { return localToWorld().Apply(local); }
  Vec3 InverseTransformPoint(Vec3 world) const { return worldToLocal().Apply(world); }

  // A UI rectangle says so itself: the UI asks of every object each frame.
  bool isRect() const { return isRect_; }

 protected:
  Transform(GameObject& owner, bool isRect) : owner_(&owner), isRect_(isRect) {}

 private:
  GameObject* owner_;
  bool isRect_ = false;
  Vec3 localPosition_{};
  float localRotation_ = 0;
  Vec3 localScale_{1, 1, 1};
};

class GameObject : public Lifetime {
 public:
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool active);
  bool destroyPending() const { return destroyPending_; }

  Transform& transform() const { return *transform_; }
  // UI rectangles replace the plain transform (keeping position, rotation, scale).
  template <class T, class... Args>
  T& ReplaceTransform(Args&&... args);

  GameObject* parent() const { return parent_; }
  const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
  Scene* scene() const { return scene_; }
  Engine& engine() const { return *engine_; }

  // Adds a component built from `args`. Behaviours wake at once unless the
  // object is inactive or being built by a scene or prefab (then they wake
  // when the build ends, so their settings and siblings are all in place).
  template <class T, class... Args>
  T* AddComponent(Args&&... args);
  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  // Calls fn(T*) for each component that is a T, without a copy of the list
  // (for lookups made every frame); a change fn makes is seen from then on.
  template <class T, class Fn>
  void ForEachComponent(Fn&& fn) const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Delivers a named message to every behaviour of this object; false if none handled it.
  bool SendMessage(std::string_view name);

 private:
  friend class Engine;
  friend class Transform;
  GameObject(Engine& engine, std::string name);
  Component* AttachComponent(std::unique_ptr<Component> component);
  // This object's components that are a T (each as a T*), found once and kept
  // until the components change: the UI asks the same questions every frame.
  template <class T>
  const std::vector<void*>& ComponentsOfType() const;
  void ForgetComponentTypes() const { byType_.clear(); }

  struct TypedComponents {
    const std::type_info* type;
    std::vector<void*> found;
  };

  Engine* engine_;
  Scene* scene_ = nullptr;
  GameObject* parent_ = nullptr;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool destroyPending_ = false;
  bool destroying_ = false;
  std::unique_ptr<Transform> transform_;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  mutable std::vector<TypedComponents> byType_;
};

// A template object: a function that builds a fresh object tree under `parent`
// (nullptr: a root of the active scene) and returns its root.
using Prefab = std::function<GameObject*(GameObject* parent)>;

// ---- template definitions ----

template <class T>
T* Component::GetComponent() const {
  return owner_->GetComponent<T>();
}

template <class T, class... Args>
T& GameObject::ReplaceTransform(Args&&... args) {
  auto next = std::make_unique<T>(*this, std::forward<Args>(args)...);
  next->SetLocalPosition(transform_->localPosition());
  next->SetLocalRotation(transform_->localRotation());
  next->SetLocalScale(transform_->localScale());
  T& ref = *next;
  transform_ = std::move(next);
  return ref;
}

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>);
  return static_cast<T*>(AttachComponent(std::make_unique<T>(std::forward<Args>(args)...)));
}

template <class T>
const std::vector<void*>& GameObject::ComponentsOfType() const {
  const std::type_info* type = &typeid(T);
  for (const TypedComponents& t : byType_)
    if (t.type == type) return t.found;
  std::vector<void*> found;
  for (const auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending_) found.push_back(t);
  return byType_.emplace_back(type, std::move(found)).found;
}

template <class T>
T* GameObject::GetComponent() const {
  const std::vector<void*>& found = ComponentsOfType<T>();
  return found.empty() ? nullptr : static_cast<T*>(found.front());
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  const std::vector<void*>& found = ComponentsOfType<T>();
  std::vector<T*> out;
  out.reserve(found.size());
  for (void* t : found) out.push_back(static_cast<T*>(t));
  return out;
}

template <class T, class Fn>
void GameObject::ForEachComponent(Fn&& fn) const {
  // The list is looked up again each step: fn may change the components.
  for (size_t i = 0;; ++i) {
    const std::vector<void*>& found = ComponentsOfType<T>();
    if (i >= found.size()) return;
    fn(static_cast<T*>(found[i]));
  }
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (const auto& child : children_)
    if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !activeInHierarchy()) return out;
  for (T* t : GetComponents<T>()) out.push_back(t);
  for (const auto& child : children_)
    for (T* t : child->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
  return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (T* t = o->GetComponent<T>()) return t;
  return nullptr;
}

}  // namespace engine
