/*
 * Checks where layout groups put their children and how large fitted containers become. Tables of
 * settings drive the row, column and grid cases: a scene is built, stepped so that the layout
 * runs, and the resulting screen rectangles are compared with ones worked out by hand. Screen y
 * grows upwards, so a child at the top of a parent has the larger y. The remaining tests cover
 * when a layout pass happens at all, and how nested groups and size fitters pass preferred sizes
 * up to their parents.
 */
#include <gtest/gtest.h>

#include "platform/ui/tests/ui_fixture.h"

namespace engine {
namespace {

using testing::RectNear;
using testing::UiScene;

struct ChildSetup {
  Vec2 size;
  // Negative means that the child gets no LayoutElement, so it states no preferred width of its
  // own.
  float preferredWidth = -1;
};

struct LineCase {
  const char* name;
  bool vertical;
  Vec2 parentSize;
  TextAnchor alignment;
  bool controlWidth, controlHeight, expandWidth, expandHeight, reverse;
  std::vector<ChildSetup> children;
  // With y upwards, a 40 high child at the top of a 200 high parent with padding 10 has y = 200 -
  // 10 - 40 = 150.
  std::vector<Rect> expected;  // screen rectangles; the parent sits at the origin
};

TEST(LayoutGroups, HorizontalAndVerticalPlaceChildrenByTheirSettings) {
  const std::vector<ChildSetup> three = {{{50, 40}}, {{60, 30}}, {{70, 20}}};
  const std::vector<ChildSetup> preferred = {{{50, 40}, 50}, {{60, 30}, 60}, {{70, 20}, 70}};
  // The 400 wide parent less 20 of padding leaves 380; the children's 180 and two gaps of 5 leave
  // 190 to share.
  const float third = 190.0f / 3;  // surplus share of each child when all expand
  // In the centred row the 190 left over is split in two, so the first child starts at 10 + 95 =
  // 105. In the squeezed row 150 - 20 - 10 = 120 is left for 180 of preferred width, so widths
  // shrink to two thirds: 33.3, 40 and 46.7. Reversed, the last child comes first at 10, then 10 +
  // 70 + 5 = 85, then 85 + 60 + 5 = 150.
  const LineCase cases[] = {
      {"row, upper left",
       false,
       {400, 200},
       TextAnchor::UpperLeft,
       false,
       false,
       false,
       false,
       false,
       three,
       {{10, 150, 50, 40}, {65, 160, 60, 30}, {130, 170, 70, 20}}},
      {"row, centred both ways",
       false,
       {400, 200},
       TextAnchor::MiddleCenter,
       false,
       false,
       false,
       false,
       false,
       three,
       {{105, 80, 50, 40}, {160, 85, 60, 30}, {225, 90, 70, 20}}},
      {"row, expanded cells, lower right in each",
       false,
       {400, 200},
       TextAnchor::LowerRight,
       false,
       false,
       true,
       false,
       false,
       three,
       {{10 + third, 10, 50, 40}, {10 + 50 + third + 5 + third, 10, 60, 30}, {320, 10, 70, 20}}},
      {"row, sizes controlled and expanded",
       false,
       {400, 200},
       TextAnchor::UpperLeft,
       true,
       true,
       true,
       true,
       false,
       preferred,
       {{10, 10, 50 + third, 180},
        {15 + 50 + third, 10, 60 + third, 180},
        {20 + 110 + 2 * third, 10, 70 + third, 180}}},
      {"row, squeezed below preferred widths",
       false,
       {150, 200},
       TextAnchor::UpperLeft,
       true,
       false,
       false,
       false,
       false,
       preferred,
       {{10, 150, 100.0f / 3, 40}, {15 + 100.0f / 3, 160, 40, 30}, {20 + 220.0f / 3, 170, 140.0f / 3, 20}}},
      {"row, reversed",
       false,
       {400, 200},
       TextAnchor::UpperLeft,
       false,
       false,
       false,
       false,
       true,
       three,
       {{150, 150, 50, 40}, {85, 160, 60, 30}, {10, 170, 70, 20}}},
      {"column, width controlled, upper centre",
       true,
       {400, 200},
       TextAnchor::UpperCenter,
       true,
       false,
       true,
       false,
       false,
       three,
       {{10, 150, 380, 40}, {10, 115, 380, 30}, {10, 90, 380, 20}}},
      {"column, lower left",
       true,
       {400, 200},
       TextAnchor::LowerLeft,
       false,
       false,
       false,
       false,
       false,
       three,
       {{10, 70, 50, 40}, {10, 35, 60, 30}, {10, 10, 70, 20}}},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    UiScene s;
    GameObject* parent = s.Box("group", {0, 0, c.parentSize.x, c.parentSize.y});
    // The two branches give unrelated pointer types, so one is cast to the common base for the
    // conditional to compile.
    HorizontalOrVerticalLayoutGroup* g =
        c.vertical ? static_cast<HorizontalOrVerticalLayoutGroup*>(parent->AddComponent<VerticalLayoutGroup>())
                   : parent->AddComponent<HorizontalLayoutGroup>();
    g->padding = {10, 10, 10, 10};
    g->spacing = 5;
    g->childAlignment = c.alignment;
    g->childControlWidth = c.controlWidth;
    g->childControlHeight = c.controlHeight;
    g->childForceExpandWidth = c.expandWidth;
    g->childForceExpandHeight = c.expandHeight;
    g->reverseArrangement = c.reverse;
    std::vector<GameObject*> kids;
    for (const ChildSetup& k : c.children) {
      // Starts above the parent, at a place no case expects, so a child that the layout failed to
      // move can't pass by accident.
      GameObject* child = s.Box("child", {300, 300, k.size.x, k.size.y}, parent);
      if (k.preferredWidth >= 0) child->AddComponent<LayoutElement>()->preferredWidth = k.preferredWidth;
      kids.push_back(child);
    }
    s.Step();
    // The tolerance absorbs rounding in the cases that divide by three.
    for (size_t i = 0; i < kids.size(); ++i)
      EXPECT_TRUE(RectNear(UiScene::ScreenRect(kids[i]), c.expected[i], 0.02f)) << "child " << i;
  }
}

struct GridCase {
  const char* name;
  GridLayoutGroup::Constraint constraint;
  int count;
  GridLayoutGroup::Corner corner;
  Axis startAxis;
  TextAnchor alignment;
  // Only the telling cells are listed, so the index names the child and isn't the position in this
  // list.
  std::vector<std::pair<int, Rect>> expected;  // child index, screen rectangle
  // Has a default so that cases which don't centre the last line can leave it out.
  bool centreLastLine = false;
};

TEST(LayoutGroups, GridFillsCellsByColumnCountCornerAndAlignment) {
  using C = GridLayoutGroup::Constraint;
  using K = GridLayoutGroup::Corner;
  // Cells repeat every 80 + 10 = 90 across and 60 + 5 = 65 down, so cell 4 in three columns is at
  // x = 10 + 90 and y = 230 - 65. A centred block of 260 by 190 in the inner 380 by 280 starts 60
  // further right and 45 lower. Flexible fits four columns, since 4 * 80 + 3 * 10 = 350 and a
  // fifth would need 440. Centring a last row with one cell out of three shifts it by one step of
  // 90; a column with one out of two shifts by half of 65, giving 197.5.
  const GridCase cases[] = {
      {"3 columns from the top left",
       C::FixedColumnCount,
       3,
       K::UpperLeft,
       Axis::Horizontal,
       TextAnchor::UpperLeft,
       {{0, {10, 230, 80, 60}}, {2, {190, 230, 80, 60}}, {4, {100, 165, 80, 60}}, {6, {10, 100, 80, 60}}}},
      {"3 columns, centred block",
       C::FixedColumnCount,
       3,
       K::UpperLeft,
       Axis::Horizontal,
       TextAnchor::MiddleCenter,
       {{0, {70, 185, 80, 60}}, {6, {70, 55, 80, 60}}}},
      {"3 columns from the lower right",
       C::FixedColumnCount,
       3,
       K::LowerRight,
       Axis::Horizontal,
       TextAnchor::UpperLeft,
       {{0, {190, 100, 80, 60}}, {1, {100, 100, 80, 60}}, {6, {190, 230, 80, 60}}}},
      {"as many columns as fit",
       C::Flexible,
       0,
       K::UpperLeft,
       Axis::Horizontal,
       TextAnchor::UpperLeft,
       {{3, {280, 230, 80, 60}}, {5, {100, 165, 80, 60}}}},
      {"2 rows, filled down first",
       C::FixedRowCount,
       2,
       K::UpperLeft,
       Axis::Vertical,
       TextAnchor::UpperLeft,
       {{1, {10, 165, 80, 60}}, {3, {100, 165, 80, 60}}, {6, {280, 230, 80, 60}}}},
      {"3 columns, centred block, the short last row in the middle",
       C::FixedColumnCount,
       3,
       K::UpperLeft,
       Axis::Horizontal,
       TextAnchor::MiddleCenter,
       {{0, {70, 185, 80, 60}}, {5, {250, 120, 80, 60}}, {6, {160, 55, 80, 60}}},
       true},
      {"3 columns from the lower right, the short last row in the middle",
       C::FixedColumnCount,
       3,
       K::LowerRight,
       Axis::Horizontal,
       TextAnchor::UpperLeft,
       {{0, {190, 100, 80, 60}}, {6, {100, 230, 80, 60}}},
       true},
      {"2 rows filled down first, the short last column in the middle",
       C::FixedRowCount,
       2,
       K::UpperLeft,
       Axis::Vertical,
       TextAnchor::UpperLeft,
       {{5, {190, 165, 80, 60}}, {6, {280, 197.5f, 80, 60}}},
       true},
  };
  for (const GridCase& c : cases) {
    SCOPED_TRACE(c.name);
    UiScene s;
    GameObject* parent = s.Box("grid", {0, 0, 400, 300});
    auto* g = parent->AddComponent<GridLayoutGroup>();
    g->padding = {10, 10, 10, 10};
    g->cellSize = {80, 60};
    g->spacing = {10, 5};
    g->constraint = c.constraint;
    g->constraintCount = c.count;
    g->startCorner = c.corner;
    g->startAxis = c.startAxis;
    g->childAlignment = c.alignment;
    g->centreLastLine = c.centreLastLine;
    std::vector<GameObject*> kids;
    // Seven cells leave one alone on the last line, both in three columns and in two rows. Their
    // 10 by 10 size must be replaced by cellSize.
    for (int i = 0; i < 7; ++i) kids.push_back(s.Box("cell", {0, 0, 10, 10}, parent));
    s.Step();
    for (auto& [index, rect] : c.expected)
      EXPECT_TRUE(RectNear(UiScene::ScreenRect(kids[index]), rect)) << "cell " << index;
  }
}

TEST(LayoutGroups, GridPreferredSizeCountsColumnsAndRows) {
  UiScene s;
  GameObject* parent = s.Box("grid", {0, 0, 400, 300});
  auto* g = parent->AddComponent<GridLayoutGroup>();
  g->padding = {10, 10, 10, 10};
  g->cellSize = {80, 60};
  g->spacing = {10, 5};
  g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  g->constraintCount = 4;
  // Nine cells in four columns need a third row for the last one, so the row count has to round
  // up.
  for (int i = 0; i < 9; ++i) s.Box("cell", {0, 0, 10, 10}, parent);
  auto fitter = parent->AddComponent<ContentSizeFitter>();
  // The fitter turns the preferred size into the real one, which lets the test read it from the
  // rectangle: 370 by 210 instead of the starting 400 by 300.
  fitter->horizontalFit = fitter->verticalFit = ContentSizeFitter::Fit::PreferredSize;
  s.Step();
  EXPECT_EQ(g->CellCounts(9), std::make_pair(4, 3));
  EXPECT_NEAR(UiScene::Rt(parent).size().x, 20 + 4 * 80 + 3 * 10, 0.01f);
  EXPECT_NEAR(UiScene::Rt(parent).size().y, 20 + 3 * 60 + 2 * 5, 0.01f);
}

// A row of three 50 x 50 boxes, spacing 10, no padding, from the left.
struct RowScene {
  UiScene s;
  GameObject* group = s.Box("row", {0, 0, 400, 100});
  HorizontalLayoutGroup* layout = group->AddComponent<HorizontalLayoutGroup>();
  std::vector<GameObject*> kids;
  // The member initialisers have already built the scene, the group and the layout when this body
  // runs. The closing step lays the row out, so tests start with children at x = 0, 60 and 120.
  RowScene() {
    layout->spacing = 10;
    layout->childForceExpandWidth = layout->childForceExpandHeight = false;
    for (int i = 0; i < 3; ++i) kids.push_back(s.Box("kid", {0, 0, 50, 50}, group));
    s.Step();
  }
  float X(int i) { return UiScene::ScreenRect(kids[i]).x; }
};

TEST(LayoutGroups, DisabledGroupLeavesChildrenWhereTheyAre) {
  RowScene r;
  ASSERT_FLOAT_EQ(r.X(2), 120);
  r.layout->SetEnabled(false);
  // Changed while the group is off, so the new value must wait; the children keep the positions
  // made with spacing 10.
  r.layout->spacing = 40;
  GameObject* late = r.s.Box("late", {333, 0, 50, 50}, r.group);
  r.s.Step(2);
  EXPECT_FLOAT_EQ(r.X(1), 60) << "no layout while the group is off";
  EXPECT_FLOAT_EQ(r.X(2), 120);
  EXPECT_FLOAT_EQ(UiScene::ScreenRect(late).x, 333);
  // Enabling alone must trigger a pass. With 50 wide boxes and gaps of 40 the step is 90, which
  // puts the third box at 180 and the late one at 270.
  r.layout->SetEnabled(true);
  r.s.Step();
  EXPECT_FLOAT_EQ(r.X(2), 180) << "enabled again: laid out with the new spacing";
  EXPECT_FLOAT_EQ(UiScene::ScreenRect(late).x, 270) << "including the new child";
}

TEST(LayoutGroups, LaysOutAgainOnlyWhenAnInputChanges) {
  RowScene r;
  // A child's position is something the layout writes, not something it reads, so moving it must
  // not cause a pass that would undo the animation.
  UiScene::Rt(r.kids[0]).SetAnchoredPosition(UiScene::Rt(r.kids[0]).anchoredPosition() + Vec2{7, 0});
  r.s.Step(3);
  EXPECT_FLOAT_EQ(r.X(0), 7) << "an animated child is left alone while nothing the layout reads changed";
  UiScene::Rt(r.kids[1]).SetSizeDelta({80, 50});
  r.s.Step();
  EXPECT_FLOAT_EQ(r.X(0), 0) << "a child's new size lays the row out again";
  // 80 + 10 + 50 + 10: the wider second child pushes the third along.
  EXPECT_FLOAT_EQ(r.X(2), 150);
  r.kids[1]->SetActive(false);
  r.s.Step();
  EXPECT_FLOAT_EQ(r.X(2), 60) << "inactive children take no room";
  // Active again but ignored: the third child stays at 60, as if the second were still inactive.
  r.kids[1]->SetActive(true);
  r.kids[1]->AddComponent<LayoutElement>()->ignoreLayout = true;
  UiScene::Rt(r.kids[1]).SetAnchoredPosition({250, 20});
  r.s.Step();
  EXPECT_FLOAT_EQ(r.X(2), 60) << "an ignored child takes no room";
  EXPECT_FLOAT_EQ(r.X(1), 250) << "and keeps its own place";
  r.layout->MarkDirty();
  // Without the MarkDirty call before it this move would stay, as the shift by 7 did above; the
  // forced pass puts the child back at 0.
  UiScene::Rt(r.kids[0]).SetAnchoredPosition({99, 0});
  r.s.Step();
  EXPECT_FLOAT_EQ(r.X(0), 0) << "MarkDirty forces a pass";
}

TEST(LayoutGroups, NestedGroupsMeasureTheirChildrenAndFittersSizeTheContent) {
  UiScene s;
  // A row (width fitted) holding a column of two boxes and a plain box.
  GameObject* row = s.Box("row", {0, 0, 10, 200});
  auto* h = row->AddComponent<HorizontalLayoutGroup>();
  h->padding = {5, 5, 0, 0};
  h->spacing = 10;
  // The row sets its children's widths from their preferred widths. That is how the column,
  // created only 1 wide, gets its final size, and why the plain box is given a LayoutElement.
  h->childControlWidth = true;
  h->childForceExpandWidth = h->childForceExpandHeight = false;
  row->AddComponent<ContentSizeFitter>()->horizontalFit = ContentSizeFitter::Fit::PreferredSize;
  GameObject* column = s.Box("column", {0, 0, 1, 100}, row);
  auto* v = column->AddComponent<VerticalLayoutGroup>();
  v->padding = {4, 4, 4, 4};
  v->spacing = 2;
  v->childForceExpandHeight = false;
  GameObject* a = s.Box("a", {0, 0, 50, 40}, column);
  GameObject* b = s.Box("b", {0, 0, 30, 20}, column);
  GameObject* plain = s.Box("plain", {0, 0, 25, 25}, row);
  plain->AddComponent<LayoutElement>()->preferredWidth = 25;
  // One step has to settle everything: the column is measured from its boxes, then the row from
  // the column, and only then can the children be placed.
  s.Step();
  EXPECT_NEAR(UiScene::Rt(column).size().x, 58, 0.01f)
      << "the column's preferred width is its widest child plus padding";
  // Left padding, column, gap, plain box and right padding: 103 in all, up from the starting width
  // of 10.
  EXPECT_NEAR(UiScene::Rt(row).size().x, 5 + 58 + 10 + 25 + 5, 0.01f);
  // x is the row's padding of 5 plus the column's 4. Box b lies below a, so its top is 4 + 40 + 2
  // = 46 under the column's top edge. The plain box starts after the column and the gap, at 5 + 58
  // + 10 = 73.
  EXPECT_TRUE(RectNear(UiScene::ScreenRect(a), {9, 200 - 4 - 40, 50, 40}));
  EXPECT_TRUE(RectNear(UiScene::ScreenRect(b), {9, 200 - 46 - 20, 30, 20}));
  EXPECT_TRUE(RectNear(UiScene::ScreenRect(plain), {73, 175, 25, 25}));
}

}  // namespace
}  // namespace engine
