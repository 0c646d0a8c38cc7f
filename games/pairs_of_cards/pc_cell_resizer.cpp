#include "games/pairs_of_cards/pc_cell_resizer.h"

#include <algorithm>
#include <cmath>

#include "platform/render/camera.h"
#include "platform/render/renderer.h"

namespace cloudhop {
namespace {

struct Row {
  int cards;
  float cell[2], spacingX[2], spacingY[2], padding[2];  // at t = 0 and t = 1
};

// 10 and 14 cards (two or three rows and a short one) have sizes of their
// own: with the next count's they would be small and sit low on the board.
constexpr Row kRows[] = {
    {6, {125, 165}, {15, 5}, {15, 5}, {65, 0}},   {8, {115, 115}, {5, 65}, {5, 10}, {0, 0}},
    {10, {85, 110}, {10, 20}, {10, 10}, {20, 0}}, {12, {70, 120}, {5, 20}, {20, 20}, {80, 0}},
    {14, {70, 100}, {8, 10}, {20, 10}, {40, 40}}, {16, {55, 100}, {5, 10}, {45, 10}, {85, 55}},
    {18, {70, 80}, {5, 50}, {5, 5}, {0, 0}},      {20, {55, 95}, {5, 5}, {30, 5}, {40, 0}},
    {24, {55, 80}, {5, 25}, {15, 5}, {30, 0}},
};

// Counts the table does not list (22, odd ones) take the next listed count's
// sizes, so such a level still shows its cards.
const Row* RowFor(int cards) {
  if (cards <= 0) return nullptr;
  for (const Row& row : kRows)
    if (cards <= row.cards) return &row;
  return &kRows[std::size(kRows) - 1];
}

float Blend(const float (&v)[2], float t) { return std::trunc(v[0] + t * (v[1] - v[0])); }

}  // namespace

PC_CellSizes PC_CellResizer::ComputeCellSize(int cardAmount, float aspect) {
  const Row* row = RowFor(cardAmount);
  if (!row) return {};
  // The ends are pinned, so a wide screen gets the right-hand values exactly.
  float t = 0;
  if (aspect >= 0.75f)
    t = 1;
  else if (aspect > 0.46f)
    t = (aspect - 0.46f) / 0.29f;
  const float cell = Blend(row->cell, t);
  return {{cell, cell}, {Blend(row->spacingX, t), Blend(row->spacingY, t)}, {0, -Blend(row->padding, t)}};
}

void PC_CellResizer::ComputeCellSize(int cardAmount, engine::Vec2& cellSize, engine::Vec2& cellSpacing,
                                     engine::Vec2& cellPadding) {
  PC_CellSizes sizes = ComputeCellSize(cardAmount, MainAspect());
  cellSize = sizes.cellSize;
  cellSpacing = sizes.cellSpacing;
  cellPadding = sizes.cellPadding;
}

float PC_CellResizer::MainAspect() {
  if (engine::Engine::HasCurrent())
    if (engine::Camera* camera = engine::Camera::main()) return camera->aspect();
  const engine::Vec2 screen = engine::ScreenSize();
  return screen.y > 0 ? screen.x / screen.y : 0.5625f;
}

void PC_CellResizer::Apply(engine::GridLayoutGroup& grid, const PC_Level& level) {
  engine::Vec2 cellSize, cellSpacing, cellPadding;
  ComputeCellSize(level.cardAmount_, cellSize, cellSpacing, cellPadding);
  grid.cellSize = cellSize;
  grid.spacing = cellSpacing;
  grid.constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
  grid.constraintCount = std::max(level.cols_, 1);
  grid.centreLastLine = true;  // 14 cards on four columns: the last two in the middle
  grid.MarkDirty();
  if (engine::RectTransform* parent = grid.rectTransform().parentRectTransform()) {
    parent->SetAnchoredPosition(cellPadding);
    parent->SetSizeDelta(cellPadding);
  }
}

void PC_CellResizer::Activate(const PC_Level& level) {
  level_ = level;
  resize_ = true;
}

void PC_CellResizer::Awake() { grid_ = GetComponent<engine::GridLayoutGroup>(); }

void PC_CellResizer::Update() {
  if (resize_ && grid_) Apply(*grid_, level_);
}

}  // namespace cloudhop
