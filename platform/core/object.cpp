/*
 * Carries out the object tree's work: transforms derive world values by walking up the parents,
 * and components pass enabling, routines and delayed calls on to the engine. Each object is owned
 * by one list, its parent's children or its scene's roots, and reparenting moves that ownership.
 * World values are computed on request from the local ones, so a change to a parent shows in its
 * descendants at once. Changes of effective active state are reported to the engine after the tree
 * has been updated.
 */
#include "platform/core/object.h"

#include <algorithm>
#include <cassert>

#include "platform/core/engine.h"

namespace engine {

// ---- Affine2 ----

Affine2 Affine2::operator*(const Affine2& o) const {
  // The right operand acts first, so parent * child takes a point from the child's space to the
  // parent's and then outward. z is only added up, untouched by rotation and scale.
  return {a * o.a + b * o.c,        a * o.b + b * o.d,        c * o.a + d * o.c, c * o.b + d * o.d,
          a * o.tx + b * o.ty + tx, c * o.tx + d * o.ty + ty, tz + o.tz};
}

Affine2 Affine2::Inverse() const {
  float det = a * d - b * c;
  // A scale of zero on an axis makes the matrix impossible to invert; undoing just the translation
  // avoids dividing by zero.
  if (std::abs(det) < 1e-12f) return {1, 0, 0, 1, -tx, -ty, -tz};
  float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
  // The offset must pass through the inverted linear part as well. With scale 2 and tx = 10 the
  // inverse has scale 0.5 and tx = -5, so 14 maps back to 2.
  return {ia, ib, ic, id, -(ia * tx + ib * ty), -(ic * tx + id * ty), -tz};
}

Affine2 Affine2::TRS(Vec3 t, float degrees, Vec3 s) {
  float cs = std::cos(degrees * kDeg2Rad), sn = std::sin(degrees * kDeg2Rad);
  // Scale applies first, then rotation, then translation: at 90 degrees with scale 2, (1, 0) lands
  // at (0, 2) before t is added. s.z has no place in the matrix.
  return {cs * s.x, -sn * s.y, sn * s.x, cs * s.y, t.x, t.y, t.z};
}

// ---- Component / Behaviour ----

Transform& Component::transform() const { return owner_->transform(); }
const std::string& Component::name() const { return owner_->name(); }
const std::string& Component::tag() const { return owner_->tag(); }
bool Component::CompareTag(std::string_view tag) const { return owner_->CompareTag(tag); }

void Behaviour::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Until awoken_ is set, just the flag is recorded and the engine is not called.
  if (!awoken_) return;
  if (enabled)
    gameObject().engine().EnableBehaviour(*this);
  else
    gameObject().engine().DisableBehaviour(*this);
}

bool Behaviour::isActiveAndEnabled() const { return enabled_ && enabledCalled_; }

RoutineHandle Behaviour::StartRoutine(Routine routine) {
  return gameObject().engine().StartRoutine(*this, std::move(routine));
}
void Behaviour::StopRoutine(const RoutineHandle& handle) { gameObject().engine().StopRoutine(handle); }
void Behaviour::StopAllRoutines() { gameObject().engine().StopRoutines(*this); }

void Behaviour::Invoke(std::function<void()> call, float delaySeconds) {
  gameObject().engine().AddDelayedCall(*this, std::move(call), delaySeconds, -1);
}
void Behaviour::InvokeRepeating(std::function<void()> call, float delaySeconds, float repeatSeconds) {
  // Clamping keeps a negative interval from matching the -1 that Invoke passes for a call without
  // repeat.
  gameObject().engine().AddDelayedCall(*this, std::move(call), delaySeconds, std::max(repeatSeconds, 0.0f));
}
void Behaviour::CancelInvokes() { gameObject().engine().CancelDelayedCalls(*this); }

void Behaviour::OnMessage(std::string name, std::function<void()> handler) {
  messages_.emplace_back(std::move(name), std::move(handler));
}

bool Behaviour::HandleMessage(std::string_view name) {
  bool handled = false;
  // Indexing with a fresh size each pass survives growth of the list; a handler added under the
  // same name meanwhile also runs in this call.
  for (size_t i = 0; i < messages_.size(); ++i) {
    if (messages_[i].first != name) continue;
    auto handler = messages_[i].second;  // the handler may register more
    handler();
    handled = true;
  }
  return handled;
}

// ---- Transform ----

Transform* Transform::parent() const {
  GameObject* p = owner_->parent();
  return p ? &p->transform() : nullptr;
}

namespace {
// The list that owns the object. A root object must already have a scene, since it is dereferenced
// here.
std::vector<std::unique_ptr<GameObject>>& SiblingList(GameObject& object) {
  if (object.parent()) return const_cast<std::vector<std::unique_ptr<GameObject>>&>(object.parent()->children());
  return const_cast<std::vector<std::unique_ptr<GameObject>>&>(object.scene()->roots());
}
}  // namespace

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  GameObject& self = *owner_;
  if (newParent == parent()) return;
  // A cycle would make every walk up the parents endless, so this is checked before anything
  // moves.
  for (Transform* p = newParent; p; p = p->parent()) assert(p != this && "parenting an object under itself");

  // Read before relinking, because these values depend on the old parent chain.
  Vec3 worldPos = position();
  float worldRot = rotation();
  Vec3 worldScale = lossyScale();
  bool wasActive = self.activeInHierarchy();

  auto& from = SiblingList(self);
  auto it = std::find_if(from.begin(), from.end(), [&](const auto& p) { return p.get() == &self; });
  assert(it != from.end());
  // Holds ownership between the two lists; erasing the slot while it still owned the object would
  // destroy it.
  std::unique_ptr<GameObject> owned = std::move(*it);
  from.erase(it);

  if (newParent) {
    self.parent_ = &newParent->gameObject();
    self.scene_ = newParent->gameObject().scene_;
    self.parent_->children_.push_back(std::move(owned));
  } else {
    self.parent_ = nullptr;
    Scene* scene = self.scene_ ? self.scene_ : &self.engine().activeScene();
    scene->roots_.push_back(std::move(owned));
  }
  // Descendants follow the scene of their new root.
  std::function<void(GameObject&)> setScene = [&](GameObject& o) {
    for (auto& c : o.children_) {
      c->scene_ = self.scene_;
      setScene(*c);
    }
  };
  setScene(self);

  if (worldPositionStays) {
    // These setters convert through the current parent, so they must run after parent_ has
    // changed.
    SetPosition(worldPos);
    SetRotation(worldRot);
    Vec3 parentScale = newParent ? newParent->lossyScale() : Vec3{1, 1, 1};
    // World scale 2 under a parent scale of 4 gives local 0.5. Where the parent's scale is about
    // zero, the world value is kept as the local one.
    auto safeDiv = [](float a, float b) { return std::abs(b) > 1e-9f ? a / b : a; };
    localScale_ = {safeDiv(worldScale.x, parentScale.x), safeDiv(worldScale.y, parentScale.y),
                   safeDiv(worldScale.z, parentScale.z)};
  }
  bool nowActive = self.activeInHierarchy();
  if (wasActive != nowActive) self.engine().OnActiveChanged(self, nowActive);
}

int Transform::childCount() const { return static_cast<int>(owner_->children_.size()); }

Transform* Transform::GetChild(int index) const {
  assert(index >= 0 && index < childCount());
  return &owner_->children_[index]->transform();
}

int Transform::GetSiblingIndex() const {
  auto& list = SiblingList(*owner_);
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == owner_) return static_cast<int>(i);
  return -1;
}

// The index is the final position, as it applies after removal: moving A to 2 in A, B, C, D gives
// B, C, A, D. Out-of-range values are clamped to the ends.
void Transform::SetSiblingIndex(int index) {
  auto& list = SiblingList(*owner_);
  int from = GetSiblingIndex();
  index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
  auto owned = std::move(list[from]);
  list.erase(list.begin() + from);
  list.insert(list.begin() + index, std::move(owned));
}

void Transform::SetAsLastSibling() { SetSiblingIndex(static_cast<int>(SiblingList(*owner_).size()) - 1); }

// Descends one name per segment, taking the first child that matches without trying later siblings
// of the same name. An empty path returns this transform, and inactive children are found too.
Transform* Transform::Find(std::string_view path) const {
  const Transform* current = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (const auto& child : current->owner_->children_)
      if (child->name() == part) {
        next = &child->transform();
        break;
      }
    if (!next) return nullptr;
    current = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(current);
}

Affine2 Transform::localToWorld() const {
  Affine2 m = localMatrix();
  // Each ancestor multiplies from the left, so the nearest parent applies first and the root last.
  for (Transform* p = parent(); p; p = p->parent()) m = p->localMatrix() * m;
  return m;
}

Vec3 Transform::position() const {
  Transform* p = parent();
  return p ? p->localToWorld().Apply(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vec3 world) {
  Transform* p = parent();
  localPosition_ = p ? p->worldToLocal().Apply(world) : world;
}

// A plain sum of local angles, not wrapped: 270 under 180 reads as 450.
float Transform::rotation() const {
  float r = localRotation_;
  for (Transform* p = parent(); p; p = p->parent()) r += p->localRotation_;
  return r;
}

void Transform::SetRotation(float worldDegrees) {
  Transform* p = parent();
  localRotation_ = worldDegrees - (p ? p->rotation() : 0.0f);
}

// Multiplies scales per axis and ignores rotation between levels.
Vec3 Transform::lossyScale() const {
  Vec3 s = localScale_;
  for (Transform* p = parent(); p; p = p->parent()) s = Vec3::Scale(s, p->localScale_);
  return s;
}

Vec2 Transform::right() const {
  float r = rotation() * kDeg2Rad;
  return {std::cos(r), std::sin(r)};
}

Vec2 Transform::up() const {
  float r = rotation() * kDeg2Rad;
  return {-std::sin(r), std::cos(r)};
}

// ---- GameObject ----

GameObject::GameObject(Engine& engine, std::string name)
    : engine_(&engine), name_(std::move(name)), transform_(std::make_unique<Transform>(*this)) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (!o->activeSelf_) return false;
  return true;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  // Taken before the flag changes. Under an inactive parent both readings are false, so the engine
  // hears nothing.
  bool was = activeInHierarchy();
  activeSelf_ = active;
  bool now = activeInHierarchy();
  if (was != now) engine_->OnActiveChanged(*this, now);
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> component) {
  // The owner must be set before the engine is told, since a component reaches its object, name
  // and transform through it.
  component->owner_ = this;
  Component* raw = component.get();
  components_.push_back(std::move(component));
  ForgetComponentTypes();
  engine_->OnComponentAttached(*raw);
  return raw;
}

bool GameObject::SendMessage(std::string_view name) {
  bool handled = false;
  // Indexed because a handler may attach components and reallocate the list; those added are
  // visited as well.
  for (size_t i = 0; i < components_.size(); ++i) {
    auto* b = dynamic_cast<Behaviour*>(components_[i].get());
    if (b && !b->destroyPending_ && b->HandleMessage(name)) handled = true;
  }
  return handled;
}

}  // namespace engine
