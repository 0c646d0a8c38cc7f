#pragma once
// Card grid sizes by card count and screen shape, in canvas units: square
// cells, spacing, and the padding that lowers and shortens the grid's parent.
// Narrow screens (aspect width/height up to 0.46) take the first column of
// the table, wide ones (0.75 and more) the second, those between a blend.
#include "games/pairs_of_cards/pc_types.h"
#include "platform/core/engine.h"
#include "platform/ui/layout.h"

namespace cloudhop {

struct PC_CellSizes {
  engine::Vec2 cellSize, cellSpacing;
  engine::Vec2 cellPadding;  // (0, -p): the parent's anchored position and size delta
  bool operator==(const PC_CellSizes&) const = default;
};

class PC_CellResizer : public engine::Behaviour {
 public:
  // Through the main camera's aspect.
  static void ComputeCellSize(int cardAmount, engine::Vec2& cellSize, engine::Vec2& cellSpacing,
                              engine::Vec2& cellPadding);
  static PC_CellSizes ComputeCellSize(int cardAmount, float aspect);
  static float MainAspect();
  // Sizes `grid` for `level` and offsets the grid's parent rectangle by the padding.
  static void Apply(engine::GridLayoutGroup& grid, const PC_Level& level);

  void Activate(const PC_Level& level);

 protected:
  void Awake() override;
  void Update() override;

 private:
  engine::Handle<engine::GridLayoutGroup> grid_;
  PC_Level level_;
  bool resize_ = false;
};

}  // namespace cloudhop
