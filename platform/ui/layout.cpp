/*
 * Sizes and places UI children. RunLayout collects the enabled fitters and groups below a root,
 * parents first, then settles all widths before any heights, because a height may depend on the
 * width given. Each group measures its children through LayoutSizesOf, which recurses into nested
 * groups, and the results are kept under a pass id so that deep trees are not measured again and
 * again. A group whose inputs match the fingerprint stored after its last layout is skipped.
 * LayoutIfNeeded does the same for a single group outside the shared pass.
 */
#include "platform/ui/layout.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

// Measurements are kept for the length of one layout pass only.
struct PassState {
  // Grows whenever stored measurements must be dropped. A group's stored size counts only while
  // its own copy equals this id, so nothing has to be cleared.
  int64_t id = 0;
  // Outside a pass nothing announces that sizes have changed, so groups measure afresh on each
  // request.
  bool active = false;
};
PassState& Pass() {
  static PassState pass;
  return pass;
}

void Put(std::vector<uint32_t>& key, float v) {
  uint32_t bits = 0;
  // Keys compare bits, not values. A NaN with the same bits therefore equals itself and does not
  // force a new layout each time; 0 and -0 differ, which costs one extra layout at most.
  std::memcpy(&bits, &v, sizeof bits);  // std::bit_cast, which Emscripten's libc++ lacks
  key.push_back(bits);
}
void Put(std::vector<uint32_t>& key, Vec2 v) {
  Put(key, v.x);
  Put(key, v.y);
}
void Put(std::vector<uint32_t>& key, const LayoutSizes& s) {
  Put(key, s.min);
  Put(key, s.preferred);
  Put(key, s.flexible);
}
void PutPointer(std::vector<uint32_t>& key, const void* p) {
  auto bits = reinterpret_cast<uintptr_t>(p);
  key.push_back(static_cast<uint32_t>(bits));
  // Widening to 64 bits comes first because shifting a 32 bit uintptr_t by 32 is undefined. Such
  // platforms store a zero upper half.
  key.push_back(static_cast<uint32_t>(static_cast<uint64_t>(bits) >> 32));
}

bool Enabled(const Behaviour* b) { return b && b->enabled(); }

LayoutElement* ElementOf(const GameObject& o) {
  // The first enabled element wins; later ones on the same object are not consulted.
  for (LayoutElement* e : o.GetComponents<LayoutElement>())
    if (e->enabled()) return e;
  return nullptr;
}

float AxisValue(float width, float height, int axis) { return axis == 0 ? width : height; }

}  // namespace

// Relies on the anchors being numbered row by row, three to a row. Value 5 is column 2 of row 1:
// AlignX gives 1 (right) and AlignFromTop 0.5 (middle).
float AlignX(TextAnchor a) { return static_cast<float>(static_cast<int>(a) % 3) * 0.5f; }
float AlignFromTop(TextAnchor a) { return static_cast<float>(static_cast<int>(a) / 3) * 0.5f; }

// Combines what an object's components ask for: the largest value of each kind wins, then an
// enabled LayoutElement replaces the values it sets, even with smaller ones. Results are never
// negative, and preferred is raised to min if it falls below: min 50 with preferred 30 gives 50
// and 50.
LayoutSizes LayoutSizesOf(RectTransform& rect, int axis) {
  float min = -1, preferred = -1, flexible = -1;
  for (const auto& c : rect.gameObject().components()) {
    auto* source = dynamic_cast<ILayoutSource*>(c.get());
    auto* behaviour = dynamic_cast<Behaviour*>(c.get());
    // Disabled behaviours do not count; a source that is not a Behaviour cannot be disabled and
    // always does.
    if (!source || (behaviour && !behaviour->enabled())) continue;
    LayoutSizes s = source->LayoutSizesAlong(axis);
    min = std::max(min, s.min);
    preferred = std::max(preferred, s.preferred);
    flexible = std::max(flexible, s.flexible);
  }
  if (LayoutElement* e = ElementOf(rect.gameObject())) {
    float m = AxisValue(e->minWidth, e->minHeight, axis);
    float p = AxisValue(e->preferredWidth, e->preferredHeight, axis);
    float f = AxisValue(e->flexibleWidth, e->flexibleHeight, axis);
    // A negative field means not set, while 0 is a real request.
    if (m >= 0) min = m;
    if (p >= 0) preferred = p;
    if (f >= 0) flexible = f;
  }
  LayoutSizes out{std::max(min, 0.0f), std::max(preferred, 0.0f), std::max(flexible, 0.0f)};
  out.preferred = std::max(out.preferred, out.min);
  return out;
}

// ---- LayoutGroup ----

std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
  std::vector<RectTransform*> out;
  for (const auto& child : gameObject().children()) {
    if (!child->activeSelf()) continue;
    auto* rt = AsRectTransform(&child->transform());
    if (!rt) continue;
    if (LayoutElement* e = ElementOf(*child); e && e->ignoreLayout) continue;
    out.push_back(rt);
  }
  return out;
}

// Returns the stored size if this axis was already measured under the current pass id. Both the
// parent's measuring and the group's own arranging ask for it, so nested groups would otherwise be
// measured many times over.
LayoutSizes LayoutGroup::LayoutSizesAlong(int axis) {
  PassState& pass = Pass();
  if (pass.active && measuredPass_[axis] == pass.id) return measured_[axis];
  LayoutSizes s = Measure(LayoutChildren(), axis);
  if (pass.active) {
    measured_[axis] = s;
    measuredPass_[axis] = pass.id;
  }
  return s;
}

// Lists the inputs that decide the arrangement, as raw words. A setting missing here can change
// without a new layout following. Child positions are not included, so moving a child by hand does
// not by itself trigger one; child pointers are, so adding, removing or reordering children does.
std::vector<uint32_t> LayoutGroup::Fingerprint(const std::vector<RectTransform*>& children) {
  std::vector<uint32_t> key;
  key.reserve(16 + children.size() * 16);
  Put(key, rectTransform().size());
  Put(key, rectTransform().pivot());
  Put(key, padding.left);
  Put(key, padding.right);
  Put(key, padding.top);
  Put(key, padding.bottom);
  key.push_back(static_cast<uint32_t>(childAlignment));
  AddSettings(key);
  for (RectTransform* child : children) {
    PutPointer(key, child);
    Put(key, child->pivot());
    Put(key, child->anchorMin());
    Put(key, child->anchorMax());
    AddChildInputs(*child, key);
  }
  return key;
}

// Lays this group out on its own and returns whether it did. Widths go first because child heights
// may depend on them.
bool LayoutGroup::LayoutIfNeeded(bool force) {
  std::vector<RectTransform*> children = LayoutChildren();
  if (!force && !dirty_ && Fingerprint(children) == lastKey_) return false;
  ArrangeAxis(children, 0);
  ArrangeAxis(children, 1);
  // Taken again after arranging, since that changes child anchors and possibly sizes, which are
  // part of the key. An earlier key would not match next time and the group would be laid out once
  // more.
  lastKey_ = Fingerprint(children);
  dirty_ = false;
  return true;
}

// One axis of a shared pass. The call for axis 0 decides whether the group needs layout, and
// laying_ carries that answer to axis 1 and PassEnd, so the calls must come in that order.
void LayoutGroup::PassAxis(int axis, bool force) {
  std::vector<RectTransform*> children = LayoutChildren();
  if (axis == 0) laying_ = force || dirty_ || Fingerprint(children) != lastKey_;
  // A parent may have changed this group's height since the widths were laid out.
  if (axis == 1 && !laying_ && Fingerprint(children) != lastKey_) {
    laying_ = true;
    // The widths were skipped earlier, so they are done now, before the heights; otherwise PassEnd
    // would record a key for a group only half laid out.
    ArrangeAxis(children, 0);
  }
  if (laying_) ArrangeAxis(children, axis);
}

void LayoutGroup::PassEnd() {
  if (!laying_) return;
  // The key waits for the end of the pass because groups and fitters lower in the tree may still
  // resize the children after this group has placed them.
  lastKey_ = Fingerprint(LayoutChildren());
  dirty_ = false;
  laying_ = false;
}

// Where the content starts, from the left or top edge. In a width of 200 with padding 10 and 10,
// content of 100 leaves 80; centred, it starts at 10 + 40 = 50. Content of 220 leaves -40 and
// starts at -10, so the overflow is shared between both sides.
float LayoutGroup::StartOffset(int axis, float requiredWithoutPadding) const {
  float pad = axis == 0 ? padding.horizontal() : padding.vertical();
  float available = At(rectTransform().size(), axis);
  float surplus = available - (requiredWithoutPadding + pad);
  float alignment = axis == 0 ? AlignX(childAlignment) : AlignFromTop(childAlignment);
  return (axis == 0 ? padding.left : padding.top) + surplus * alignment;
}

// Positions run from the parent's top-left corner: right along x, down along y.
void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) {
  Vec2 min = child.anchorMin(), max = child.anchorMax();
  // Both anchors move to the same edge, left or top, leaving the other axis alone. With the
  // anchors together, the size delta set next is the actual size.
  At(min, axis) = At(max, axis) = axis == 0 ? 0.0f : 1.0f;
  child.SetAnchors(min, max);
  Vec2 delta = child.sizeDelta();
  At(delta, axis) = size;
  child.SetSizeDelta(delta);
  Vec2 position = child.anchoredPosition();
  float p = At(child.pivot(), axis);
  // The position is that of the pivot, and y grows upwards. On y, pos 20 with size 40 and pivot
  // 0.5 gives -20 - 20 = -40.
  At(position, axis) = axis == 0 ? pos + size * p : -pos - size * (1 - p);
  child.SetAnchoredPosition(position);
}

void LayoutGroup::SetChildPositionAlongAxis(RectTransform& child, int axis, float pos) {
  // The size is read before the anchors are moved together. A stretched child gets its size from
  // its anchors and would lose it otherwise.
  SetChildAlongAxis(child, axis, pos, At(child.size(), axis));
}

// ---- Horizontal and vertical ----

LayoutSizes HorizontalOrVerticalLayoutGroup::ChildSizes(RectTransform& child, int axis) const {
  bool control = axis == 0 ? childControlWidth : childControlHeight;
  bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  LayoutSizes s;
  if (control) {
    s = LayoutSizesOf(child, axis);
  } else {
    float size = At(child.size(), axis);
    // A child whose size the group does not control takes exactly its current size: it neither
    // shrinks nor grows.
    s = {size, size, 0};
  }
  // Forced expansion gives each child at least one share of the spare room; a larger share of its
  // own is kept.
  if (expand) s.flexible = std::max(s.flexible, 1.0f);
  return s;
}

LayoutSizes HorizontalOrVerticalLayoutGroup::Measure(const std::vector<RectTransform*>& children, int axis) {
  float pad = axis == 0 ? padding.horizontal() : padding.vertical();
  // True for the axis at right angles to the stacking: x in a vertical group, y in a horizontal
  // one. There the largest child counts, along the stack the sum.
  bool across = (axis == 1) != vertical_;
  LayoutSizes total{pad, pad, 0};
  for (RectTransform* child : children) {
    LayoutSizes s = ChildSizes(*child, axis);
    if (across) {
      total.min = std::max(total.min, s.min + pad);
      total.preferred = std::max(total.preferred, s.preferred + pad);
      total.flexible = std::max(total.flexible, s.flexible);
    } else {
      total.min += s.min + spacing;
      total.preferred += s.preferred + spacing;
      total.flexible += s.flexible;
    }
  }
  if (!across && !children.empty()) {
    // The loop added a gap after every child, one too many. Three children of 50 with spacing 10
    // and padding 20 in total come to 20 + 180 - 10 = 190.
    total.min -= spacing;
    total.preferred -= spacing;
  }
  total.preferred = std::max(total.preferred, total.min);
  return total;
}

void HorizontalOrVerticalLayoutGroup::ArrangeAxis(const std::vector<RectTransform*>& children, int axis) {
  float size = At(rectTransform().size(), axis);
  bool control = axis == 0 ? childControlWidth : childControlHeight;
  float alignment = axis == 0 ? AlignX(childAlignment) : AlignFromTop(childAlignment);
  bool across = (axis == 1) != vertical_;

  if (across) {
    float inner = size - (axis == 0 ? padding.horizontal() : padding.vertical());
    for (RectTransform* child : children) {
      LayoutSizes s = ChildSizes(*child, axis);
      // With 180 inside the padding, a child with min 50 and preferred 120 gets 120, and a
      // flexible one gets 180. A min above 180 wins and the child overflows.
      float required = std::clamp(inner, s.min, s.flexible > 0 ? size : s.preferred);
      float start = StartOffset(axis, required);
      if (control) {
        SetChildAlongAxis(*child, axis, start, required);
      } else {
        // The child keeps its own size and is aligned within the room it was given.
        float offsetInCell = (required - At(child->size(), axis)) * alignment;
        SetChildPositionAlongAxis(*child, axis, start + offsetInCell);
      }
    }
    return;
  }

  float pos = axis == 0 ? padding.left : padding.top;
  float pad = axis == 0 ? padding.horizontal() : padding.vertical();
  // The group's own measured total, padding included, is compared with the size it really has to
  // decide how children stretch or shrink.
  LayoutSizes total = LayoutSizesAlong(axis);
  float flexibleMultiplier = 0;
  float surplus = size - total.preferred;
  if (surplus > 0) {
    // With no flexible child the spare room stays empty and the row moves as a block. StartOffset
    // adds the padding itself, hence the subtraction. Otherwise the room is shared: 60 spare over
    // shares of 1 and 2 gives 20 and 40.
    if (total.flexible == 0)
      pos = StartOffset(axis, total.preferred - pad);
    else
      flexibleMultiplier = surplus / total.flexible;
  }
  float minMaxLerp = 0;
  // How far children get from min towards preferred. A size of 150 between totals of 100 and 200
  // gives 0.5, so a child with min 40 and preferred 80 becomes 60. Below the minimum it stays 0
  // and the children overflow. Equal totals are skipped to avoid dividing by zero.
  if (total.min != total.preferred) minMaxLerp = Clamp01((size - total.min) / (total.preferred - total.min));

  auto place = [&](RectTransform* child) {
    LayoutSizes s = ChildSizes(*child, axis);
    float childSize = Lerp(s.min, s.preferred, minMaxLerp) + s.flexible * flexibleMultiplier;
    if (control) {
      SetChildAlongAxis(*child, axis, pos, childSize);
    } else {
      float offsetInCell = (childSize - At(child->size(), axis)) * alignment;
      SetChildPositionAlongAxis(*child, axis, pos + offsetInCell);
    }
    // The next child starts after the cell, not after the child, which may be smaller or larger
    // than its cell if uncontrolled.
    pos += childSize + spacing;
  };
  if (reverseArrangement)
    std::for_each(children.rbegin(), children.rend(), place);
  else
    std::for_each(children.begin(), children.end(), place);
}

void HorizontalOrVerticalLayoutGroup::AddSettings(std::vector<uint32_t>& key) const {
  Put(key, spacing);
  // Each switch has its own bit, so no two combinations share a value. A new switch needs a free
  // bit here to be noticed.
  key.push_back((childControlWidth ? 1u : 0u) | (childControlHeight ? 2u : 0u) | (childForceExpandWidth ? 4u : 0u) |
                (childForceExpandHeight ? 8u : 0u) | (reverseArrangement ? 16u : 0u) | (vertical_ ? 32u : 0u));
}

void HorizontalOrVerticalLayoutGroup::AddChildInputs(RectTransform& child, std::vector<uint32_t>& key) {
  for (int axis = 0; axis < 2; ++axis) {
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    // The key holds what ChildSizes reads: the measured request for a controlled axis, the current
    // size for an uncontrolled one.
    if (control)
      Put(key, LayoutSizesOf(child, axis));
    else
      Put(key, At(child.size(), axis));
  }
}

// ---- Grid ----

std::pair<int, int> GridLayoutGroup::CellCounts(int n) const {
  Vec2 size = rectTransform().size();
  int countX = 1, countY = 1;
  int fixed = std::max(constraintCount, 1);
  auto fitting = [](float space, float cell, float gap) {
    // Cells that take no room would divide by zero or less, so a huge count stands for no limit;
    // ArrangeAxis cuts it down to the children there are.
    if (cell + gap <= 0) return 1 << 20;
    // A row of k cells has only k - 1 gaps, so one gap is added to the space: 320 with cells of
    // 100 and gaps of 10 gives 330 / 110 = 3. The small extra keeps rounding errors from losing a
    // cell that fits exactly.
    return std::max(1, static_cast<int>(std::floor((space + gap + 0.001f) / (cell + gap))));
  };
  switch (constraint) {
    case Constraint::FixedColumnCount:
      countX = fixed;
      // Rounds up: 7 children in 3 columns need 3 rows.
      countY = (n + fixed - 1) / fixed;
      break;
    case Constraint::FixedRowCount:
      countY = fixed;
      countX = (n + fixed - 1) / fixed;
      break;
    case Constraint::Flexible:
      countX = fitting(size.x - padding.horizontal(), cellSize.x, spacing.x);
      countY = fitting(size.y - padding.vertical(), cellSize.y, spacing.y);
      break;
  }
  return {std::max(countX, 1), std::max(countY, 1)};
}

void GridLayoutGroup::ArrangeAxis(const std::vector<RectTransform*>& children, int axis) {
  int n = static_cast<int>(children.size());
  // The clamps below have n as their upper limit and need it to be at least 1.
  if (n == 0) return;
  auto [countX, countY] = CellCounts(n);
  bool horizontalFirst = startAxis == Axis::Horizontal;
  // Cells in one line, a line being a row or a column depending on startAxis. Seven children at
  // three to a line make three lines, the last with one child.
  int perMain = horizontalFirst ? countX : countY;
  int lines = (n + perMain - 1) / perMain;
  // Only cells in use count for alignment. If five columns fit but there are three children in a
  // single row, the block is centred as three columns.
  int actualX = horizontalFirst ? std::clamp(countX, 1, n) : std::clamp(countX, 1, lines);
  int actualY = horizontalFirst ? std::clamp(countY, 1, lines) : std::clamp(countY, 1, n);
  int cells = axis == 0 ? actualX : actualY;
  float cell = At(cellSize, axis), gap = At(spacing, axis);
  float start = StartOffset(axis, cells * cell + (cells - 1) * gap);
  int corner = static_cast<int>(startCorner);
  // Odd corner values fill from the right, values 2 and 3 from the bottom.
  bool flip = axis == 0 ? corner % 2 == 1 : corner / 2 == 1;

  const bool alongLines = (axis == 0) == horizontalFirst;
  const int lastLineCount = n - (lines - 1) * perMain;
  // Half of the room the missing cells leave. One child in a line of three, with cells of 100 and
  // gaps of 10, moves by 2 * 110 / 2 = 110, to the middle cell. It applies only in the direction
  // the lines run.
  float lastLineShift = centreLastLine && alongLines ? static_cast<float>(cells - lastLineCount) * (cell + gap) / 2 : 0;
  if (flip) lastLineShift = -lastLineShift;  // the short line starts at the far end
  for (int i = 0; i < n; ++i) {
    int x = horizontalFirst ? i % perMain : i / perMain;
    int y = horizontalFirst ? i / perMain : i % perMain;
    int index = axis == 0 ? x : y;
    // Mirrors the cell within the block: with three columns, index 0 becomes 2.
    if (flip) index = cells - 1 - index;
    const float shift = i / perMain == lines - 1 ? lastLineShift : 0;
    SetChildAlongAxis(*children[i], axis, start + shift + (cell + gap) * index, cell);
  }
}

LayoutSizes GridLayoutGroup::Measure(const std::vector<RectTransform*>& children, int axis) {
  int n = static_cast<int>(children.size());
  int fixed = std::max(constraintCount, 1);
  if (axis == 0) {
    float step = cellSize.x + spacing.x;
    float pad = padding.horizontal();
    if (constraint == Constraint::FixedColumnCount) {
      float v = pad + step * fixed - spacing.x;
      return {v, v, 0};
    }
    if (constraint == Constraint::FixedRowCount) {
      float v = pad + step * ((n + fixed - 1) / fixed) - spacing.x;
      return {v, v, 0};
    }
    // With no fixed count the width could be anything, so a roughly square grid is preferred: 7
    // children ask for 3 columns. The minimum is a single column.
    int side = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n)))));
    return {pad + cellSize.x, pad + step * side - spacing.x, 0};
  }
  int rows = 1;
  if (constraint == Constraint::FixedColumnCount)
    rows = (n + fixed - 1) / fixed;
  else if (constraint == Constraint::FixedRowCount)
    rows = fixed;
  else
    rows = (n + CellCounts(n).first - 1) / CellCounts(n).first;
  // An empty grid still asks for the height of one row. The gap after the last row is taken off.
  float v = padding.vertical() + (cellSize.y + spacing.y) * std::max(rows, 1) - spacing.y;
  return {v, v, 0};
}

void GridLayoutGroup::AddSettings(std::vector<uint32_t>& key) const {
  Put(key, cellSize);
  Put(key, spacing);
  // The three enums and the flag are packed four bits apart, which keeps them separate while each
  // value stays below 16.
  key.push_back(static_cast<uint32_t>(startCorner) | static_cast<uint32_t>(startAxis) << 4 |
                static_cast<uint32_t>(constraint) << 8 | static_cast<uint32_t>(centreLastLine) << 12);
  key.push_back(static_cast<uint32_t>(constraintCount));
}

// ---- ContentSizeFitter ----

void ContentSizeFitter::ApplyAxis(int axis) {
  Fit fit = axis == 0 ? horizontalFit : verticalFit;
  if (fit == Fit::Unconstrained) return;
  RectTransform& rt = EnsureRectTransform(gameObject());
  LayoutSizes s = LayoutSizesOf(rt, axis);
  rt.SetSizeWithCurrentAnchors(static_cast<Axis>(axis), fit == Fit::MinSize ? s.min : s.preferred);
}

void ContentSizeFitter::Apply() {
  // Width first, so that the height is measured at the final width.
  ApplyAxis(0);
  ApplyAxis(1);
}

// ---- The pass ----

namespace {

// The enabled fitters and groups of one object. The pointers are plain and not owned, so these
// components must outlive the pass.
struct LayoutNode {
  std::vector<ContentSizeFitter*> fitters;
  std::vector<LayoutGroup*> groups;
};

void Collect(GameObject& object, std::vector<LayoutNode>& out) {
  // An inactive object hides its whole subtree from the layout.
  if (!object.activeSelf()) return;
  if (AsRectTransform(&object.transform())) {
    LayoutNode node;
    for (ContentSizeFitter* f : object.GetComponents<ContentSizeFitter>())
      if (Enabled(f)) node.fitters.push_back(f);
    for (LayoutGroup* g : object.GetComponents<LayoutGroup>())
      if (Enabled(g)) node.groups.push_back(g);
    // A node is added before its children are visited, so parents come first in the list and a
    // nested group already has the size its parent gave it when its turn comes. An object without
    // a RectTransform is not added, but its children are still visited.
    if (!node.fitters.empty() || !node.groups.empty()) out.push_back(std::move(node));
  }
  for (size_t i = 0; i < object.children().size(); ++i) Collect(*object.children()[i], out);
}

}  // namespace

void RunLayout(GameObject& root, bool force) {
  std::vector<LayoutNode> nodes;
  Collect(root, nodes);
  if (nodes.empty()) return;
  PassState& pass = Pass();
  // Only the outermost call may end the pass. A nested call that cleared the flag would turn off
  // stored measurements for the rest of the outer one.
  bool outer = !pass.active;
  pass.active = true;
  // Sizes measured for one axis are stale once that axis is laid out.
  for (int axis = 0; axis < 2; ++axis) {
    ++pass.id;
    for (LayoutNode& node : nodes) {
      // Fitters go before the groups on the same object, so those groups arrange their children
      // inside the fitted size.
      for (ContentSizeFitter* f : node.fitters) f->ApplyAxis(axis);
      for (LayoutGroup* g : node.groups) g->PassAxis(axis, force);
    }
  }
  // Drops the sizes stored during the height step, so the fingerprints taken in PassEnd measure
  // the final layout.
  ++pass.id;
  for (LayoutNode& node : nodes)
    for (LayoutGroup* g : node.groups) g->PassEnd();
  if (outer) pass.active = false;
}

}  // namespace engine
