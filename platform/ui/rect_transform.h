#pragma once
// UI rectangles. Units are canvas units (the 1080 x 1920 reference scaled to
// the screen by the canvas), x right, y up, like the engine's screen points.
//
// A rectangle hangs from its parent's rectangle by two anchors (fractions of
// the parent, 0..1 from its bottom-left). Its size is the anchors' span of the
// parent plus sizeDelta; its pivot (0..1 inside itself) sits anchoredPosition
// away from the anchor point (the anchors' span weighted by the pivot). The
// transform's local position is that pivot point in the parent's local space,
// whose origin is the parent's pivot; rect() is local to the pivot.
//
// A UI object is made with CreateUiObject (or gets its RectTransform through
// EnsureRectTransform before anyone keeps a reference to its transform).
#include <array>
#include <cassert>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/math.h"

namespace engine {

enum class Axis { Horizontal = 0, Vertical = 1 };
enum class Edge { Left, Right, Top, Bottom };

class RectTransform : public Transform {
 public:
  explicit RectTransform(GameObject& owner);

  Vec2 anchorMin() const { return anchorMin_; }
  Vec2 anchorMax() const { return anchorMax_; }
  Vec2 pivot() const { return pivot_; }
  Vec2 sizeDelta() const { return sizeDelta_; }
  Vec2 anchoredPosition() const;
  // Offsets of the lower-left and upper-right corners from their anchors.
  Vec2 offsetMin() const;
  Vec2 offsetMax() const;

  // Setters keep anchoredPosition and sizeDelta, as a script expects: moving
  // the anchors or the pivot moves or resizes the rectangle.
  void SetAnchorMin(Vec2 v);
  void SetAnchorMax(Vec2 v);
  void SetAnchors(Vec2 min, Vec2 max);
  void SetPivot(Vec2 v);
  void SetSizeDelta(Vec2 v);
  void SetAnchoredPosition(Vec2 v);
  void SetOffsetMin(Vec2 v);
  void SetOffsetMax(Vec2 v);
  // Stretch to the parent with the given edge insets (left/bottom, right/top).
  void Stretch(Vec2 offsetMin = {}, Vec2 offsetMax = {});

  // The rectangle in local space (x, y = bottom-left, relative to the pivot).
  Rect rect() const;
  Vec2 size() const;
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  void SetSize(Vec2 size);
  // Anchors at one edge of the parent, `inset` from it, `size` across it.
  void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

  // Corners bottom-left, top-left, top-right, bottom-right.
  std::array<Vec3, 4> GetLocalCorners() const;
  std::array<Vec3, 4> GetWorldCorners() const;
  // Whether a world-space point (screen pixels under an overlay canvas) lies inside.
  bool ContainsWorldPoint(Vec2 world) const;
  Vec2 WorldToLocal(Vec2 world) const { return InverseTransformPoint(Vec3(world)).xy(); }

  // The parent's rectangle when the parent is a UI rectangle, else empty at 0.
  Rect parentRect() const;
  RectTransform* parentRectTransform() const;

  // Re-reads the parent's rectangle. Setters do this for the children they
  // move; call it after reparenting (the UI system also runs it each frame).
  void Sync() const;
  void SyncIfNeeded() const {
    if (!synced_ || gameObject().parent() != referenceParent_) Sync();
  }

 private:
  Vec2 AnchorReference() const;
  void BeforeRectChange();
  void AfterRectChange();
  void SyncChildren() const;

  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 sizeDelta_{100, 100};
  // The anchor point the local position was last measured from, and under
  // which parent; a parent that changed size moves the pivot by the
  // difference, so anchoredPosition stays what was set.
  mutable Vec2 reference_{};
  mutable const GameObject* referenceParent_ = nullptr;
  mutable bool synced_ = false;
};

// Transforms are not tracked for lifetime; a handle to a rectangle goes
// through its object, and reads empty once the object is destroyed.
template <>
class Handle<RectTransform> {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(RectTransform* rect) : object_(rect ? &rect->gameObject() : nullptr) {}
  RectTransform* get() const;
  RectTransform* operator->() const {
    assert(get() && "dereferencing an empty handle");
    return get();
  }
  RectTransform& operator*() const { return *operator->(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Handle& other) const { return get() == other.get(); }
  void reset() { object_.reset(); }

 private:
  Handle<GameObject> object_;
};

// The object's RectTransform, replacing a plain transform if needed.
RectTransform& EnsureRectTransform(GameObject& object);
RectTransform* AsRectTransform(Transform* transform);

// A new object with a RectTransform under `parent` (anchors centred, 100 x 100).
GameObject* CreateUiObject(std::string name, GameObject* parent, Engine& engine = Engine::Current());

}  // namespace engine
