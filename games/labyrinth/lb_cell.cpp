#include "games/labyrinth/lb_cell.h"

#include "platform/ui/rect_transform.h"

namespace cloudhop {

using MazeGeneration::CellState;
using MazeGeneration::Extensions::HasFlag;

void LB_Cell::SetUpCellState(CellState cellStateIn, float size) {
  cellState = cellStateIn;
  const std::pair<CellState, engine::GameObject*> walls[] = {{CellState::Top, Top.get()},
                                                             {CellState::Bottom, Bottom.get()},
                                                             {CellState::Left, Left.get()},
                                                             {CellState::Right, Right.get()}};
  for (auto [flag, wall] : walls) {
    if (!wall) continue;
    // A cell's walls never change, and a big maze has hundreds of cells: the
    // walls it lacks go, rather than stay hidden for every frame to skip.
    if (!HasFlag(cellState, flag)) {
      engine::Destroy(wall);
      continue;
    }
    wall->SetActive(true);
    engine::EnsureRectTransform(*wall).SetSizeDelta({size, size});
  }
}

void LB_Cell::SetupStart() {
  if (fondo) fondo->SetActive(false);
  isStart = true;
}

void LB_Cell::SetUpEmd() {
  if (fondo) fondo->SetActive(true);
  isEnd = true;
}

void LB_Cell::TriggerEnd() {
  if (winParticle) winParticle->SetActive(true);
}

}  // namespace cloudhop
