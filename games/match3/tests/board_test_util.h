#pragma once
// Boards written as text for the match-3 rules tests. A cell is a colour
// letter (R G B Y) and an item mark: '.' plain, '-' Horizontal, '|' Vertical,
// '#' Box, '*' Ultimate; cells are separated by spaces, one string per row.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "games/match3/match3_board.h"

namespace cloudhop::match3::testing {

inline BlockType ColourOf(char c) {
  switch (c) {
    case 'R':
      return BlockType::Red;
    case 'G':
      return BlockType::Green;
    case 'B':
      return BlockType::Blue;
    default:
      return BlockType::Yellow;
  }
}

inline ItemType ItemOf(char c) {
  switch (c) {
    case '-':
      return ItemType::Horizontal;
    case '|':
      return ItemType::Vertical;
    case '#':
      return ItemType::Box;
    case '*':
      return ItemType::Ultimate;
    default:
      return ItemType::None;
  }
}

inline std::vector<std::string> Cells(const std::string& row) {
  std::istringstream in(row);
  std::vector<std::string> out;
  for (std::string cell; in >> cell;) out.push_back(cell);
  return out;
}

inline std::string At(Index i) { return "(" + std::to_string(i.row) + "," + std::to_string(i.column) + ")"; }

// A started board of rows x columns cells of 100 units, settled and then
// painted with the text. The board's own frame steps are 1/60 s.
struct TextBoard {
  engine::RandomSource rng;
  std::unique_ptr<MatchBoard> board;

  explicit TextBoard(const std::vector<std::string>& rows, BoardSettings settings = {}, uint64_t seed = 7) : rng(seed) {
    const int n = int(rows.size()), columns = int(Cells(rows[0]).size());
    settings._startRowSize = settings._maxRowSize = n;
    board = std::make_unique<MatchBoard>(settings, rng);
    board->LoadGame(false, 120.0f * float(columns), 100.0f * float(n));
    EXPECT_EQ(board->columnSize(), columns) << "the frame gives the text's columns";
    board->ResetGame();
    Run(1.05f);
    Paint(rows);
  }

  void Paint(const std::vector<std::string>& rows) {
    for (int r = 0; r < int(rows.size()); ++r) {
      const std::vector<std::string> cells = Cells(rows[size_t(r)]);
      for (int c = 0; c < int(cells.size()); ++c) {
        Block* b = board->At(r, c);
        b->SetType(ColourOf(cells[size_t(c)][0]));
        b->SetItem(ItemOf(cells[size_t(c)].size() > 1 ? cells[size_t(c)][1] : '.'));
        b->SetAfterDestroyItem(ItemType::None);
      }
    }
  }

  void Run(float seconds, float dt = 1.0f / 60) {
    for (float t = 0; t < seconds; t += dt) board->Step(dt);
  }

  // A finger drags the block at `from` one cell toward 'U', 'D', 'L' or 'R',
  // far enough for the swap to start before it is lifted.
  void Drag(Index from, char toward) {
    const engine::Vec2 start{500, 500};
    const engine::Vec2 delta = toward == 'U'   ? engine::Vec2{0, 120}
                               : toward == 'D' ? engine::Vec2{0, -120}
                               : toward == 'L' ? engine::Vec2{-120, 0}
                                               : engine::Vec2{120, 0};
    board->OnBeginDrag(board->At(from), start);
    board->OnDrag(start + delta);
    board->OnEndDrag();
  }

  bool HasLine() const {
    for (int r = 0; r < board->currentRowSize(); ++r)
      for (int c = 0; c < board->columnSize(); ++c)
        if (board->GetMatchType(r, c) != MatchType::None) return true;
    return false;
  }
};

}  // namespace cloudhop::match3::testing
