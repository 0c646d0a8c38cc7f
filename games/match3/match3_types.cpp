/*
 * Works out a board's grid from its frame in Compute; the position methods then read those stored
 * sizes.
 */
#include "games/match3/match3_types.h"

#include <cmath>

namespace cloudhop::match3 {

Layout Layout::Compute(float parentWidth, float boardHeight, int rows, float rowGap) {
  Layout l;
  // Takes a sixth off: 720 gives 600, 1080 gives 900.
  l.width = parentWidth + parentWidth * -120.0f / 720.0f;
  l.height = boardHeight;
  l.rows = rows;
  if (rows <= 0 || boardHeight <= 0 || l.width <= 0) return l;
  // Width 900, height 1000 and 12 rows give 10.8, cut to 10 columns, and blocks of 83.
  l.columnSize = int(l.width / l.height * float(rows));
  l.blockSize = int(l.height / float(rows));
  l.revisePosition = {-l.width / 2, l.height};
  l.sidePad = double(l.blockSize / 2);
  // A single column has no gap to share out (and no divisor).
  const int gap = l.columnSize > 1 ? int((l.width - float(l.blockSize * l.columnSize)) / float(l.columnSize - 1)) : 0;
  l.blockSpacing = {float(gap), rowGap};
  l.blockBeta = {float(gap + l.blockSize), rowGap + float(l.blockSize)};
  return l;
}

engine::Vec2 Layout::IndexToPosition(int row, int column) const {
  // Cuts the offset toward zero before the corner is added, so the corner itself keeps its
  // fraction.
  const double x = std::trunc(sidePad + double(blockBeta.x) * column);
  const double y = std::trunc(-(sidePad + double(blockBeta.y) * row));
  return {float(revisePosition.x + x), float(revisePosition.y + y)};
}

engine::Vec2 Layout::IndexColumnToPosition(int column) const {
  return {float(revisePosition.x + sidePad + double(blockBeta.x) * column), height / 2};
}

engine::Vec2 Layout::IndexRowToPosition(int row) const {
  return {0, float(revisePosition.y - (sidePad + double(blockBeta.y) * row))};
}

}  // namespace cloudhop::match3
