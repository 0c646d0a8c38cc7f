#pragma once
// Layout groups: horizontal, vertical and grid arrangement of a rectangle's
// active children, with padding, spacing and child alignment, in canvas units.
//
// The UI system lays groups out once a frame (OnLayout), top-down, and only
// moves children when something the layout depends on changed (its own size,
// its settings, the children and their sizes), so a child animated by a
// tween keeps its animation until then. A disabled group leaves its children
// where it last put them; enabling it lays them out again.
#include <cstdint>
#include <vector>

#include "platform/core/engine.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_math.h"

namespace engine {

// Nine-way alignment, shared with text.
enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};
// Horizontal fraction (0 left .. 1 right) and vertical fraction from the top (0 upper .. 1 lower).
float AlignX(TextAnchor a);
float AlignFromTop(TextAnchor a);

// What an element asks for along one axis.
struct LayoutSizes {
  float min = 0, preferred = 0, flexible = 0;
  bool operator==(const LayoutSizes&) const = default;
};

// Components that know their own size (text, pictures, groups) implement this.
struct ILayoutSource {
  virtual ~ILayoutSource() = default;
  // Negative fields: no opinion.
  virtual LayoutSizes LayoutSizesAlong(int axis) = 0;
};

// Overrides for one element (negative: not set); ignoreLayout takes it out of its parent's group.
class LayoutElement : public Behaviour {
 public:
  bool ignoreLayout = false;
  float minWidth = -1, minHeight = -1;
  float preferredWidth = -1, preferredHeight = -1;
  float flexibleWidth = -1, flexibleHeight = -1;
};

// Min, preferred and flexible size of `rect` along `axis` from its components.
LayoutSizes LayoutSizesOf(RectTransform& rect, int axis);

class LayoutGroup : public Behaviour, public ILayoutSource {
 public:
  Padding padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  // Lays the children out at the next layout pass even if nothing changed.
  void MarkDirty() { dirty_ = true; }
  // Lays the children out now (both axes) if anything changed, or with `force`; true if it did.
  bool LayoutIfNeeded(bool force = false);
  LayoutSizes LayoutSizesAlong(int axis) override;

  // The layout pass: widths everywhere first, then heights (heights of text
  // depend on its width). `PassAxis` decides, at the first axis, whether to lay out.
  void PassAxis(int axis, bool force);
  void PassEnd();

  RectTransform& rectTransform() const { return EnsureRectTransform(gameObject()); }
  // The children this group arranges, in sibling order.
  std::vector<RectTransform*> LayoutChildren() const;

 protected:
  void OnEnable() override { dirty_ = true; }
  virtual void ArrangeAxis(const std::vector<RectTransform*>& children, int axis) = 0;
  virtual LayoutSizes Measure(const std::vector<RectTransform*>& children, int axis) = 0;
  // Fingerprint of the settings of the concrete group, and of what it reads from a child.
  virtual void AddSettings(std::vector<uint32_t>& key) const = 0;
  virtual void AddChildInputs(RectTransform& child, std::vector<uint32_t>& key) = 0;

  float StartOffset(int axis, float requiredWithoutPadding) const;
  static void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size);
  static void SetChildPositionAlongAxis(RectTransform& child, int axis, float pos);

 private:
  std::vector<uint32_t> Fingerprint(const std::vector<RectTransform*>& children);
  std::vector<uint32_t> lastKey_;
  bool dirty_ = true;
  bool laying_ = false;  // laid out in the current pass
  LayoutSizes measured_[2];
  int64_t measuredPass_[2] = {-1, -1};
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0;
  bool childControlWidth = false, childControlHeight = false;
  bool childForceExpandWidth = true, childForceExpandHeight = true;
  bool reverseArrangement = false;

 protected:
  explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}
  void ArrangeAxis(const std::vector<RectTransform*>& children, int axis) override;
  LayoutSizes Measure(const std::vector<RectTransform*>& children, int axis) override;
  void AddSettings(std::vector<uint32_t>& key) const override;
  void AddChildInputs(RectTransform& child, std::vector<uint32_t>& key) override;

 private:
  LayoutSizes ChildSizes(RectTransform& child, int axis) const;
  bool vertical_;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

class GridLayoutGroup : public LayoutGroup {
 public:
  enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
  Vec2 cellSize{100, 100};
  Vec2 spacing{};
  Corner startCorner = Corner::UpperLeft;
  Axis startAxis = Axis::Horizontal;
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;
  // A last row (or column, filling down first) that is not full sits in the
  // middle of the block instead of at its start corner.
  bool centreLastLine = false;

  // Columns and rows the current children fill.
  std::pair<int, int> CellCounts(int childCount) const;

 protected:
  void ArrangeAxis(const std::vector<RectTransform*>& children, int axis) override;
  LayoutSizes Measure(const std::vector<RectTransform*>& children, int axis) override;
  void AddSettings(std::vector<uint32_t>& key) const override;
  void AddChildInputs(RectTransform&, std::vector<uint32_t>&) override {}
};

// Sizes its own rectangle to what its content asks for.
class ContentSizeFitter : public Behaviour {
 public:
  enum class Fit { Unconstrained, MinSize, PreferredSize };
  Fit horizontalFit = Fit::Unconstrained;
  Fit verticalFit = Fit::Unconstrained;
  void Apply();
  void ApplyAxis(int axis);
};

// Lays out `root` and everything below it (what the UI system does per canvas).
void RunLayout(GameObject& root, bool force = false);

}  // namespace engine
