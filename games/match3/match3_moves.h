#pragma once
// Finding a move on a settled board, for bots and tools: the first swap of
// neighbours (row by row, right before down) that would make a line.
#include <optional>
#include <utility>

#include "games/match3/match3_board.h"

namespace cloudhop::match3 {

// Tries each swap on the board and undoes it at once; the board must be settled.
inline std::optional<std::pair<Index, Index>> FirstLineSwap(MatchBoard& b) {
  for (int r = 0; r < b.currentRowSize(); ++r)
    for (int c = 0; c < b.columnSize(); ++c)
      for (Index n : {Index{r, c + 1}, Index{r + 1, c}}) {
        if (!b.Inside(n.row, n.column)) continue;
        b.BlockSwap(r, c, n.row, n.column);
        const bool line = b.GetMatchType(r, c) != MatchType::None || b.GetMatchType(n.row, n.column) != MatchType::None;
        b.BlockSwap(r, c, n.row, n.column);
        if (line) return std::pair{Index{r, c}, n};
      }
  return std::nullopt;
}

// Drags the first block of that swap toward the second, far enough to swap at once.
inline bool DragFirstLine(MatchBoard& b) {
  const auto swap = FirstLineSwap(b);
  if (!swap) return false;
  const Index a = swap->first, n = swap->second;
  b.OnBeginDrag(b.At(a), {0, 0});
  b.OnDrag(n.column > a.column ? engine::Vec2{200, 0} : engine::Vec2{0, -200});
  return true;
}

}  // namespace cloudhop::match3
