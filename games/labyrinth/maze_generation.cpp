/*
 * Carves a perfect maze while constructing it: each cell starts with four walls, and a depth-first
 * walk removes the two facing walls between the current cell and an unvisited neighbour. Build
 * picks a random first cell and VisitCell does the walk on its own stack of Frames. The order of
 * draws from the random source decides the maze, so a fixed seed repeats it as long as that order
 * is kept.
 */
#include "games/labyrinth/maze_generation.h"

#include <cassert>
#include <string>

#include "platform/core/log.h"

namespace cloudhop::MazeGeneration {

namespace {

// One suspended VisitCell: its cell and what is left of its shuffled neighbours.
struct Frame {
  Point cell;
  std::array<RemoveWallAction, 4> e;
  int i;  // next draw picks among e[0..i]
};

}  // namespace

Maze::Maze(int width, int height) : Maze(width, height, engine::Random::Source()) {}

Maze::Maze(int width, int height, engine::RandomSource& rng)
    : _width(std::max(width, 0)), _height(std::max(height, 0)), _rng(&rng) {
  _cells.assign(static_cast<size_t>(_width) * _height, CellState::Initial);
  Build();
}

int Maze::Index(int x, int y) const {
  assert(x >= 0 && x < _width && y >= 0 && y < _height && "maze cell out of range");
  return x * _height + y;
}

CellState& Maze::operator()(int x, int y) { return _cells[Index(x, y)]; }
CellState Maze::operator()(int x, int y) const { return _cells[Index(x, y)]; }

void Maze::Build() {
  // An empty grid has no start cell to enter.
  if (_width == 0 || _height == 0) return;
  const int x = _rng->Range(0, _width);
  const int y = _rng->Range(0, _height);
  VisitCell(x, y);
}

Neighbours Maze::GetNeighbours(Point p) const {
  Neighbours n;
  auto add = [&n](Point q, CellState wall) { n.items[n.count++] = {q, wall}; };
  if (p.X > 0) add({p.X - 1, p.Y}, CellState::Left);
  if (p.Y > 0) add({p.X, p.Y - 1}, CellState::Top);
  if (p.X < _width - 1) add({p.X + 1, p.Y}, CellState::Right);
  if (p.Y < _height - 1) add({p.X, p.Y + 1}, CellState::Bottom);
  return n;
}

void Maze::VisitCell(int x, int y) {
  std::vector<Frame> stack;
  // A cell is pushed once, when it is first visited, so one entry per cell is enough.
  stack.reserve(_cells.size());
  auto enter = [&](Point p) {
    (*this)(p.X, p.Y) |= CellState::Visited;
    Neighbours n = GetNeighbours(p);
    stack.push_back({p, n.items, n.count - 1});
  };
  enter({x, y});
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.i < 0) {
      stack.pop_back();
      continue;
    }
    // Each neighbour costs one draw, even when it turns out to be visited; saving that draw would
    // change the maze for a given seed.
    const RemoveWallAction candidate = Extensions::DrawNext(top.e.data(), top.i, *_rng);
    const Point n = candidate.Neighbour;
    // Checked at the draw, because deeper steps may have visited the cell since it was listed. An
    // unvisited cell still has all its walls, so both subtractions below remove a flag that is
    // set.
    if (Extensions::HasFlag((*this)(n.X, n.Y), CellState::Visited)) continue;
    (*this)(top.cell.X, top.cell.Y) -= candidate.Wall;
    (*this)(n.X, n.Y) -= Extensions::OppositeWall(candidate.Wall);
    enter(n);  // may move the stack: `top` is not used after this
  }
}

void Maze::Display() const {
  for (int y = 0; y < _height; ++y) {
    std::string edge, body;
    for (int x = 0; x < _width; ++x) {
      const CellState c = (*this)(x, y);
      edge += Extensions::HasFlag(c, CellState::Top) ? "+--" : "+  ";
      body += Extensions::HasFlag(c, CellState::Left) ? "|  " : "   ";
    }
    engine::Log::Info(edge + "+");
    engine::Log::Info(body + "|");
    engine::Log::Info(body + "|");
  }
}

}  // namespace cloudhop::MazeGeneration
