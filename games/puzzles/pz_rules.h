#pragma once
// The jigsaw's rules without the engine: the level file, the board's layout
// for the screen's aspect, the edge masks of the cut, the scatter into the
// band below the board, the snap, the barrier, the draw order and the guide
// picture's opacity.
//
// Cells are addressed by column x and row y from 0, y growing upward; index
// y * size + x. One cell is one unit of the piece container.
//
// Invariants the tests hold:
//   - border edges are straight; every inner edge is a tab on one side and
//     the matching blank on the other;
//   - after the scatter every piece sits at some column's x, and each cell of
//     the band (column, squeezed row) holds exactly one piece;
//   - unplaced pieces draw from 2000 upward in list order, placed ones at 999.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace cloudhop {

// One line of "PZ_Levels".
struct PZ_Level {
  std::string code_;  // "1" for the first line; the next level is at index code
  int size_ = 3;      // pieces per side
  int time_ = 60;     // seconds until the guide picture is fully opaque
};

enum class PZ_Layer { LevelSelector = 0, Tutorial = 1, Game = 2 };
enum class PZ_InGameStatus { Prestart = 0, MovingPieces = 1, Playing = 2, EndAnimation = 3, TutorialOpened = 4 };
enum class PZ_Action {
  OpenLevel = 0,
  CloseLevel = 1,
  RestartLevel = 2,
  NextLevel = 3,
  OpenTutorial = 4,
  CloseTutorial = 5
};
enum class PZ_PuzzleSize { SIZE_3 = 3, SIZE_4, SIZE_5, SIZE_6, SIZE_7, SIZE_8 };

// The level file: a header line, then "code,size,time[,...]" a line; CR and
// LF both end lines and empty lines are dropped. A line whose size is not
// 1..8 or whose time is not a positive whole number is left out.
std::vector<PZ_Level> ParseLevels(std::string_view text);

// 0 for a tall phone (aspect 0.46 or less) to 1 for 4:3 and wider.
float NormalizedAspect(float aspect);

// Where the board goes for a puzzle size on a screen aspect (world units).
struct PZ_Layout {
  float scale = 1;       // of the piece and guide containers (a cell's width)
  float x = 0;           // the containers' x
  float containerY = 0;  // the containers' y
  float borderSize = 0;  // the board's side
  float borderY = 0;     // the board's y
  float topY = 0;        // the band's upper edge (the top row's y)
  float bottomY = 0;     // the band's lower edge (the bottom row's y)
};
PZ_Layout LayoutFor(int size, float aspect);

// The guide's opacity: never below `startAlpha`, reaching 1 at the level time.
float GuideAlpha(float elapsed, float levelTime, float startAlpha);

// ---- the cut ----

enum class PZ_Mask { mask, connector, invertedConnector };  // straight, tab, blank

struct PZ_EdgeMasks {
  PZ_Mask left = PZ_Mask::mask, right = PZ_Mask::mask, top = PZ_Mask::mask, bottom = PZ_Mask::mask;
};

// A random integer in [lo, hi), as the engine's source gives it.
using PZ_Range = std::function<int(int lo, int hi)>;

struct PZ_Edges {
  std::vector<bool> rightConnector, topConnector;  // the cell has the tab on its right (top) edge
  std::vector<PZ_EdgeMasks> masks;                 // per cell
};
// Draws one fair choice per inner edge, per cell its right edge and then its top edge.
PZ_Edges DrawEdges(int size, const PZ_Range& range);

// "Piece_1" for index 0.
std::string PieceName(int index);

// Home of cell (x, y) in the container: offset - size / 2 + x (and y).
engine::Vec2 HomeCell(int x, int y, int size, float offset = 0.475f);

// ---- the scatter ----

struct PZ_Start {
  engine::Vec2 position;  // in the same space as the homes given
  int row = 0;            // the grid row of the cell whose position it drew
};
// Shuffles the homes (list order, index y * size + x) over the pieces and
// squeezes the rows into the band from bottomY (row 0) to topY (the last row).
std::vector<PZ_Start> Scatter(const std::vector<engine::Vec2>& homes, int size, float topY, float bottomY,
                              const PZ_Range& range);

// ---- dragging ----

// Released this far (container units) from home or closer, a piece snaps in.
bool Snaps(float distance, float snapToPositionOffset);
// Where a dragged piece goes for a touch: the touch less the grab offset,
// never above the barrier.
engine::Vec2 DragTo(engine::Vec2 touch, engine::Vec2 offsetToCenter, float barrierY);

// ---- the draw order ----

inline constexpr int kFirstQueue = 2000;
inline constexpr int kPlacedQueue = 999;
inline constexpr float kPlacedZ = -5;

struct PZ_DrawSlot {
  float z = 0;
  int queue = 0, shadowQueue = 0;
};
// Slots for the pieces in list order, by whether each is placed.
std::vector<PZ_DrawSlot> DrawOrder(const std::vector<bool>& placed, float startingZOrder);
// Moves entry k to the end of the list.
template <class T>
void PlaceOnTop(std::vector<T>& list, size_t k) {
  if (k >= list.size()) return;
  T item = std::move(list[k]);
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(k));
  list.push_back(std::move(item));
}

}  // namespace cloudhop
