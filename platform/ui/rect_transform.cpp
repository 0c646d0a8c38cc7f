/*
 * Places UI rectangles relative to their parents by anchors, pivot and size. Sizes are computed on
 * demand up the parent chain, while the position lives in the transform's local position and is
 * read back as the distance from a remembered anchor point. Setters that alter the rectangle
 * therefore sync first, change the field, then sync again and walk down the child rectangles so
 * they follow. The offset, inset and size helpers are built on those setters.
 */
#include "platform/ui/rect_transform.h"

#include "platform/ui/ui_math.h"

namespace engine {

RectTransform::RectTransform(GameObject& owner) : Transform(owner, true) {}

RectTransform* AsRectTransform(Transform* transform) {
  return transform && transform->isRect() ? static_cast<RectTransform*>(transform) : nullptr;
}

// Looked up through the object on each call, so a transform replaced later is still found.
RectTransform* Handle<RectTransform>::get() const {
  GameObject* o = object_.get();
  return o ? AsRectTransform(&o->transform()) : nullptr;
}

RectTransform& EnsureRectTransform(GameObject& object) {
  if (auto* rt = AsRectTransform(&object.transform())) return *rt;
  return object.ReplaceTransform<RectTransform>();
}

GameObject* CreateUiObject(std::string name, GameObject* parent, Engine& engine) {
  GameObject* object = engine.CreateObject(std::move(name), parent);
  object->ReplaceTransform<RectTransform>();
  return object;
}

RectTransform* RectTransform::parentRectTransform() const { return AsRectTransform(parent()); }

Rect RectTransform::parentRect() const {
  const RectTransform* p = parentRectTransform();
  return p ? p->rect() : Rect{};
}

// Recurses up through parent rectangles; a parent that is not one counts as zero size. Stretched
// anchors (0 to 1) under a parent 400 wide with a sizeDelta of -20 give 380.
Vec2 RectTransform::size() const {
  const RectTransform* p = parentRectTransform();
  Vec2 parentSize = p ? p->size() : Vec2{};
  return Mul(parentSize, anchorMax_ - anchorMin_) + sizeDelta_;
}

Rect RectTransform::rect() const {
  Vec2 s = size();
  return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

// The anchor point in the parent's pivot-based space. For a parent 400 wide with pivot 0.5,
// anchors 0.25 to 0.75 and an own pivot of 0, it is -200 + 400 * 0.25 = -100.
Vec2 RectTransform::AnchorReference() const {
  Rect pr = parentRect();
  Vec2 weighted = anchorMin_ + Mul(anchorMax_ - anchorMin_, pivot_);
  return pr.Min() + Mul(Vec2{pr.width, pr.height}, weighted);
}

void RectTransform::Sync() const {
  // Sync only moves the pivot to keep the anchored position; the object is
  // logically unchanged, hence const.
  auto* self = const_cast<RectTransform*>(this);
  const GameObject* parentObject = gameObject().parent();
  Vec2 ref = AnchorReference();
  Vec3 local = localPosition();
  // Under the same parent, a moved anchor point carries the position along, which keeps
  // anchoredPosition. After a change of parent the local position stays and only the reference is
  // renewed, so anchoredPosition may read differently.
  if (!synced_) {
    // Whatever position the object had before it was a UI rectangle counts
    // as its anchored position.
    self->SetLocalPosition({local.x + ref.x, local.y + ref.y, local.z});
  } else if (parentObject == referenceParent_ && !(ref == reference_)) {
    self->SetLocalPosition({local.x + ref.x - reference_.x, local.y + ref.y - reference_.y, local.z});
  }
  reference_ = ref;
  referenceParent_ = parentObject;
  synced_ = true;
}

void RectTransform::SyncChildren() const {
  // A child without a RectTransform ends the walk on its branch.
  for (const auto& child : gameObject().children()) {
    auto* rt = AsRectTransform(&child->transform());
    if (!rt) continue;
    rt->Sync();
    rt->SyncChildren();
  }
}

void RectTransform::BeforeRectChange() {
  // Children reparented here since they last looked must measure from the
  // rectangle as it was, or the change would not carry them along.
  Sync();
  for (const auto& child : gameObject().children())
    if (auto* rt = AsRectTransform(&child->transform())) rt->SyncIfNeeded();
}

void RectTransform::AfterRectChange() {
  Sync();
  SyncChildren();
}

Vec2 RectTransform::anchoredPosition() const {
  // Catches a first use or a new parent, but not a parent that merely changed size; that relies on
  // Sync being run from the parent's setters or directly.
  SyncIfNeeded();
  return localPosition().xy() - reference_;
}

Vec2 RectTransform::offsetMin() const { return anchoredPosition() - Mul(sizeDelta_, pivot_); }
Vec2 RectTransform::offsetMax() const { return anchoredPosition() + Mul(sizeDelta_, Vec2{1, 1} - pivot_); }

void RectTransform::SetAnchorMin(Vec2 v) { SetAnchors(v, anchorMax_); }
void RectTransform::SetAnchorMax(Vec2 v) { SetAnchors(anchorMin_, v); }

void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
  // Must come before the fields change, because it measures the old anchor point. It also runs
  // when the values turn out equal.
  BeforeRectChange();
  if (anchorMin_ == min && anchorMax_ == max) return;
  anchorMin_ = min;
  anchorMax_ = max;
  AfterRectChange();
}

void RectTransform::SetPivot(Vec2 v) {
  BeforeRectChange();
  if (pivot_ == v) return;
  pivot_ = v;
  AfterRectChange();
}

void RectTransform::SetSizeDelta(Vec2 v) {
  BeforeRectChange();
  if (sizeDelta_ == v) return;
  sizeDelta_ = v;
  AfterRectChange();
}

void RectTransform::SetAnchoredPosition(Vec2 v) {
  Sync();
  Vec3 local = localPosition();
  SetLocalPosition({reference_.x + v.x, reference_.y + v.y, local.z});
}

void RectTransform::SetOffsetMin(Vec2 v) {
  // Moves the lower-left corner and leaves the upper-right where it is. With pivot 0.5, size 100
  // and position 0, going from -50 to -70 gives size 120 and position -10, so the other offset
  // remains 50. Both results depend on the old sizeDelta, so the position is worked out before the
  // size is set.
  Vec2 delta = v - offsetMin();
  Vec2 position = anchoredPosition() + Mul(delta, Vec2{1, 1} - pivot_);
  SetSizeDelta(sizeDelta_ - delta);
  SetAnchoredPosition(position);
}

void RectTransform::SetOffsetMax(Vec2 v) {
  Vec2 delta = v - offsetMax();
  Vec2 position = anchoredPosition() + Mul(delta, pivot_);
  SetSizeDelta(sizeDelta_ + delta);
  SetAnchoredPosition(position);
}

void RectTransform::Stretch(Vec2 min, Vec2 max) {
  SetAnchors({0, 0}, {1, 1});
  SetOffsetMin(min);
  // Insets count inwards, so the upper-right one is negated: an inset of 20 becomes an offset of
  // -20.
  SetOffsetMax(-max);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float value) {
  const RectTransform* p = parentRectTransform();
  Vec2 parentSize = p ? p->size() : Vec2{};
  int i = static_cast<int>(axis);
  Vec2 delta = sizeDelta_;
  // Solves the size formula for sizeDelta: 300 wanted under a parent of 400 with anchors 0 to 1
  // gives -100.
  At(delta, i) = value - At(parentSize, i) * (At(anchorMax_, i) - At(anchorMin_, i));
  SetSizeDelta(delta);
}

void RectTransform::SetSize(Vec2 s) {
  SetSizeWithCurrentAnchors(Axis::Horizontal, s.x);
  SetSizeWithCurrentAnchors(Axis::Vertical, s.y);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float value) {
  int i = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
  bool farEnd = edge == Edge::Top || edge == Edge::Right;
  Vec2 min = anchorMin_, max = anchorMax_;
  At(min, i) = At(max, i) = farEnd ? 1.0f : 0.0f;
  SetAnchors(min, max);
  Vec2 delta = sizeDelta_;
  At(delta, i) = value;
  SetSizeDelta(delta);
  Vec2 position = anchoredPosition();
  float p = At(pivot_, i);
  // Converts the inset into a pivot position. For the right edge with inset 10, size 100 and pivot
  // 0.5 it is -60, which puts the rectangle's right side at -10.
  At(position, i) = farEnd ? -inset - value * (1 - p) : inset + value * p;
  SetAnchoredPosition(position);
}

std::array<Vec3, 4> RectTransform::GetLocalCorners() const {
  Rect r = rect();
  return {Vec3{r.x, r.y}, Vec3{r.x, r.y + r.height}, Vec3{r.x + r.width, r.y + r.height}, Vec3{r.x + r.width, r.y}};
}

std::array<Vec3, 4> RectTransform::GetWorldCorners() const {
  // A sync can move the local position, so it has to happen before the matrix is read.
  SyncIfNeeded();
  Affine2 m = localToWorld();
  auto corners = GetLocalCorners();
  for (auto& c : corners) c = m.Apply(c);
  return corners;
}

bool RectTransform::ContainsWorldPoint(Vec2 world) const {
  SyncIfNeeded();
  return rect().Contains(WorldToLocal(world));
}

}  // namespace engine
