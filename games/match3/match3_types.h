#pragma once
// The match-3 board's vocabulary: colours, items, shapes, cells, blocks and
// the layout arithmetic. Plain data; MatchBoard (match3_board.h) runs them.
//
// Cells: row 0 is the top row, column 0 the left one; rows above the board are
// negative. Positions are in board units in the board's local frame, whose
// origin is the middle of the bottom edge (y grows upward).
#include <array>
#include <cstdint>

#include "platform/core/math.h"

namespace cloudhop::match3 {

// The numbers matter: they index the block pictures and are compared by order.
enum class BlockType : int32_t { Red = 0, Green = 1, Blue = 2, Yellow = 3 };
enum class ItemType : int32_t { None = 0, Horizontal = 1, Vertical = 2, Box = 3, Ultimate = 4 };
enum class DestroyType : int32_t { Normal = 0, Horizontal = 1, Vertical = 2, Box = 3, Ultimate = 4 };
enum class MatchType : int32_t {
  None = 0,
  Match3Horizontal = 1,
  Match3Vertical = 2,
  Match4Horizontal = 3,
  Match4Vertical = 4,
  MatchBoth = 5,
  Match5 = 6,
};
enum class ItemCombineType : int32_t {
  None = 0,
  Both = 1,
  BoxAndBoth = 2,
  BoxAndBox = 3,
  Ultimate = 4,
  UltimateAndBoth = 5,
  UltimateAndBox = 6,
  UltimateAndUltimate = 7,
};

constexpr int kColourCount = 4;

struct Index {
  int32_t row = 0;
  int32_t column = 0;
  constexpr bool operator==(const Index&) const = default;
};
constexpr bool CompareIndex(Index a, Index b) { return a == b; }

namespace Constants {
constexpr int minimumMatch = 3;
constexpr float swapDuration = 0.2f;
constexpr float moveDuration = 0.3f;
constexpr float destroyNormalDuration = 0.3f;
constexpr float changeToItemBlockDuration = 0.2f;
constexpr float destroyUltimateItemTick = 0.1f;
constexpr float blocksOnDuration = 1.0f;
constexpr int destroyScoreNormal = 100;
constexpr int destroyScoreVerticalAndHorizontal = 110;
constexpr int destroyScoreBox = 120;
constexpr int destroyScoreUltimate = 500;
constexpr float comboFactor = 0.1f;
}  // namespace Constants

// Base points of a destruction by its cause.
constexpr int BasePoints(DestroyType t) {
  switch (t) {
    case DestroyType::Normal:
      return Constants::destroyScoreNormal;
    case DestroyType::Horizontal:
    case DestroyType::Vertical:
      return Constants::destroyScoreVerticalAndHorizontal;
    case DestroyType::Box:
      return Constants::destroyScoreBox;
    case DestroyType::Ultimate:
      return Constants::destroyScoreUltimate;
  }
  return Constants::destroyScoreNormal;
}

// Index into the 17 block pictures: 0 the Ultimate item (one for all colours);
// for colour c, 1 + 4c plain, 2 + 4c Horizontal, 3 + 4c Vertical, 4 + 4c Box.
constexpr int SpriteIndex(BlockType type, ItemType item) {
  if (item == ItemType::Ultimate) return 0;
  return 1 + 4 * static_cast<int>(type) + static_cast<int>(item);
}

// The block pictures of the content pipeline, by SpriteIndex.
inline constexpr std::array<const char*, 17> kBlockSprites = {
    "match3/block_ultimate",   "match3/block_red",    "match3/block_red_horizontal",    "match3/block_red_vertical",
    "match3/block_red_box",    "match3/block_green",  "match3/block_green_horizontal",  "match3/block_green_vertical",
    "match3/block_green_box",  "match3/block_blue",   "match3/block_blue_horizontal",   "match3/block_blue_vertical",
    "match3/block_blue_box",   "match3/block_yellow", "match3/block_yellow_horizontal", "match3/block_yellow_vertical",
    "match3/block_yellow_box",
};

// The eases a block's motions use; the scene maps them to its tween eases.
enum class Ease { Linear, OutSine, InOutSine, OutBounce, OutBack };

// A motion that started at `start` (board time) and lasts `duration` seconds.
template <class T>
struct Motion {
  T from{}, to{};
  double start = 0;
  float duration = 0;
  Ease ease = Ease::Linear;
  // Linear share of the way done at board time `now`, 0 to 1.
  float Progress(double now) const {
    if (duration <= 0 || now >= start + duration) return 1;
    return now <= start ? 0 : float((now - start) / duration);
  }
  // The plain interpolation (the scene applies `ease` instead).
  T LinearAt(double now) const { return from + (to - from) * Progress(now); }
};

struct Block {
  enum class State : int32_t { Empty = 0, Idle = 1, Move = 2, Action = 3 };

  Index _index;
  State _state = State::Empty;
  BlockType _type = BlockType::Red;
  ItemType _item = ItemType::None;
  ItemType _afterDestroyItem = ItemType::None;
  DestroyType _destroyType = DestroyType::Normal;
  Motion<engine::Vec2> position;  // local position, moved by swaps and falls
  Motion<float> scale{1, 1};      // shrink, growth, appearing and disappearing
  bool shown = true;

  Index index() const { return _index; }
  State state() const { return _state; }
  BlockType type() const { return _type; }
  ItemType item() const { return _item; }
  ItemType afterDestroyItem() const { return _afterDestroyItem; }
  DestroyType destroyType() const { return _destroyType; }
  int sprite() const { return SpriteIndex(_type, _item); }

  void SetState(State s) { _state = s; }
  void SetType(BlockType t) { _type = t; }
  void SetItem(ItemType i) { _item = i; }
  void SetAfterDestroyItem(ItemType i) { _afterDestroyItem = i; }
  void SetDestroyType(DestroyType d) { _destroyType = d; }
  void SetIndex(int row, int column) { _index = {row, column}; }
};

// Where the cells of a board lie, from the board's frame and its rows.
struct Layout {
  float width = 0, height = 0;  // the board's size (size delta)
  int rows = 0;
  int columnSize = 0;
  int blockSize = 0;
  engine::Vec2 revisePosition;  // (-width / 2, height): the grid's reference corner
  double sidePad = 0;           // half a block, integer division
  engine::Vec2 blockSpacing;    // x: the column gap worked out here; y: the row gap given
  engine::Vec2 blockBeta;       // between neighbouring cell centres

  // The board's width is five sixths of its parent's; rowGap is blockSpacing.y.
  static Layout Compute(float parentWidth, float boardHeight, int rows, float rowGap);

  engine::Vec2 IndexToPosition(int row, int column) const;
  engine::Vec2 IndexToPosition(Index i) const { return IndexToPosition(i.row, i.column); }
  // The middle of a column and of a row, not rounded (where line effects go).
  engine::Vec2 IndexColumnToPosition(int column) const;
  engine::Vec2 IndexRowToPosition(int row) const;
};

}  // namespace cloudhop::match3
