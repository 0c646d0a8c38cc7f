#pragma once
// Perfect mazes on a grid of columns x rows: a randomised depth-first search
// (recursive backtracker) whose neighbour order is shuffled lazily. Every cell
// is reachable from every other by exactly one path; the border stays closed.
// Row 0 is the top row, column 0 the left one; y grows downward.
//
// The search runs on an explicit stack, in the same order of visits and of
// random draws as the recursive definition, so big grids need no deep stack.
#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "platform/core/random.h"

namespace cloudhop::MazeGeneration {

// Wall flags of one cell, stored in a 32-bit integer.
enum class CellState : int32_t {
  Top = 1,     // wall toward (x, y - 1)
  Right = 2,   // wall toward (x + 1, y)
  Bottom = 4,  // wall toward (x, y + 1)
  Left = 8,    // wall toward (x - 1, y)
  Visited = 128,
  Initial = 15,  // all four walls, not visited
};

constexpr int32_t ToInt(CellState s) { return static_cast<int32_t>(s); }
constexpr CellState operator|(CellState a, CellState b) { return CellState(ToInt(a) | ToInt(b)); }
constexpr CellState operator&(CellState a, CellState b) { return CellState(ToInt(a) & ToInt(b)); }
constexpr CellState operator-(CellState a, CellState b) { return CellState(ToInt(a) - ToInt(b)); }
constexpr CellState& operator|=(CellState& a, CellState b) { return a = a | b; }
constexpr CellState& operator-=(CellState& a, CellState b) { return a = a - b; }

struct Point {
  int32_t X = 0, Y = 0;
  constexpr bool operator==(const Point&) const = default;
};

struct RemoveWallAction {
  Point Neighbour;
  CellState Wall = CellState::Top;  // the wall of the current cell that faces Neighbour
  constexpr bool operator==(const RemoveWallAction&) const = default;
};

// The in-grid neighbours of a cell, in the fixed order Left, Top, Right, Bottom.
struct Neighbours {
  std::array<RemoveWallAction, 4> items{};
  int count = 0;
  const RemoveWallAction* begin() const { return items.data(); }
  const RemoveWallAction* end() const { return items.data() + count; }
};

namespace Extensions {

// Top <-> Bottom, Right <-> Left.
constexpr CellState OppositeWall(CellState orig) {
  const int32_t o = ToInt(orig);
  return CellState(((o >> 2) | (o << 2)) & 15);
}

constexpr bool HasFlag(CellState cs, CellState flag) { return (ToInt(cs) & ToInt(flag)) != 0; }

// One step of a lazy Fisher-Yates drawn from the end: picks among e[0..i],
// moves e[i] into the picked place and lowers i. The last item still takes a
// draw (of range 1).
template <class T>
T DrawNext(T* e, int& i, engine::RandomSource& rng) {
  const int j = rng.Range(0, i + 1);
  T item = e[j];
  e[j] = e[i];
  --i;
  return item;
}

// A lazy shuffle: one draw per item, made when the item is asked for.
template <class T>
class LazyShuffle {
 public:
  LazyShuffle(std::vector<T> items, engine::RandomSource& rng)
      : e_(std::move(items)), i_(int(e_.size()) - 1), rng_(&rng) {}

  std::optional<T> Next() {
    if (i_ < 0) return std::nullopt;
    return DrawNext(e_.data(), i_, *rng_);
  }

 private:
  std::vector<T> e_;
  int i_;
  engine::RandomSource* rng_;
};

template <class Range>
auto Shuffle(const Range& source, engine::RandomSource& rng) {
  using T = std::decay_t<decltype(*std::begin(source))>;
  return LazyShuffle<T>(std::vector<T>(std::begin(source), std::end(source)), rng);
}

}  // namespace Extensions

class Maze {
 public:
  // Builds the whole maze at once, drawing from the engine's random source.
  Maze(int width, int height);
  // The same with a given source (tests, benchmarks, tools).
  Maze(int width, int height, engine::RandomSource& rng);

  int width() const { return _width; }
  int height() const { return _height; }

  // maze[x, y]: column x, row y.
  CellState& operator()(int x, int y);
  CellState operator()(int x, int y) const;

  Neighbours GetNeighbours(Point p) const;
  // One step of the depth-first search from (x, y), carried to its end.
  void VisitCell(int x, int y);
  // Writes the maze to the debug log, three text rows per maze row.
  void Display() const;

 private:
  int Index(int x, int y) const;
  void Build();

  int _width;
  int _height;
  std::vector<CellState> _cells;  // column-major: [x * height + y]
  engine::RandomSource* _rng;
};

}  // namespace cloudhop::MazeGeneration
