// The match-3 rules on small boards written as text.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "games/match3/match3_board.h"
#include "games/match3/tests/board_test_util.h"

namespace cloudhop::match3 {
namespace {

using testing::At;
using testing::TextBoard;
using Kind = BoardEvent::Kind;

// ---------------------------------------------------------------- layout and pictures

TEST(Match3Layout, ColumnsBlockSizeAndGapFollowTheFrame) {
  struct Case {
    float parent, height;
    int rows;
    float width;
    int columns, block, gap;
    engine::Vec2 firstCell;
  };
  // Second row traced: five sixths of 1080 is 900; 900 / 1000 * 12 = 10.8 gives 10 columns; 1000 /
  // 12 gives blocks of 83; the 70 units left over make 9 gaps of 7. Half a block is 41, so the
  // first cell lies at -450 + 41 = -409 and 1000 - 41 = 959.
  const Case cases[] = {
      {720, 400, 8, 600, 12, 50, 0, {-275, 375}},     // the reference board
      {1080, 1000, 12, 900, 10, 83, 7, {-409, 959}},  // leftover width shared out as whole gaps
      {720, 600, 12, 600, 12, 50, 0, {-275, 575}},   {240, 1000, 10, 200, 2, 100, 0, {-50, 950}},
      {120, 1000, 10, 100, 1, 100, 0, {0, 950}},  // one column: no gap to share
  };
  for (const Case& c : cases) {
    const Layout l = Layout::Compute(c.parent, c.height, c.rows, 0);
    const std::string label = "parent " + std::to_string(c.parent) + ", " + std::to_string(c.rows) + " rows";
    EXPECT_FLOAT_EQ(l.width, c.width) << label;
    EXPECT_EQ(l.columnSize, c.columns) << label;
    EXPECT_EQ(l.blockSize, c.block) << label;
    EXPECT_EQ(l.blockSpacing.x, float(c.gap)) << label;
    EXPECT_EQ(l.IndexToPosition(0, 0), c.firstCell) << label;
    EXPECT_EQ(l.blockBeta, engine::Vec2(float(c.gap + c.block), float(c.block))) << label;
  }
}

TEST(Match3Layout, CellsStepByBlockAndGapAndLineMiddlesAreNotRounded) {
  const Layout l = Layout::Compute(1080, 1000, 12, 4);  // blocks 83, column gap 7, row gap 4
  // Columns are 83 + 7 = 90 apart and rows 83 + 4 = 87, so column 3 adds 270 and row 2 takes off
  // 174; 41 is half of 83 in integer division.
  EXPECT_EQ(l.IndexToPosition(2, 3), engine::Vec2(-450 + 41 + 270, 1000 - 41 - 174));
  // Row -1 gives y = 1046, beyond the top edge at 1000; the refill drops blocks in from there.
  EXPECT_EQ(l.IndexToPosition(-1, 0), engine::Vec2(-409, 1000 - (41 - 87)));  // above the board
  EXPECT_FLOAT_EQ(l.IndexColumnToPosition(3).x, -450 + 41 + 270);
  EXPECT_FLOAT_EQ(l.IndexColumnToPosition(3).y, 500);
  EXPECT_FLOAT_EQ(l.IndexRowToPosition(2).y, 1000 - 41 - 174);
  EXPECT_FLOAT_EQ(l.IndexRowToPosition(2).x, 0);
}

TEST(Match3Blocks, PictureFollowsColourAndItem) {
  struct Case {
    BlockType type;
    ItemType item;
    int sprite;
  };
  // Blue Vertical is 1 + 4 * 2 + 2 = 11. The two Ultimate rows differ in colour and share picture
  // 0, since the item is tested before the colour counts.
  const Case cases[] = {
      {BlockType::Red, ItemType::None, 1},         {BlockType::Red, ItemType::Box, 4},
      {BlockType::Green, ItemType::Horizontal, 6}, {BlockType::Blue, ItemType::Vertical, 11},
      {BlockType::Yellow, ItemType::Box, 16},      {BlockType::Yellow, ItemType::Ultimate, 0},
      {BlockType::Green, ItemType::Ultimate, 0},
  };
  for (const Case& c : cases) {
    Block b;
    b.SetType(c.type);
    b.SetItem(c.item);
    EXPECT_EQ(b.sprite(), c.sprite) << "colour " << int(c.type) << " item " << int(c.item);
  }
  // And every index names the picture of that colour and item.
  const char* colours[] = {"red", "green", "blue", "yellow"};
  const char* marks[] = {"", "_horizontal", "_vertical", "_box"};
  for (int t = 0; t < 4; ++t)
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(std::string(kBlockSprites[size_t(SpriteIndex(BlockType(t), ItemType(i)))]),
                std::string("match3/block_") + colours[t] + marks[i]);
  EXPECT_EQ(std::string(kBlockSprites[0]), "match3/block_ultimate");
}

// ---------------------------------------------------------------- runs and shapes

// A plain two-colour chequer with nothing to match; cases paint R and Y over it.
std::vector<std::string> Chequer(std::vector<std::string> overrides) {
  // Takes at most six rows of at most six cells, as the drawing is copied over the base by
  // position. An empty string leaves its row as it is, a short row leaves the cells to its right,
  // and __ leaves a single cell.
  std::vector<std::string> rows;
  for (int r = 0; r < 6; ++r) {
    std::string row;
    // Neighbours in a row or column differ in r + c by one, so they never share a colour and the
    // base holds no line.
    for (int c = 0; c < 6; ++c) row += (r + c) % 2 ? "B. " : "G. ";
    rows.push_back(row);
  }
  for (size_t r = 0; r < overrides.size(); ++r) {
    const std::vector<std::string> cells = testing::Cells(overrides[r]);
    std::vector<std::string> base = testing::Cells(rows[r]);
    for (size_t c = 0; c < cells.size(); ++c)
      if (cells[c] != "__") base[c] = cells[c];
    std::string row;
    for (const std::string& cell : base) row += cell + " ";
    rows[r] = row;
  }
  return rows;
}

TEST(Match3Matching, ShapeAtACell) {
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    Index cell;
    MatchType shape;
  };
  // The mark after the colour letter is the item: - Horizontal, | Vertical, # Box, * Ultimate, a
  // dot for none. The cell asked about may be the end, the middle or the crossing of a line. A run
  // of five outranks a crossing: five crossed by three is Match5, four crossed by four MatchBoth.
  const Case cases[] = {
      {"line of three across", {"R. R. R. B. G. B."}, {0, 1}, MatchType::Match3Horizontal},
      {"line of three down", {"R.", "R.", "R.", "G.", "B.", "G."}, {2, 0}, MatchType::Match3Vertical},
      {"four across", {"R. R. R. R. G. B."}, {0, 3}, MatchType::Match4Horizontal},
      {"four down", {"R.", "R.", "R.", "R."}, {0, 0}, MatchType::Match4Vertical},
      {"six across is a five", {"R. R. R. R. R. R."}, {0, 2}, MatchType::Match5},
      {"L of three and three", {"R. R. R.", "R.", "R."}, {0, 0}, MatchType::MatchBoth},
      {"cross of four and four", {"__ R.", "R. R. R. R.", "__ R.", "__ R."}, {1, 1}, MatchType::MatchBoth},
      {"five crossed by three", {"__ __ R.", "R. R. R. R. R.", "__ __ R."}, {1, 2}, MatchType::Match5},
      {"items count for their colour", {"R- R| R#"}, {0, 0}, MatchType::Match3Horizontal},
      {"the Ultimate item ends a run", {"R. R. R* R. R. G."}, {0, 0}, MatchType::None},
      {"runs stop at it from both sides", {"R. R. R* R. R. G."}, {0, 4}, MatchType::None},
      {"the cell's own Ultimate is not looked at", {"R. R* R. G. B. G."}, {0, 1}, MatchType::Match3Horizontal},
      {"a cell off every line", {"R. R. R."}, {1, 1}, MatchType::None},
  };
  for (const Case& c : cases) {
    TextBoard t(Chequer(c.rows));
    EXPECT_EQ(t.board->GetMatchType(c.cell.row, c.cell.column), c.shape) << c.what;
  }
}

TEST(Match3Matching, TheUltimateItemIsNeverCollected) {
  TextBoard t(Chequer({"R. R. R. R* B. G."}));
  // isMatch leaves what it found in matchList, so it has to run before the list is read.
  ASSERT_TRUE(t.board->isMatch(t.board->At(0, 0)));
  std::vector<Index> found;
  for (Block* b : t.board->matchList()) found.push_back(b->index());
  EXPECT_EQ(found, (std::vector<Index>{{0, 0}, {0, 1}, {0, 2}})) << "the search passes the item but leaves it";
}

TEST(Match3Matching, AnEmptyBlockIsAHoleUntilTheRefill) {
  // Its colour stays until the refill recolours it; no line runs through it.
  TextBoard t(Chequer({"R. R. R. R. R. B."}));
  MatchBoard& b = *t.board;
  // Takes the middle out of a run of five. What is left is a pair on either side, one short of
  // minimumMatch, so both ends report no shape although all five blocks are still red.
  b.At(0, 2)->SetState(Block::State::Empty);
  EXPECT_EQ(b.GetMatchType(0, 0), MatchType::None);
  EXPECT_EQ(b.GetMatchType(0, 4), MatchType::None);
  b.SetMatchList(b.At(0, 1));
  EXPECT_TRUE(b.matchList().empty());
}

// ---------------------------------------------------------------- what a move clears

using Mask = std::vector<std::string>;  // 'x': the cell started a destruction

// What Play saw of one move. swapEnd begins at -2, which is no ItemCombineType number, so a swap
// that never ended cannot pass for an expected combination.
struct Outcome {
  Mask cleared;
  std::vector<BoardEvent> events;
  int swapEnd = -2;
};

// Drags, then records every destruction until the swap is resolved and no
// sequence holds the board (the refill after that starts cascades, not this).
Outcome Play(TextBoard& t, Index from, char toward) {
  // Drops events queued while the board was set up; they would otherwise count as part of the
  // move.
  t.board->TakeEvents();
  t.Drag(from, toward);
  Outcome o;
  o.cleared.assign(size_t(t.board->currentRowSize()), std::string(size_t(t.board->columnSize()), '.'));
  bool ended = false;
  // The cap is 3600 steps, one minute of board time, so a swap that never resolves ends in a
  // failed check instead of a hang. SwapEnd alone does not stop the loop, because item sequences
  // may still hold the board.
  for (int frame = 0; frame < 60 * 60 && !(ended && t.board->containerStopCount() == 0); ++frame) {
    t.board->Step(1.0f / 60);
    for (const BoardEvent& e : t.board->TakeEvents()) {
      // The count is read after the whole step, so it holds for the entire batch. Once it is zero
      // with the swap ended, the rest of the batch is left out, which keeps a cascade's
      // destructions off the mask.
      if (ended && t.board->containerStopCount() == 0) break;
      o.events.push_back(e);
      if (e.kind == Kind::SwapEnd) ended = true, o.swapEnd = e.value;
      if (e.kind == Kind::Destroy) o.cleared[size_t(e.at.row)][size_t(e.at.column)] = 'x';
    }
  }
  EXPECT_TRUE(ended) << "the swap was resolved";
  return o;
}

std::string Show(const Mask& m) {
  std::string s;
  for (const std::string& row : m) s += "\n  " + row;
  return s;
}

struct MoveCase {
  const char* what;
  std::vector<std::string> board;
  Index from;
  char toward;
  std::vector<Mask> cleared;  // any one of these (some items pick their direction at random)
  // A negative row switches the item checks of ExpectMove off. Otherwise the cell just goes into
  // the failure text, while the item is read from the dragged block.
  Index itemAt{-1, -1};
  ItemType item = ItemType::None;
  ItemType otherItem = ItemType::None;  // on the block the dragged one changed places with
};

Index Toward(Index from, char toward) {
  // Rows count downward, so U lowers the row. Anything but U, D or L means right. The result may
  // lie off the board, so a case has to drag toward an existing neighbour.
  switch (toward) {
    case 'U':
      return {from.row - 1, from.column};
    case 'D':
      return {from.row + 1, from.column};
    case 'L':
      return {from.row, from.column - 1};
    default:
      return {from.row, from.column + 1};
  }
}

// Plays one drawn move and compares what it cleared and left behind. A failed ASSERT leaves just
// this function, so the loop over the cases goes on with the next one.
void ExpectMove(const MoveCase& c, BoardSettings settings = {}) {
  TextBoard t(c.board, settings);
  ASSERT_FALSE(t.HasLine()) << c.what << ": the drawn board already holds a line";
  // Both pointers are fetched before the drag: the swap exchanges the blocks' cells, and a lookup
  // by cell afterwards would give the other block.
  Block* dragged = t.board->At(c.from);
  Block* other = t.board->At(Toward(c.from, c.toward));
  const Outcome o = Play(t, c.from, c.toward);
  EXPECT_TRUE(std::find(c.cleared.begin(), c.cleared.end(), o.cleared) != c.cleared.end())
      << c.what << ": cleared" << Show(o.cleared) << "\nexpected" << Show(c.cleared[0]);
  EXPECT_TRUE(t.board->matchList().empty()) << c.what << ": matchList is empty afterwards";
  if (c.itemAt.row >= 0) {
    t.Run(0.35f);  // the shrink ends 0.3 s after the swap; the item grows from there
    EXPECT_EQ(dragged->item(), c.item) << c.what << ": the item on the dragged block, made at " << At(c.itemAt);
    EXPECT_EQ(other->item(), c.otherItem) << c.what << ": the item on the other block";
    // A block without an item was cleared and may come back in another colour, so the colour is
    // compared just when an item stayed.
    if (c.item != ItemType::None) {
      EXPECT_EQ(dragged->type(), BlockType::Red) << c.what << ": it keeps its colour";
    }
  }
}

// In these drawings a Y sits where the dragged R will land. First case: the R at row 3, column 2
// moves up between R R and R, giving four across in row 2. A line across leaves a Vertical item, a
// line down a Horizontal one. The cell that keeps the item is marked too, because its block also
// starts a destruction.
const MoveCase kShapes[] = {
    {"four across leave a Vertical item on the dragged block",
     Chequer({"", "", "R. R. Y. R.", "__ __ R."}),
     {3, 2},
     'U',
     {{"......", "......", "xxxx..", "......", "......", "......"}},
     {2, 2},
     ItemType::Vertical},
    {"four down leave a Horizontal item",
     Chequer({"__ __ R.", "__ __ R.", "__ __ Y. R.", "__ __ R."}),
     {2, 3},
     'L',
     {{"..x...", "..x...", "..x...", "..x...", "......", "......"}},
     {2, 2},
     ItemType::Horizontal},
    {"a T of three and three leaves a Box on the crossing",
     Chequer({"", "__ __ R.", "__ R. Y. R.", "__ __ R.", "__ __ R."}),
     {1, 2},
     'D',
     {{"......", "......", ".xxx..", "..x...", "..x...", "......"}},
     {2, 2},
     ItemType::Box},
    {"an L of three and three leaves a Box",
     Chequer({"", "__ __ R.", "R. R. Y.", "__ __ R.", "__ __ R."}),
     {1, 2},
     'D',
     {{"......", "......", "xxx...", "..x...", "..x...", "......"}},
     {2, 2},
     ItemType::Box},
    {"five across leave the Ultimate item",
     Chequer({"", "", "R. R. Y. R. R.", "__ __ R."}),
     {3, 2},
     'U',
     {{"......", "......", "xxxxx.", "......", "......", "......"}},
     {2, 2},
     ItemType::Ultimate},
    {"a swap that makes a line for each block runs two searches, each giving its item",
     Chequer({"", "", "R. R. Y. R.", "Y. Y. R. Y."}),
     {3, 2},
     'U',
     {{"......", "......", "xxxx..", "xxxx..", "......", "......"}},
     {2, 2},
     ItemType::Vertical,
     ItemType::Vertical},
    {"three leave nothing",
     Chequer({"", "", "R. R. Y.", "__ __ R."}),
     {3, 2},
     'U',
     {{"......", "......", "xxx...", "......", "......", "......"}},
     {2, 2},
     ItemType::None},
};

TEST(Match3Items, EachShapeGivesItsItemToTheDraggedBlock) {
  for (const MoveCase& c : kShapes) ExpectMove(c);
}

TEST(Match3Items, WithoutItemsLongLinesLeaveNothing) {
  BoardSettings noItems;
  noItems.useItems = false;
  // Copied by value so the expected items can be blanked. The masks stay as drawn: switching items
  // off changes what is left behind, not what is cleared.
  for (MoveCase c : kShapes) {
    c.item = c.otherItem = ItemType::None;
    ExpectMove(c, noItems);
  }
}

TEST(Match3Items, FiringsAndCombinationsClearExactlyTheirBlocks) {
  const Mask none = {"......", "......", "......", "......", "......", "......"};
  // In the combination cases the two dots inside a cleared area are the swapped blocks, which
  // report no Destroy. Line and box areas centre on the dragged block's new cell: with two boxes R
  // moves to row 2, column 3, so rows 0 to 4 and columns 1 to 5 go. In the first case the line in
  // column 2 sets off R-, whose row reaches Y|, whose column 5 then goes as well.
  const MoveCase cases[] = {
      {"a Horizontal item in a line down fires its row, and a second item there its column",
       Chequer({"", "__ __ R.", "__ __ R- __ __ Y|", "__ __ Y. R."}),
       {3, 3},
       'L',
       {{".....x", "..x..x", "xxxxxx", "..x..x", ".....x", ".....x"}}},
      {"a new item on an item block fires the old one and stays",
       Chequer({"", "", "R. R. Y. R.", "__ __ R-"}),
       {3, 2},
       'U',
       {{"......", "......", "xxxxxx", "......", "......", "......"}},
       {2, 2},
       ItemType::Vertical},
      {"a plain block with a line item makes no line and swaps back",
       Chequer({"", "", "__ __ R- Y."}),
       {2, 2},
       'R',
       {none}},
      {"Horizontal with Vertical: the row and column of the dragged block's new cell",
       Chequer({"", "", "__ __ R- Y|"}),
       {2, 2},
       'R',
       {{"...x..", "...x..", "xx..xx", "...x..", "...x..", "...x.."}}},
      {"Box with a line item: three rows, then three columns",
       Chequer({"", "", "__ __ R# Y-"}),
       {2, 2},
       'R',
       {{"..xxx.", "xxxxxx", "xx..xx", "xxxxxx", "..xxx.", "..xxx."}}},
      {"Box with a line item at the corner: only the rows and columns inside",
       Chequer({"Y| R#"}),
       {0, 1},
       'L',
       {{"..xxxx", "xxxxxx", "xx....", "xx....", "xx....", "xx...."}}},
      {"two boxes: five by five",
       Chequer({"", "", "__ __ R# Y#"}),
       {2, 2},
       'R',
       {{".xxxxx", ".xxxxx", ".x..xx", ".xxxxx", ".xxxxx", "......"}}},
      {"two boxes at the corner: clipped",
       Chequer({"Y# R#"}),
       {0, 1},
       'L',
       {{"..x...", "xxx...", "xxx...", "......", "......", "......"}}},
      {"the Ultimate item with a plain block: every block of that colour",
       Chequer({"Y.", "", "__ __ R* Y.", "", "__ __ __ __ __ Y.", "__ Y."}),
       {2, 2},
       'R',
       {{"x.....", "......", "......", "......", ".....x", ".x...."}}},
      {"the Ultimate item with a Box: every plain block of the colour fires a box",
       Chequer({"", "", "__ __ R* Y#", "", "__ __ __ __ Y."}),
       {2, 2},
       'R',
       {{"......", "......", "......", "...xxx", "...xxx", "...xxx"}}},
      {"the Ultimate item with a line item: every plain block of the colour fires a line",
       Chequer({"", "", "__ __ R* Y-", "", "__ __ __ __ Y."}),
       {2, 2},
       'R',
       {{"......", "......", "......", "......", "xxxxxx", "......"},
        {"....x.", "....x.", "....x.", "....x.", "....x.", "....x."}}},
      {"two Ultimate items: the whole board",
       Chequer({"", "", "__ __ R* Y*"}),
       {2, 2},
       'R',
       {{"xxxxxx", "xxxxxx", "xx..xx", "xxxxxx", "xxxxxx", "xxxxxx"}}},
  };
  for (const MoveCase& c : cases) ExpectMove(c);
}

TEST(Match3Items, CombinationsSoundAndShowTheirEffects) {
  struct Case {
    const char* what;
    std::vector<std::string> board;
    std::vector<Kind> effects;  // in order, sounds left out
    ItemCombineType kind;
  };
  const Case cases[] = {
      {"Both", Chequer({"", "", "__ __ R- Y|"}), {Kind::EffectHorizontal, Kind::EffectVertical}, ItemCombineType::Both},
      {"BoxAndBoth",
       Chequer({"", "", "__ __ R# Y-"}),
       {Kind::EffectHorizontal3, Kind::EffectVertical3},
       ItemCombineType::BoxAndBoth},
      {"BoxAndBox", Chequer({"", "", "__ __ R# Y#"}), {Kind::EffectBoxAndBox}, ItemCombineType::BoxAndBox},
      {"Ultimate",
       Chequer({"Y.", "", "__ __ R* Y."}),
       {Kind::EffectUltimate, Kind::EffectUltimateLine, Kind::EffectUltimateLine},
       ItemCombineType::Ultimate},  // the swapped yellow block gets its line too, though it is not destroyed,
  };
  for (const Case& c : cases) {
    TextBoard t(c.board);
    const Outcome o = Play(t, {2, 2}, 'R');
    std::vector<Kind> effects;
    // Takes a range of the enum, so an effect kind is seen here just when it is declared between
    // these two.
    for (const BoardEvent& e : o.events)
      if (e.kind >= Kind::EffectHorizontal && e.kind <= Kind::EffectUltimateLine) effects.push_back(e.kind);
    EXPECT_EQ(effects, c.effects) << c.what;
    // SwapEnd carries the combination as a number, so the same run also shows which kind the board
    // decided on.
    EXPECT_EQ(o.swapEnd, int(c.kind)) << c.what;
  }
}

// ---------------------------------------------------------------- counters and score

TEST(Match3Counters, CountEveryBlockHandedToTheListWhateverItsState) {
  // One block of each colour, so each counter tells about a single block and its state.
  TextBoard t(Chequer({"R. G. B. Y."}));
  MatchBoard& b = *t.board;
  b.At(0, 1)->SetState(Block::State::Empty);
  b.At(0, 2)->SetState(Block::State::Action);
  std::vector<Block*> list = {b.At(0, 0), b.At(0, 1), b.At(0, 2), b.At(0, 3)};
  b.TakeEvents();
  b.DestroyBlockList(list);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(b.tally().destroyedRed, 1);
  EXPECT_EQ(b.tally().destroyedGreen, 1) << "an Empty block is counted";
  EXPECT_EQ(b.tally().destroyedBlue, 1) << "a block already in Action is counted";
  EXPECT_EQ(b.tally().destroyedYellow, 1);
  std::vector<Index> destroyed;
  for (const BoardEvent& e : b.TakeEvents())
    if (e.kind == Kind::Destroy) destroyed.push_back(e.at);
  EXPECT_EQ(destroyed, (std::vector<Index>{{0, 0}, {0, 3}})) << "only Idle blocks start a destruction";
}

TEST(Match3Counters, FiringsCountTheirLinesAndUltimateSequencesDoNot) {
  struct Case {
    const char* what;
    std::vector<std::string> board;
    Index from;
    char toward;
    int red, green, blue, yellow;
  };
  // First case by colour: red 3 + 1, green 2 + 3, blue 2 + 2, yellow 1 + 1. That is 15 counted for
  // 13 cells, since R- counts with the line and with its row, and Y| with that row and with its
  // column. The Ultimate case clears yellow blocks and still counts none.
  const Case cases[] = {
      // Line (3 red) + row 2 (G B R- B G Y|) + column 5 (B G Y| G B G), the item blocks again with their lines.
      {"a line with a Horizontal item that fires a Vertical one",
       Chequer({"", "__ __ R.", "__ __ R- __ __ Y|", "__ __ Y. R."}),
       {3, 3},
       'L',
       4,
       5,
       4,
       2},
      {"the Ultimate item with plain yellow blocks",
       Chequer({"Y.", "", "__ __ R* Y.", "", "__ __ __ __ __ Y."}),
       {2, 2},
       'R',
       0,
       0,
       0,
       0},
  };
  for (const Case& c : cases) {
    TextBoard t(c.board);
    // Play stops before the refill, so no cascade adds to the tally.
    Play(t, c.from, c.toward);
    const Tally& n = t.board->tally();
    EXPECT_EQ(n.destroyedRed, c.red) << c.what;
    EXPECT_EQ(n.destroyedGreen, c.green) << c.what;
    EXPECT_EQ(n.destroyedBlue, c.blue) << c.what;
    EXPECT_EQ(n.destroyedYellow, c.yellow) << c.what;
  }
}

TEST(Match3Score, PointsGrowATenthPerComboStepRoundedHalfToEven) {
  struct Case {
    int base, combo, points;
  };
  // Points are base * (1 + 0.1 * (combo - 1)): 120 at combo 6 gives 120 * 1.5 = 180, and combo 0
  // gives the factor 0.9, so 500 becomes 450.
  const Case cases[] = {
      {100, 1, 100}, {100, 2, 110}, {110, 3, 132},
      {120, 6, 180}, {500, 0, 450}, {105, 2, 116},  // 115.5 rounds up to even
      {115, 2, 126},                                // 126.5 rounds down to even
  };
  for (const Case& c : cases) {
    TextBoard t(Chequer({}));
    t.board->SetCombo(c.combo);
    t.board->AddScore(c.base);
    EXPECT_EQ(t.board->tally().curScore, c.points) << c.base << " points at combo " << c.combo;
  }
}

TEST(Match3Score, ACascadeScoresWithTheCurrentComboAndDoesNotAdvanceIt) {
  // Clearing R R R in row 3 drops the yellow pair in column 0 onto the yellow below it.
  TextBoard t({"G. B. G. B. G. B.", "Y. G. B. G. B. G.", "Y. B. G. B. G. B.", "R. R. Y. R. B. G.", "Y. B. G. B. G. B.",
               "B. G. B. G. B. G."});
  MatchBoard& b = *t.board;
  // The swap raises this to 3, so a block is worth 100 * 1.2 = 120. At combo 1 the factor would be
  // 1 and the score could not show whether it is applied.
  b.SetCombo(2);
  // The R moves left to complete R R R in row 3. Play returns before the refill, so the score read
  // next holds those three blocks alone.
  const Outcome o = Play(t, {3, 3}, 'L');
  EXPECT_EQ(b.combo(), 3) << "the swap advances the combo";
  EXPECT_EQ(b.tally().curScore, 3 * 120) << "three blocks at 1.2 times 100";
  // A set for the cells and a counter for the events, since a cell can be cleared again in a later
  // round of the cascade.
  std::set<std::pair<int, int>> cascade;
  int destroyed = 0;
  bool comboChanged = false;
  for (int frame = 0; frame < 240 && !b.Settled(); ++frame) {
    b.Step(1.0f / 60);
    for (const BoardEvent& e : b.TakeEvents()) {
      if (e.kind == Kind::Destroy) cascade.insert({e.at.row, e.at.column}), ++destroyed;
      comboChanged = comboChanged || e.kind == Kind::Combo;
    }
  }
  // The yellows from rows 1 and 2 fall to rows 2 and 3 and meet the one that stayed in row 4.
  for (int r : {2, 3, 4}) EXPECT_TRUE(cascade.count({r, 0})) << "the fallen yellow line at row " << r;
  EXPECT_EQ(b.combo(), 3) << "cascades keep the combo";
  EXPECT_FALSE(comboChanged);
  const int cascadePoints = b.tally().curScore - 360;
  // New blocks may form more lines, so the exact total is not known beforehand: it is at least
  // three blocks at 120, and has to agree with the number of Destroy events.
  EXPECT_GE(cascadePoints, 360);
  EXPECT_EQ(cascadePoints % 120, 0) << "every cascade block scores 1.2 times 100";
  EXPECT_EQ(cascadePoints / 120, destroyed);
}

TEST(Match3Score, TheComboEndsAfterItsQuietTimeOfSettledBoard) {
  TextBoard t(Chequer({"", "", "R. R. Y.", "__ __ R."}));
  MatchBoard& b = *t.board;
  Play(t, {3, 2}, 'U');
  // The quiet time is that of a settled board, so the falls and any cascades have to be over
  // before it is measured.
  for (int frame = 0; frame < 600 && !b.Settled(); ++frame) b.Step(1.0f / 60);
  ASSERT_TRUE(b.isMatchDone());
  b.TakeEvents();
  // This and the 0.2 s below bracket the five seconds: 4.9 is inside, 5.1 is past.
  t.Run(4.9f);
  EXPECT_EQ(b.combo(), 1) << "still within five seconds";
  t.Run(0.2f);
  EXPECT_EQ(b.combo(), 0);
  const std::vector<BoardEvent> events = b.TakeEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, Kind::Combo);
  EXPECT_EQ(events[0].value, 0) << "the banner fades";
}

// ---------------------------------------------------------------- drag

TEST(Match3Drag, TheLongerSideChoosesAndTiesGoVertical) {
  struct Case {
    const char* what;
    Index from;
    engine::Vec2 delta;  // screen pixels, y up
    float scale;
    Index chosen;  // (-1, -1): none
  };
  // Sides of 60 px are long enough to choose and 44 px is not; at scale 2 a 30 px drag counts as
  // 60. After scaling, each case stays well short of 104, where the next test finds the swap not
  // yet begun, so the choice can still be read.
  const Case cases[] = {
      {"diagonal up-right picks the block above", {2, 2}, {60, 60}, 1, {1, 2}},
      {"diagonal down-right picks the block below", {2, 2}, {60, -60}, 1, {3, 2}},
      {"diagonal up-left picks the block above", {2, 2}, {-60, 60}, 1, {1, 2}},
      {"a strictly longer side wins", {2, 2}, {61, 60}, 1, {2, 3}},
      {"a strictly longer side wins to the left", {2, 2}, {-61, -60}, 1, {2, 1}},
      {"at the top edge the diagonal goes sideways", {0, 2}, {60, 60}, 1, {0, 3}},
      {"shorter than the threshold chooses nothing", {2, 2}, {44, 0}, 1, {-1, -1}},
      {"the threshold is on a screen scaled to 1080 px", {2, 2}, {30, 0}, 2, {2, 3}},
      {"toward the left edge chooses nothing", {2, 0}, {-60, 0}, 1, {-1, -1}},
  };
  for (const Case& c : cases) {
    TextBoard t(Chequer({}));
    MatchBoard& b = *t.board;
    b.SetScreenScaleFactor(c.scale);
    b.OnBeginDrag(b.At(c.from), {300, 300});
    b.OnDrag(engine::Vec2{300, 300} + c.delta);
    EXPECT_EQ(b.secondBlock(), c.chosen.row < 0 ? nullptr : b.At(c.chosen)) << c.what;
  }
}

TEST(Match3Drag, APastTheLongThresholdSwapsBeforeTheFingerLifts) {
  TextBoard t(Chequer({}));
  MatchBoard& b = *t.board;
  Block* a = b.At(2, 2);
  b.OnBeginDrag(a, {0, 0});
  // 104 and 106 stand on either side of the threshold. No lift of the finger is sent, so the
  // movement alone starts the swap.
  b.OnDrag({0, 104});
  EXPECT_EQ(a->state(), Block::State::Idle) << "not yet";
  b.OnDrag({0, 106});
  EXPECT_EQ(a->state(), Block::State::Action) << "the swap has started";
  // The board lets go of the dragged block when the swap begins, although the finger is still
  // down.
  EXPECT_EQ(b.firstBlock(), nullptr);
}

TEST(Match3Drag, NothingStartsFromABusyBlockOrWhileAnotherSwapRuns) {
  TextBoard t(Chequer({"", "", "", "", "__ __ __ __ R. Y."}));
  MatchBoard& b = *t.board;
  b.At(2, 2)->SetState(Block::State::Action);
  b.OnBeginDrag(b.At(2, 2), {0, 0});
  EXPECT_EQ(b.firstBlock(), nullptr) << "a block in Action is not taken";
  b.At(2, 2)->SetState(Block::State::Idle);
  // R and Y change places without making a line, so they go there and back in swapDuration each, 2
  // * 0.2 s. The second drag comes at 0.05 s, well within that.
  t.Drag({4, 4}, 'R');  // swaps back after 0.4 s
  t.Run(0.05f);
  t.Drag({0, 0}, 'R');
  t.Run(0.5f);
  EXPECT_EQ(b.At(0, 0)->type(), BlockType::Green) << "a drag ending while blocks move is dropped";
}

// ---------------------------------------------------------------- refill

TEST(Match3Refill, DestroyedBlocksComeBackFromAboveAndEveryoneFallsAsFarAsTheHole) {
  TextBoard t(Chequer({"", "", "R. R. Y.", "__ __ R."}));
  MatchBoard& b = *t.board;
  const Layout& l = b.layout();
  // The pointers follow the blocks themselves; after the refill these cells hold other blocks.
  Block* above0 = b.At(0, 1);
  Block* above1 = b.At(1, 1);
  Block* hole = b.At(2, 1);
  Block* below = b.At(3, 1);
  Play(t, {3, 2}, 'U');
  // Steps until the block in the top cell is falling, for a second at most. Stopping at that first
  // moment matters, since the checks below read a state that lasts just for the fall.
  for (int frame = 0; frame < 60 && b.At(0, 1)->state() != Block::State::Move; ++frame) b.Step(1.0f / 60);
  struct Expect {
    const char* who;
    Block* block;
    Index cell;
    engine::Vec2 from;
  };
  // Column 1 loses the block in row 2. It is used again in row 0 and comes from row -1; rows 0 and
  // 1 move to 1 and 2; row 3 stays, with equal start and end positions.
  const Expect expected[] = {
      {"the destroyed block, recoloured, drops in from above the board", hole, {0, 1}, l.IndexToPosition(-1, 1)},
      {"the block above the hole falls one row", above0, {1, 1}, l.IndexToPosition(0, 1)},
      {"and the one above it", above1, {2, 1}, l.IndexToPosition(1, 1)},
      {"a block below the hole falls nowhere, but falls", below, {3, 1}, l.IndexToPosition(3, 1)},
  };
  for (const Expect& e : expected) {
    EXPECT_EQ(b.At(e.cell), e.block) << e.who;
    EXPECT_EQ(e.block->index(), e.cell) << e.who;
    EXPECT_EQ(e.block->state(), Block::State::Move) << e.who;
    EXPECT_EQ(e.block->position.from, e.from) << e.who;
    EXPECT_EQ(e.block->position.to, l.IndexToPosition(e.cell)) << e.who;
    EXPECT_FLOAT_EQ(e.block->position.duration, Constants::moveDuration) << e.who;
    EXPECT_EQ(e.block->position.ease, Ease::OutBounce) << e.who;
  }
  // The cleared line spans columns 0 to 2, so on six rows this is 3 * 6 = 18 moves.
  EXPECT_EQ(b.moveCount(), 3 * b.currentRowSize()) << "every block of the three columns falls";
}

// ---------------------------------------------------------------- fills and reshuffle

bool MovePossibleAndNoLine(const TextBoard& t) { return !t.HasLine() && t.board->checkMatchPossible(); }

TEST(Match3Fill, AfterAResetNoLineAndAMove) {
  struct Case {
    float parent, height;
    int level;
  };
  for (Case c : {Case{720, 400, 0}, Case{720, 600, 4}, Case{1080, 1000, 7}}) {
    // The fill is random, so one good board proves little. The seed in the failure text is enough
    // to build the same board again.
    for (uint64_t seed = 1; seed <= 25; ++seed) {
      engine::RandomSource rng(seed);
      MatchBoard b({}, rng);
      b.lvlnum = c.level;
      b.LoadGame(true, c.parent, c.height);
      // 15 steps are 0.25 s, just past the reset at 0.2 s.
      for (int i = 0; i < 15; ++i) b.Step(1.0f / 60);
      ASSERT_TRUE(b.GameStarted()) << "reset 0.2 s after the first load";
      bool line = false;
      for (int r = 0; r < b.currentRowSize(); ++r)
        for (int col = 0; col < b.columnSize(); ++col) line = line || b.GetMatchType(r, col) != MatchType::None;
      EXPECT_FALSE(line) << "seed " << seed << " level " << c.level;
      EXPECT_TRUE(b.checkMatchPossible()) << "seed " << seed << " level " << c.level;
    }
  }
}

TEST(Match3Fill, TheFirstBoardOfALevelHasEveryColour) {
  int count[kColourCount] = {};
  int cells = 0;
  for (uint64_t seed = 1; seed <= 10; ++seed) {
    engine::RandomSource rng(seed);
    MatchBoard b({}, rng);
    b.LoadGame(true, 720, 400);
    for (int i = 0; i < 15; ++i) b.Step(1.0f / 60);
    for (int r = 0; r < b.currentRowSize(); ++r)
      for (int c = 0; c < b.columnSize(); ++c) ++count[int(b.At(r, c)->type())], ++cells;
  }
  // An even share would be a quarter of the cells. Asking for more than a sixth, summed over ten
  // boards, leaves room for chance and still fails if a colour is missing.
  for (int t = 0; t < kColourCount; ++t) EXPECT_GT(count[t], cells / 6) << "colour " << t << " of " << cells;
}

TEST(Match3Fill, FinishesWhenTheOldColoursRuleOutEveryColour) {
  // Every third row red over two green rows: at most cells the pair to the right
  // is red and the pair below green, so two new colours above and to the left
  // can leave no colour free.
  std::vector<std::string> rows;
  for (int r = 0; r < 12; ++r) rows.push_back(r % 3 == 0 ? "R. R. R. R. R. R. R. R." : "G. G. G. G. G. G. G. G.");
  // A fill that went on looking for a free colour would hang here instead of failing.
  for (uint64_t seed = 1; seed <= 30; ++seed) {
    TextBoard t(Chequer({}), {}, seed);
    BoardSettings s;
    s._startRowSize = s._maxRowSize = 12;
    // Replaces the six-row board with a larger one that draws from the same seeded source.
    t.board = std::make_unique<MatchBoard>(s, t.rng);
    t.board->LoadGame(false, 960, 1200);
    // 960 * 5 / 6 = 800, and 800 / 1200 * 12 = 8 columns, as wide as the painted rows.
    ASSERT_EQ(t.board->columnSize(), 8);
    t.Paint(rows);
    // The reset has to run on the painted colours, because the ones still on the board limit what
    // the fill may choose; so Paint comes after LoadGame and before this.
    t.board->ResetGame();
    EXPECT_TRUE(MovePossibleAndNoLine(t)) << "seed " << seed;
  }
}

TEST(Match3Fill, AReshuffleLeavesNoLineAMoveAndTheItems) {
  // Colour (column + 2 row) mod 4: no line and no move anywhere.
  const std::vector<std::string> stuck = {"R. G. B. Y. R. G.", "B. Y. R- G. B. Y.", "R. G. B. Y. R. G.",
                                          "B. Y. R. G. B. Y.", "R. G. B. Y. R. G.", "B. Y. R. G. B| Y."};
  for (uint64_t seed = 1; seed <= 10; ++seed) {
    TextBoard t(stuck, {}, seed);
    // Equal colours stand four apart in a row and two apart in a column, and diagonal neighbours
    // differ, so no swap can bring a third one into line.
    ASSERT_FALSE(t.board->checkMatchPossible()) << "the drawn board has no move";
    t.board->ResetAllBlockCannotMatch();
    EXPECT_EQ(t.board->mState(), MatchBoard::State::Stop);
    t.Run(1.0f);
    EXPECT_FALSE(t.board->CheckDragAble()) << "the blocks are still growing in";
    // Makes 2.05 s in all, by which time the blocks have grown in and the board takes drags again.
    t.Run(1.05f);
    EXPECT_TRUE(t.board->Settled()) << "seed " << seed;
    EXPECT_EQ(t.board->mState(), MatchBoard::State::On);
    EXPECT_TRUE(MovePossibleAndNoLine(t)) << "seed " << seed;
    EXPECT_EQ(t.board->At(1, 2)->item(), ItemType::Horizontal) << "items stay";
    EXPECT_EQ(t.board->At(5, 4)->item(), ItemType::Vertical) << "items stay";
  }
}

// ---------------------------------------------------------------- block sets

TEST(Match3BlockSets, QueriesListTheirCellsInOrderClippedAtTheEdges) {
  // Row 5 holds the only reds, at columns 0 and 4, for the Ultimate query at the end.
  TextBoard t(Chequer({"", "", "", "", "", "R. G. B. Y. R. G."}));
  MatchBoard& b = *t.board;
  auto cells = [](const std::vector<Block*>& blocks) {
    std::vector<Index> out;
    for (const Block* x : blocks) out.push_back(x->index());
    return out;
  };
  using V = std::vector<Index>;
  EXPECT_EQ(cells(b.GetBlocksHorizontal(b.At(1, 4))), (V{{1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}}));
  EXPECT_EQ(cells(b.GetBlocksVertical(b.At(1, 4))), (V{{0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4}, {5, 4}}));
  // The second argument is the number of lines, centred on the block: row -1 is cut off, and rows
  // 0 and 1 give 2 * 6 = 12.
  EXPECT_EQ(cells(b.GetBlocksHorizontal(b.At(0, 1), 3)).size(), 12u) << "rows -1 to 1: two inside";
  EXPECT_EQ(cells(b.GetBlocksHorizontal(b.At(0, 1), 3)).front(), (Index{0, 0}));
  EXPECT_EQ(cells(b.GetBlocksVertical(b.At(3, 5), 3)),
            (V{{0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4}, {5, 4}, {0, 5}, {1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}}));
  // The column comes first, then the row without the block itself, so the crossing is listed once:
  // 6 + 5 = 11.
  EXPECT_EQ(cells(b.GetBlocksVerticalAndHorizontal(b.At(1, 1))),
            (V{{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {1, 0}, {1, 2}, {1, 3}, {1, 4}, {1, 5}}));
  EXPECT_EQ(cells(b.GetBlocksBox(b.At(0, 0), 3)), (V{{0, 0}, {0, 1}, {1, 0}, {1, 1}}));
  EXPECT_EQ(cells(b.GetBlocksBox(b.At(3, 3), 3)),
            (V{{2, 2}, {2, 3}, {2, 4}, {3, 2}, {3, 3}, {3, 4}, {4, 2}, {4, 3}, {4, 4}}));
  // Five by five around this corner would span rows and columns 3 to 7; 3 to 5 are on the board,
  // which leaves 9 cells.
  EXPECT_EQ(cells(b.GetBlocksBox(b.At(5, 5), 5)),
            (V{{3, 3}, {3, 4}, {3, 5}, {4, 3}, {4, 4}, {4, 5}, {5, 3}, {5, 4}, {5, 5}}));
  EXPECT_EQ(cells(b.GetBlocksUltimate(BlockType::Red)), (V{{5, 0}, {5, 4}}));
}

TEST(Match3Combinations, TheTableIsSymmetric) {
  using I = ItemType;
  using C = ItemCombineType;
  const I items[] = {I::None, I::Horizontal, I::Vertical, I::Box, I::Ultimate};
  // Rows and columns follow the order of items above. A block without an item combines with the
  // Ultimate item alone, and Horizontal and Vertical behave alike.
  const C table[5][5] = {
      {C::None, C::None, C::None, C::None, C::Ultimate},
      {C::None, C::Both, C::Both, C::BoxAndBoth, C::UltimateAndBoth},
      {C::None, C::Both, C::Both, C::BoxAndBoth, C::UltimateAndBoth},
      {C::None, C::BoxAndBoth, C::BoxAndBoth, C::BoxAndBox, C::UltimateAndBox},
      {C::Ultimate, C::UltimateAndBoth, C::UltimateAndBoth, C::UltimateAndBox, C::UltimateAndUltimate},
  };
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j) {
      // Two loose blocks are enough, as the check is static and needs no board. The loops cover
      // all 25 ordered pairs, so each combination is tried both ways round.
      Block a, b;
      a.SetItem(items[i]);
      b.SetItem(items[j]);
      EXPECT_EQ(MatchBoard::isMatch_ItemCombine(a, b), table[i][j]) << "items " << i << " and " << j;
    }
}

}  // namespace
}  // namespace cloudhop::match3
