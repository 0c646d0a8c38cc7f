/*
 * Runs a matching board: a drag swaps two neighbours, lines and item pairs are destroyed, and new
 * blocks drop into the holes until nothing more matches. Work that takes time lives in sequences
 * on timeline_, which Step advances before it lets columns fall. Block states and mState_ keep
 * these sequences apart: Empty asks for a refill, Action holds a column back, and Stop halts new
 * falls and swaps. matchList_ gathers the blocks to destroy, often over several searches. What
 * happened reaches the caller as events through TakeEvents. LoadGame has to build the grid first,
 * and ResetGame puts it in play.
 */
#include "games/match3/match3_board.h"

#include <algorithm>
#include <cmath>

namespace cloudhop::match3 {

using BS = Block::State;

int Tally::destroyed(BlockType t) const {
  switch (t) {
    case BlockType::Red:
      return destroyedRed;
    case BlockType::Green:
      return destroyedGreen;
    case BlockType::Blue:
      return destroyedBlue;
    case BlockType::Yellow:
      return destroyedYellow;
  }
  return 0;
}

// The generator is kept by address, so it must outlive the board.
MatchBoard::MatchBoard(BoardSettings settings, engine::RandomSource& rng) : settings_(settings), rng_(&rng) {}

// The sequences hold this board and raw block pointers, so they end before the members go.
MatchBoard::~MatchBoard() { timeline_.StopAll(); }

// ---------------------------------------------------------------- building

void MatchBoard::LoadGame(bool firstTimeLoading, float parentWidth, float boardHeight) {
  // The old blocks go, and with them every sequence that moves them.
  timeline_.StopAll();
  // A sequence stopped above never reaches the step that would lift its Stop or lower
  // containerStopCount_, so both are put right here; otherwise the new board could neither refill
  // nor swap. Off is left alone, because ContainerOn does its work only when the state is not yet
  // On.
  if (mState_ == State::Stop) mState_ = State::On;
  containerStopCount_ = 0;
  matchList_.clear();
  checkList_.clear();
  // These pointers and the two lists refer to blocks that pool_.clear() is about to free.
  // moveCount_ goes to zero for a like reason: a fall cut short never counts itself down, and
  // FinishedMoveEvent would wait for it for ever.
  firstBlock_ = secondBlock_ = nullptr;
  moveCount_ = 0;

  const int rows = std::min(lvlnum + settings_._startRowSize, settings_._maxRowSize);
  layout_ = Layout::Compute(parentWidth, boardHeight, rows, settings_.rowGap);
  const int columns = layout_.columnSize;
  pool_.clear();
  // pool_ owns the blocks and blocks_ only borrows them, row by row. The max keeps a negative
  // product from turning into a huge size_t.
  blocks_.assign(size_t(std::max(0, rows * columns)), nullptr);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      auto block = std::make_unique<Block>();
      block->SetIndex(r, c);
      // The fill looks at the colours to the right and below before it redraws
      // them; one colour everywhere would keep that colour off the first board.
      SetRandomType(block.get());
      // The block waits at a fixed spot, with a tween of no duration, until ResetAllBlockPosition
      // gives it its cell.
      block->position = {{-600, -600}, {-600, -600}, now(), 0};
      blocks_[size_t(r * columns + c)] = block.get();
      pool_.push_back(std::move(block));
    }
  }
  // Without this start the blocks stay unplaced until ResetGame is called from elsewhere.
  if (firstTimeLoading) timeline_.Start(DelayedReset_C());
}

Sequence MatchBoard::DelayedReset_C() {
  co_await timeline_.Wait(0.2);
  ResetGame();
}

void MatchBoard::ResetGame() {
  tally_.destroyedRed = tally_.destroyedGreen = tally_.destroyedBlue = tally_.destroyedYellow = 0;
  tally_.curScore = 0;
  ResetAllBlockPosition();
  // Every block is in play before the fill looks for lines and moves.
  for (Block* b : blocks_) {
    b->SetItem(ItemType::None);
    b->SetState(BS::Idle);
  }
  ResetAllBlockTypeRandom();
  // Filling comes before this and the growing after it: the colours are final when the blocks
  // appear, and SetOn_C ends each block in Idle, which CheckDragAble needs before it allows a
  // swap.
  ContainerOn();
  for (Block* b : blocks_) timeline_.Start(SetOn_C(b));
  gameStarted_ = true;
}

void MatchBoard::ResetAllBlockPosition() {
  for (int r = 0; r < currentRowSize(); ++r)
    for (int c = 0; c < columnSize(); ++c) {
      At(r, c)->SetIndex(r, c);
      PlaceAt(At(r, c), {r, c});
    }
}

// ---------------------------------------------------------------- the frame

void MatchBoard::Step(float dt) {
  // The timeline goes first, so a block that a sequence empties in this step can be refilled in
  // the same step. While the state is Stop the holes stay open, which lets an effect that takes
  // several ticks finish on a board that does not shift.
  timeline_.Advance(dt);
  if (refillRunning_ && mState_ != State::Stop) BlocksPositionDown();
  if (gameStarted_) UpdateCombo(dt);
}

// The combo clock runs only once the board has come to rest, since a swap that matches clears
// isMatchDone_ and only the last landing without a new line sets it. Long chains of falls
// therefore cost the player no combo time.
void MatchBoard::UpdateCombo(float dt) {
  if (comboCheck_ && isMatchDone_) comboCheckTime_ += dt;
  tally_.comboStatic = combo_;
  if (combo_ != 0 && comboCheckTime_ > settings_.comboTime) {
    SetCombo(0);
    comboCheck_ = false;
  }
}

// No single test is enough: an Empty block may wait for its refill while no sequence runs, and an
// item block is already Idle while its sequence still lets it grow.
bool MatchBoard::Settled() const {
  return timeline_.running() == 0 && moveCount_ == 0 && mState_ != State::Stop && CheckDragAble();
}

// The list is handed over and left empty, so an event is delivered once.
std::vector<BoardEvent> MatchBoard::TakeEvents() { return std::exchange(events_, {}); }

void MatchBoard::Emit(BoardEvent::Kind kind, Index at, Index to, float activeTime, int value) {
  events_.push_back({kind, at, to, activeTime, value, now()});
}

// ---------------------------------------------------------------- cells

bool MatchBoard::Inside(int row, int column) const {
  return row >= 0 && column >= 0 && row < currentRowSize() && column < columnSize();
}

// Cells lie row by row: with 7 columns, row 2 and column 3 is entry 2 * 7 + 3 = 17. A cell off the
// board gives null, which ends the runs in RunOf at the edge and lets the block sets skip what
// sticks out.
Block* MatchBoard::At(int row, int column) const {
  return Inside(row, column) ? blocks_[size_t(row * columnSize() + column)] : nullptr;
}

// a and b are references to the two slots, so after the swap a names the block that came from the
// other cell, and the indexes are set to fit. Both cells must be inside the board, as nothing
// checks them here. The drawn positions are left to the caller.
void MatchBoard::BlockSwap(int aRow, int aColumn, int bRow, int bColumn) {
  Block*& a = blocks_[size_t(aRow * columnSize() + aColumn)];
  Block*& b = blocks_[size_t(bRow * columnSize() + bColumn)];
  std::swap(a, b);
  a->SetIndex(aRow, aColumn);
  b->SetIndex(bRow, bColumn);
}

// The cell may lie outside the grid: BlocksPositionDown uses rows -1, -2 and so on to line up new
// blocks above the top.
void MatchBoard::PlaceAt(Block* b, Index cell) {
  const engine::Vec2 p = layout_.IndexToPosition(cell);
  b->position = {p, p, now(), 0};
}

// The start is read from the tween in progress before that is overwritten, so a block put above
// the board with PlaceAt falls from there.
void MatchBoard::Tween(Block* b, engine::Vec2 to, float duration, Ease ease) {
  b->position = {b->position.LinearAt(now()), to, now(), duration, ease};
}

void MatchBoard::TweenScale(Block* b, float from, float to, float duration, Ease ease) {
  b->scale = {from, to, now(), duration, ease};
}

bool MatchBoard::CheckDragAble() const {
  return std::all_of(blocks_.begin(), blocks_.end(), [](const Block* b) { return b->state() == BS::Idle; });
}

bool MatchBoard::Contains(const std::vector<Block*>& list, const Block* b) const {
  return std::find(list.begin(), list.end(), b) != list.end();
}

// ---------------------------------------------------------------- drag and swap

void MatchBoard::OnBeginDrag(Block* under, engine::Vec2 pointer) {
  if (!under) return;
  // Only a block in Action is refused here. One that is falling can still be picked up, because
  // DragComplete_C looks at the whole board again before it swaps.
  if (under->state() == BS::Action) {
    firstBlock_ = nullptr;
    return;
  }
  firstBlock_ = under;
  startDragPosition_ = pointer;
}

void MatchBoard::OnDrag(engine::Vec2 pointer) {
  if (!firstBlock_) return;
  const float dy = (pointer.y - startDragPosition_.y) * _screenScaleFactor;
  const float dx = (pointer.x - startDragPosition_.x) * _screenScaleFactor;
  const float s = settings_.minDragSensitive;
  const int r = firstBlock_->index().row, c = firstBlock_->index().column;
  float best = 0;
  // Screen y grows upward; the horizontal candidates must be strictly longer to win.
  if (dy > s && std::abs(dy) > best && r - 1 >= 0) secondBlock_ = At(r - 1, c), best = std::abs(dy);
  if (dy < -s && std::abs(dy) > best && r + 1 < currentRowSize()) secondBlock_ = At(r + 1, c), best = std::abs(dy);
  if (dx < -s && std::abs(dx) > best && c - 1 >= 0) secondBlock_ = At(r, c - 1), best = std::abs(dx);
  if (dx > s && std::abs(dx) > best && c + 1 < columnSize()) secondBlock_ = At(r, c + 1), best = std::abs(dx);
  // best is set only by a direction that is longer than s and has a neighbour, so a short drag, or
  // one off the edge, drops the candidate of an earlier call. Between the two limits the candidate
  // follows the pointer; past the upper one the swap starts without waiting for the release.
  if (best < s) secondBlock_ = nullptr;
  if (best > settings_.maxDragSensitive) DragComplete();
}

void MatchBoard::DragComplete() {
  // The drag is kept while the board is stopped, so a later OnDrag can try again. Otherwise the
  // pair is cleared after the start, and the rest of the same drag does nothing.
  if (mState_ == State::Stop) return;
  timeline_.Start(DragComplete_C(firstBlock_, secondBlock_));
  firstBlock_ = secondBlock_ = nullptr;
}

Sequence MatchBoard::DragComplete_C(Block* a, Block* b) {
  if (!a || !b || !CheckDragAble()) co_return;
  co_await timeline_.Join(timeline_.Start(BlockSwap_C(a, b)));
  // Both calls are made before either result is used, because each adds the lines of its block to
  // matchList_. In the item branch those lines go together with the blocks of the combination.
  const bool matchA = isMatch(a);
  const bool matchB = isMatch(b);
  const ItemCombineType kind = isMatch_ItemCombine(*a, *b);
  if (kind != ItemCombineType::None) {
    isMatchDone_ = false;
    AddCombo();
    // In Action the pair is passed over by Destroy, so neither item fires by itself inside the
    // combination. That is why the two are shrunk and emptied by hand afterwards.
    a->SetState(BS::Action);
    b->SetState(BS::Action);
    co_await timeline_.Join(timeline_.Start(Combination(kind, a, b)));
    for (Block* x : {a, b}) TweenScale(x, 1, 0, Constants::destroyNormalDuration, Ease::InOutSine);
    co_await timeline_.Wait(Constants::destroyNormalDuration);
    for (Block* x : {a, b}) {
      x->SetState(BS::Empty);
      x->SetItem(ItemType::None);
    }
    // The last value of SwapEnd tells the outcome: the number of the combination, 0 for a plain
    // line, or -1 for a swap that was taken back.
    Emit(BoardEvent::Kind::SwapEnd, a->index(), b->index(), 0, int(kind));
  } else if (matchA || matchB) {
    isMatchDone_ = false;
    AddCombo();
    DestroyBlockList(matchList_);
    Emit(BoardEvent::Kind::BeepDown);
    Emit(BoardEvent::Kind::SwapEnd, a->index(), b->index(), 0, 0);
  } else {
    // The same call undoes the swap, since BlockSwap_C reads the cells the two blocks have now.
    co_await timeline_.Join(timeline_.Start(BlockSwap_C(a, b)));
    Emit(BoardEvent::Kind::SwapEnd, a->index(), b->index(), 0, -1);
  }
}

// The grid changes only after the animation, so until then each block is still found in its old
// cell. Both must be Idle at the end, because isMatch refuses a block in Action.
Sequence MatchBoard::BlockSwap_C(Block* a, Block* b) {
  a->SetState(BS::Action);
  b->SetState(BS::Action);
  const engine::Vec2 p = layout_.IndexToPosition(a->index()), q = layout_.IndexToPosition(b->index());
  a->position = {p, q, now(), Constants::swapDuration, Ease::OutSine};
  b->position = {q, p, now(), Constants::swapDuration, Ease::OutSine};
  co_await timeline_.Wait(Constants::swapDuration);
  const Index ia = a->index(), ib = b->index();
  PlaceAt(a, ib);
  PlaceAt(b, ia);
  BlockSwap(ia.row, ia.column, ib.row, ib.column);
  a->SetState(BS::Idle);
  b->SetState(BS::Idle);
}

// ---------------------------------------------------------------- matching

// Runs end at the Ultimate item and at holes: an Empty block keeps its old
// colour until the refill, and a line through it would hand an item or a count
// to a block that is not there.
int MatchBoard::RunOf(int row, int column, int dRow, int dColumn, BlockType t) const {
  auto counts = [t](const Block* b) {
    return b && b->type() == t && b->item() != ItemType::Ultimate && b->state() != BS::Empty;
  };
  int n = 0;
  // The starting cell is neither counted nor looked at, so a caller can ask what a colour would do
  // in a cell that holds another one.
  for (Block* b = At(row + dRow, column + dColumn); counts(b);
       b = At(b->index().row + dRow, b->index().column + dColumn))
    ++n;
  return n;
}

int MatchBoard::RunLength(int row, int column, int dRow, int dColumn) const {
  return RunOf(row, column, dRow, dColumn, At(row, column)->type());
}

// The 1 is the block itself, which RunLength leaves out. Two crossing lines of 4 are still
// MatchBoth, but a line of 5 in either direction makes it Match5, whatever crosses it.
MatchType MatchBoard::GetMatchType(int row, int column) const {
  const int v = RunLength(row, column, -1, 0) + RunLength(row, column, 1, 0) + 1;
  const int h = RunLength(row, column, 0, -1) + RunLength(row, column, 0, 1) + 1;
  const int m = Constants::minimumMatch;
  if (v >= m && h >= m) return v <= 4 && h <= 4 ? MatchType::MatchBoth : MatchType::Match5;
  if (v >= m) return v >= 5 ? MatchType::Match5 : v == 4 ? MatchType::Match4Vertical : MatchType::Match3Vertical;
  if (h >= m) return h >= 5 ? MatchType::Match5 : h == 4 ? MatchType::Match4Horizontal : MatchType::Match3Horizontal;
  return MatchType::None;
}

// More than a question: when there is a line, the blocks of it are added to matchList_ and get
// their items. The list is not cleared first, so the results of several calls add up.
bool MatchBoard::isMatch(Block* block) {
  if (!block || block->state() == BS::Action) return false;
  const int r = block->index().row, c = block->index().column;
  matchUpCount_ = RunLength(r, c, -1, 0);
  matchDownCount_ = RunLength(r, c, 1, 0);
  matchLeftCount_ = RunLength(r, c, 0, -1);
  matchRightCount_ = RunLength(r, c, 0, 1);
  const bool line = matchUpCount_ + matchDownCount_ + 1 >= Constants::minimumMatch ||
                    matchLeftCount_ + matchRightCount_ + 1 >= Constants::minimumMatch;
  if (line) SetMatchList(block);
  return line;
}

// What was visited and which item was given start anew for each search, while matchList_ carries
// over. Two separate shapes in one round can thus each earn an item.
void MatchBoard::SetMatchList(Block* block) {
  checkList_.clear();
  settedItemType_ = ItemType::None;
  SetMatchList_R(block);
}

// Walks through all touching blocks of one colour, also those in no line themselves, since they
// may lead to one that is. checkList_ marks the visited blocks, without which two neighbours would
// call each other for ever. A block already in matchList_ keeps the item an earlier search gave
// it.
void MatchBoard::SetMatchList_R(Block* x) {
  checkList_.push_back(x);
  const bool gone = x->state() == BS::Action || x->state() == BS::Empty;
  if (!Contains(matchList_, x) && !gone && x->item() != ItemType::Ultimate) {
    const MatchType m = GetMatchType(x->index().row, x->index().column);
    if (m != MatchType::None) {
      GiveItem(x, m);
      matchList_.push_back(x);
    }
  }
  const Index i = x->index();
  const Index around[] = {{i.row - 1, i.column}, {i.row + 1, i.column}, {i.row, i.column - 1}, {i.row, i.column + 1}};
  for (Index n : around) {
    Block* next = At(n);
    if (next && next->type() == x->type() && !Contains(checkList_, next)) SetMatchList_R(next);
  }
}

// The first block of a shape that the search reaches gets the shape's item; a
// search gives each kind once and never a weaker one after a stronger one.
void MatchBoard::GiveItem(Block* x, MatchType m) {
  using I = ItemType;
  const I had = settedItemType_;
  I give = I::None;
  switch (m) {
    case MatchType::Match3Horizontal:
    case MatchType::Match3Vertical:
      x->SetAfterDestroyItem(I::None);
      return;
    // The item lies across the line that made it: four in a row leave one that clears a column,
    // four in a column one that clears a row. If a search gave Horizontal first, Vertical may
    // still follow, but not the other way round.
    case MatchType::Match4Horizontal:
      if (had == I::None || had == I::Horizontal) give = I::Vertical;
      break;
    case MatchType::Match4Vertical:
      if (had == I::None) give = I::Horizontal;
      break;
    case MatchType::MatchBoth:
      if (had == I::None || had == I::Horizontal || had == I::Vertical) give = I::Box;
      break;
    case MatchType::Match5:
      if (had != I::Ultimate) give = I::Ultimate;
      break;
    case MatchType::None:
      return;
  }
  if (!settings_.useItems || give == I::None) return;
  x->SetAfterDestroyItem(give);
  settedItemType_ = give;
}

// Tries the colour in each of the four neighbouring cells, where two more of it must lie straight
// ahead or across. Across, both sides add up: moving up from (3,2) to (2,2), one block at (2,1)
// and one at (2,3) are enough. The run back towards the start is left out, as the block has just
// left it.
bool MatchBoard::isMatchPossible(int row, int column, BlockType t) const {
  auto upDown = [&](int r, int c) { return RunOf(r, c, -1, 0, t) + RunOf(r, c, 1, 0, t); };
  auto leftRight = [&](int r, int c) { return RunOf(r, c, 0, -1, t) + RunOf(r, c, 0, 1, t); };
  const int r = row, c = column;
  if (r - 1 >= 0 && (RunOf(r - 1, c, -1, 0, t) >= 2 || leftRight(r - 1, c) >= 2)) return true;
  if (r + 1 < currentRowSize() && (RunOf(r + 1, c, 1, 0, t) >= 2 || leftRight(r + 1, c) >= 2)) return true;
  if (c - 1 >= 0 && (RunOf(r, c - 1, 0, -1, t) >= 2 || upDown(r, c - 1) >= 2)) return true;
  if (c + 1 < columnSize() && (RunOf(r, c + 1, 0, 1, t) >= 2 || upDown(r, c + 1) >= 2)) return true;
  return false;
}

bool MatchBoard::checkMatchPossible() const {
  for (int r = 0; r < currentRowSize(); ++r)
    for (int c = 0; c < columnSize(); ++c)
      if (isMatchPossible(r, c, At(r, c)->type())) return true;
  return false;
}

// ---------------------------------------------------------------- colouring

void MatchBoard::SetRandomType(Block* b) { b->SetType(BlockType(rng_->Range(0, kColourCount))); }

// A pair of the block's colour beside it on any side. With assignedOnly, only
// the sides this pass has already coloured (left and above).
bool MatchBoard::CheckMatchForReset(const Block* b, bool assignedOnly) const {
  const int r = b->index().row, c = b->index().column;
  const BlockType t = b->type();
  auto pair = [&](int r1, int c1, int r2, int c2) { return At(r1, c1)->type() == t && At(r2, c2)->type() == t; };
  // The bounds come first because At gives null off the board. One equal block on each side is not
  // tested: whichever of the three is coloured last sees the other two as a pair on its left or
  // above.
  if (c >= 2 && pair(r, c - 1, r, c - 2)) return true;
  if (r >= 2 && pair(r - 1, c, r - 2, c)) return true;
  if (assignedOnly) return false;
  if (c < columnSize() - 2 && pair(r, c + 1, r, c + 2)) return true;
  if (r < currentRowSize() - 2 && pair(r + 1, c, r + 2, c)) return true;
  return false;
}

// The colours still to be redrawn (right and below) can rule out every colour
// together with the new ones; then only the new ones count, which still leaves
// no line once the pass is done, instead of drawing for ever.
void MatchBoard::ColourWithoutLine(Block* b) {
  const BlockType kept = b->type();
  bool anyFits = false;
  // Tries each colour in turn. Pairs of four different colours on the four sides would rule out
  // four of them, whereas the left and upper sides rule out two at most, so with three or more
  // colours the draw below comes to an end.
  for (int t = 0; t < kColourCount && !anyFits; ++t) {
    b->SetType(BlockType(t));
    anyFits = !CheckMatchForReset(b, false);
  }
  b->SetType(kept);
  SetRandomType(b);
  while (CheckMatchForReset(b, !anyFits)) SetRandomType(b);
}

void MatchBoard::ResetAllBlockTypeRandom() {
  // An empty board has no possible move, so the loop below would never end. With blocks, the whole
  // fill is repeated until at least one swap can make a line.
  if (blocks_.empty()) return;
  do {
    for (Block* b : blocks_) ColourWithoutLine(b);
  } while (!checkMatchPossible());
}

// ---------------------------------------------------------------- destruction

void MatchBoard::DestroyBlockList(std::vector<Block*>& blockList) {
  for (size_t i = 0; i < blockList.size(); ++i) {
    Block* b = blockList[i];
    switch (b->type()) {
      case BlockType::Red:
        ++tally_.destroyedRed;
        break;
      case BlockType::Green:
        ++tally_.destroyedGreen;
        break;
      case BlockType::Blue:
        ++tally_.destroyedBlue;
        break;
      case BlockType::Yellow:
        ++tally_.destroyedYellow;
        break;
    }
    Destroy(b);
  }
  blockList.clear();
}

// A block that is gone or already going is refused, so overlapping effects destroy and score it
// once. This also ends chains: two line items in one row hit each other, but the first is in
// Action by then.
bool MatchBoard::Destroy(Block* block) {
  if (block->state() == BS::Empty || block->state() == BS::Action) return false;
  Emit(BoardEvent::Kind::Destroy, block->index());
  if (block->item() != ItemType::None)
    timeline_.Start(DestroyItem_C(block));
  else
    timeline_.Start(DestroyNormal_C(block));
  return true;
}

// The points depend on the destroy type, so whatever hits the block must set that before its
// sequence gets here.
void MatchBoard::DestroyProcess(Block* b) {
  TweenScale(b, 1, 0, Constants::destroyNormalDuration, Ease::InOutSine);
  AddScore(BasePoints(b->destroyType()));
}

// Returns true when the block became an item (and grows for a moment).
bool MatchBoard::EndDestruction(Block* b) {
  b->SetDestroyType(DestroyType::Normal);
  // Without an item to leave behind, the block turns Empty, which is the sign for
  // BlocksPositionDown to refill its cell. With one, it stays in its cell, and the pending item is
  // cleared so that its next destruction does not bring it back again.
  if (b->afterDestroyItem() == ItemType::None) {
    b->SetState(BS::Empty);
    b->SetItem(ItemType::None);
    return false;
  }
  Emit(BoardEvent::Kind::Dribble, b->index());
  b->SetState(BS::Idle);
  b->SetItem(b->afterDestroyItem());
  b->SetAfterDestroyItem(ItemType::None);
  TweenScale(b, 0, 1, Constants::changeToItemBlockDuration, Ease::InOutSine);
  return true;
}

Sequence MatchBoard::DestroyNormal_C(Block* b) {
  b->SetState(BS::Action);
  DestroyProcess(b);
  co_await timeline_.Wait(Constants::destroyNormalDuration);
  if (EndDestruction(b)) co_await timeline_.Wait(Constants::changeToItemBlockDuration);
}

Sequence MatchBoard::DestroyItem_C(Block* b) {
  using K = BoardEvent::Kind;
  // This comes before the targets are gathered, because the sets below contain the block itself
  // and Destroy must pass over it.
  b->SetState(BS::Action);
  if (b->item() == ItemType::Ultimate) {
    // The targets go one per tick, so the refill is held until the last has been set off;
    // otherwise columns would shift under the lines being drawn.
    ContainerStop(true);
    const std::vector<Block*> all = GetBlocksUltimate(b->type());
    b->SetDestroyType(DestroyType::Ultimate);
    Emit(K::EffectUltimate, b->index(), {}, float(all.size()) * Constants::destroyUltimateItemTick + 0.3f);
    for (Block* x : all) {
      Destroy(x);
      Emit(K::EffectUltimateLine, b->index(), x->index());
      Emit(K::Beep, x->index());
      co_await timeline_.Wait(Constants::destroyUltimateItemTick);
    }
    DestroyProcess(b);
    co_await timeline_.Wait(Constants::destroyNormalDuration);
    ContainerStop(false);
  } else {
    std::vector<Block*> hit;
    DestroyType cause = DestroyType::Box;
    if (b->item() == ItemType::Horizontal) {
      hit = GetBlocksHorizontal(b), cause = DestroyType::Horizontal;
      Emit(K::EffectHorizontal, b->index());
    } else if (b->item() == ItemType::Vertical) {
      hit = GetBlocksVertical(b), cause = DestroyType::Vertical;
      Emit(K::EffectVertical, b->index());
    } else {
      hit = GetBlocksBox(b, 3);
      Emit(K::EffectBox, b->index());
    }
    // The cause is set before the blocks are destroyed, since their score is looked up from it.
    for (Block* x : hit) x->SetDestroyType(cause);
    b->SetDestroyType(cause);
    DestroyBlockList(hit);
    DestroyProcess(b);
    Emit(K::Crack, b->index());
    co_await timeline_.Wait(Constants::destroyNormalDuration);
  }
  if (EndDestruction(b)) co_await timeline_.Wait(Constants::changeToItemBlockDuration);
}

// ---------------------------------------------------------------- refill

// Columns where a block is still being swapped, destroyed or animated wait for
// it: moving its neighbours now would leave it drawn in a cell it has left.
void MatchBoard::BlocksPositionDown() {
  const int rows = currentRowSize();
  for (int c = columnSize() - 1; c >= 0; --c) {
    std::vector<Block*> empty;
    bool busy = false;
    for (int r = 0; r < rows; ++r) {
      if (At(r, c)->state() == BS::Empty) empty.push_back(At(r, c));
      busy = busy || At(r, c)->state() == BS::Action;
    }
    if (empty.empty() || busy) continue;
    for (size_t k = 0; k < empty.size(); ++k) {
      // New blocks queue above the board, the topmost hole in row -1 and the next one in row -2,
      // and take a full scale again because their destruction shrank them to 0.
      PlaceAt(empty[k], {-1 - int(k), c});
      TweenScale(empty[k], 1, 1, 0, Ease::Linear);
      SetRandomType(empty[k]);
      // It comes in as a new block: nothing a search or a firing gave the old one stays.
      empty[k]->SetAfterDestroyItem(ItemType::None);
      empty[k]->SetDestroyType(DestroyType::Normal);
    }
    // From the bottom up, each block sinks through the holes below it. The column A, hole 1, B,
    // hole 2 becomes hole 2, hole 1, A, B. Hole 1 then falls from row -1 to row 1 and hole 2 from
    // row -2 to row 0, so new blocks fall as many rows as there were holes and keep their order.
    for (int r = rows - 1; r >= 0; --r)
      for (int at = r; at + 1 < rows && At(at + 1, c)->state() == BS::Empty; ++at) BlockSwap(at, c, at + 1, c);
    // Blocks that already lie in the right cell get a move too, so each of them searches for lines
    // when it lands.
    for (int r = 0; r < rows; ++r)
      if (At(r, c)->state() != BS::Move) timeline_.Start(Move_C(At(r, c), {r, c}));
  }
}

Sequence MatchBoard::Move_C(Block* b, Index cell) {
  b->SetState(BS::Move);
  ++moveCount_;
  Tween(b, layout_.IndexToPosition(cell), Constants::moveDuration, Ease::OutBounce);
  co_await timeline_.Wait(Constants::moveDuration);
  PlaceAt(b, cell);
  TweenScale(b, 1, 1, 0, Ease::Linear);
  b->SetState(BS::Idle);
  FinishedMoveEvent(b);
}

void MatchBoard::FinishedMoveEvent(Block* b) {
  // Each landing adds its lines to matchList_, but nothing is destroyed until the last moving
  // block is down, so lines that end in different columns go together.
  SetMatchList(b);
  if (--moveCount_ != 0) return;
  if (!matchList_.empty()) {
    DestroyBlockList(matchList_);
    Emit(BoardEvent::Kind::BeepDown);
    // isMatchDone_ stays false here, which keeps the combo clock still until a round of falls
    // brings no new line.
    return;
  }
  if (!checkMatchPossible()) ResetAllBlockCannotMatch();
  isMatchDone_ = true;
}

// ---------------------------------------------------------------- reshuffle and board state

void MatchBoard::ResetAllBlockCannotMatch() { timeline_.Start(ResetAllBlockCannotMatch_C()); }

Sequence MatchBoard::ResetAllBlockCannotMatch_C() {
  // Stop keeps swaps and refills away while the colours change. The redraw waits until the blocks
  // have shrunk to nothing, so it is not seen. When the state goes back to On, the blocks are
  // still in Action from SetOff_C, and a drag is refused until SetOn_C has ended for each.
  mState_ = State::Stop;
  for (Block* b : blocks_) PlaceAt(b, b->index());
  for (Block* b : blocks_) timeline_.Start(SetOff_C(b));
  co_await timeline_.Wait(Constants::blocksOnDuration);
  ResetAllBlockTypeRandom();
  for (Block* b : blocks_) timeline_.Start(SetOn_C(b));
  mState_ = State::On;
}

Sequence MatchBoard::SetOn_C(Block* b) {
  b->shown = true;
  b->SetState(BS::Action);
  TweenScale(b, 0, 1, Constants::blocksOnDuration, Ease::OutBack);
  co_await timeline_.Wait(Constants::blocksOnDuration);
  b->SetState(BS::Idle);
}

// Leaves the block in Action, so SetOn_C has to follow or no swap would be allowed again.
Sequence MatchBoard::SetOff_C(Block* b) {
  b->SetState(BS::Action);
  TweenScale(b, 1, 0, Constants::blocksOnDuration, Ease::InOutSine);
  co_await timeline_.Wait(Constants::blocksOnDuration);
}

void MatchBoard::ContainerOn() {
  if (mState_ == State::On) return;
  mState_ = State::On;
  refillRunning_ = true;
}

// Stops are counted because effects overlap. With two running, the count is 2; the first release
// finds 2 and leaves the board stopped, the second finds 1 and switches it on. The comparison uses
// the count before it is lowered, so each stop needs exactly one release.
void MatchBoard::ContainerStop(bool stopCondition) {
  if (stopCondition) {
    mState_ = State::Stop;
    ++containerStopCount_;
    return;
  }
  if (containerStopCount_-- == 1) mState_ = State::On;
}

// Sequences are cut off where they stand, so blocks keep whatever state they had until LoadGame
// builds new ones.
void MatchBoard::ContainerOff() {
  mState_ = State::Off;
  refillRunning_ = false;
  timeline_.StopAll();
}

// ---------------------------------------------------------------- score and combo

void MatchBoard::AddScore(int basePoint) {
  const float base = float(basePoint);
  // The first combo adds nothing and each further one adds comboFactor times the base, so a combo
  // of 3 gives the base plus two such shares. Rounding to even makes 12.5 into 12 and 13.5 into
  // 14.
  const float points = base + float(combo_ - 1) * Constants::comboFactor * base;
  tally_.curScore += int(std::nearbyint(points));  // to nearest, halves to even
}

void MatchBoard::AddCombo() {
  comboCheckTime_ = 0;
  comboCheck_ = true;
  SetCombo(combo_ + 1);
}

void MatchBoard::SetCombo(int n) {
  // With the label switched off the combo is never changed, so it does not raise the score either.
  if (!settings_.comboLabel) return;
  combo_ = n;
  tally_.comboStatic = n;
  Emit(BoardEvent::Kind::Combo, {}, {}, 0, n);
}

// ---------------------------------------------------------------- block sets

std::vector<Block*> MatchBoard::GetBlocksHorizontal(const Block* block) const { return GetBlocksHorizontal(block, 1); }

std::vector<Block*> MatchBoard::GetBlocksVertical(const Block* block) const { return GetBlocksVertical(block, 1); }

std::vector<Block*> MatchBoard::GetBlocksHorizontal(const Block* block, int size) const {
  std::vector<Block*> out;
  // The band is centred on the block: for size 3 and row 4 it covers rows 3 to 5, and size 1 gives
  // the block's row alone. At the edge the band is cut short, not moved.
  const int first = block->index().row - size / 2;
  for (int r = first; r < first + size; ++r)
    for (int c = 0; c < columnSize(); ++c)
      if (Block* b = At(r, c)) out.push_back(b);
  return out;
}

std::vector<Block*> MatchBoard::GetBlocksVertical(const Block* block, int size) const {
  std::vector<Block*> out;
  const int first = block->index().column - size / 2;
  for (int c = first; c < first + size; ++c)
    for (int r = 0; r < currentRowSize(); ++r)
      if (Block* b = At(r, c)) out.push_back(b);
  return out;
}

std::vector<Block*> MatchBoard::GetBlocksVerticalAndHorizontal(const Block* block) const {
  std::vector<Block*> out = GetBlocksVertical(block);
  // The column already holds the crossing block, so the row leaves it out and no block is listed
  // twice.
  for (Block* b : GetBlocksHorizontal(block))
    if (b->index().column != block->index().column) out.push_back(b);
  return out;
}

std::vector<Block*> MatchBoard::GetBlocksBox(const Block* block, int size) const {
  std::vector<Block*> out;
  const Index i = block->index();
  // Integer division rounds towards zero, so size 3 runs from -1 to 1 and size 5 from -2 to 2.
  for (int dr = -size / 2; dr <= size - size / 2 - 1; ++dr)
    for (int dc = -size / 2; dc <= size - size / 2 - 1; ++dc)
      if (Block* b = At(i.row + dr, i.column + dc)) out.push_back(b);
  return out;
}

std::vector<Block*> MatchBoard::GetBlocksUltimate(BlockType type) const {
  std::vector<Block*> out;
  for (Block* b : blocks_)
    if (b->type() == type) out.push_back(b);
  return out;
}

// ---------------------------------------------------------------- combinations

ItemCombineType MatchBoard::isMatch_ItemCombine(const Block& a, const Block& b) {
  using I = ItemType;
  using C = ItemCombineType;
  // Sorting the pair halves the cases, but it relies on the order of the ItemType values: None
  // lowest, then the two line items, Box, and Ultimate highest.
  const I x = std::min(a.item(), b.item()), y = std::max(a.item(), b.item());
  if (y == I::Ultimate) {
    switch (x) {
      case I::None:
        return C::Ultimate;
      case I::Horizontal:
      case I::Vertical:
        return C::UltimateAndBoth;
      case I::Box:
        return C::UltimateAndBox;
      case I::Ultimate:
        return C::UltimateAndUltimate;
    }
  }
  if (x == I::None) return C::None;
  if (y == I::Box) return x == I::Box ? C::BoxAndBox : C::BoxAndBoth;
  return C::Both;
}

Sequence MatchBoard::Combination(ItemCombineType kind, Block* a, Block* b) {
  switch (kind) {
    case ItemCombineType::Both:
      return DestroyBlockListForBoth(a);
    case ItemCombineType::BoxAndBoth:
      return DestroyBlockListForBoxAndBoth(a);
    case ItemCombineType::BoxAndBox:
      return DestroyBlockListForBoxAndBox(a);
    case ItemCombineType::Ultimate:
      return DestroyBlockListForUltimate(a, b);
    case ItemCombineType::UltimateAndBoth:
      return DestroyBlockListForUltimateAndItem(a, b, false);
    case ItemCombineType::UltimateAndBox:
      return DestroyBlockListForUltimateAndItem(a, b, true);
    case ItemCombineType::UltimateAndUltimate:
      return DestroyBlockListForUltimateAndUltimate(a, b);
    case ItemCombineType::None:
      break;
  }
  return {};
}

void MatchBoard::AppendNew(const std::vector<Block*>& blocks) {
  for (Block* b : blocks)
    if (!Contains(matchList_, b)) matchList_.push_back(b);
}

// The first block of the drag is the centre, in the cell it was dragged to, since the swap is
// already done.
Sequence MatchBoard::DestroyBlockListForBoth(Block* itemBlock) {
  ContainerStop(true);
  AppendNew(GetBlocksVerticalAndHorizontal(itemBlock));
  Emit(BoardEvent::Kind::EffectHorizontal, itemBlock->index());
  Emit(BoardEvent::Kind::EffectVertical, itemBlock->index());
  DestroyBlockList(matchList_);
  Emit(BoardEvent::Kind::Crack, itemBlock->index());
  co_await timeline_.Wait(Constants::destroyNormalDuration);
  ContainerStop(false);
}

// The three rows go first and the three columns one step later. The refill is stopped in between,
// so blocks that the first wave emptied are still in place and Destroy skips them in the second.
Sequence MatchBoard::DestroyBlockListForBoxAndBoth(Block* itemBlock) {
  ContainerStop(true);
  AppendNew(GetBlocksHorizontal(itemBlock, 3));
  DestroyBlockList(matchList_);
  Emit(BoardEvent::Kind::EffectHorizontal3, itemBlock->index());
  Emit(BoardEvent::Kind::Crack, itemBlock->index());
  co_await timeline_.Wait(Constants::destroyNormalDuration);
  AppendNew(GetBlocksVertical(itemBlock, 3));
  DestroyBlockList(matchList_);
  Emit(BoardEvent::Kind::EffectVertical3, itemBlock->index());
  Emit(BoardEvent::Kind::Crack, itemBlock->index());
  co_await timeline_.Wait(Constants::destroyNormalDuration);
  ContainerStop(false);
}

// A single wave needs no stop. The columns of the swapped pair wait anyway, because both blocks
// are in Action.
Sequence MatchBoard::DestroyBlockListForBoxAndBox(Block* itemBlock) {
  AppendNew(GetBlocksBox(itemBlock, 5));
  DestroyBlockList(matchList_);
  Emit(BoardEvent::Kind::EffectBoxAndBox, itemBlock->index());
  Emit(BoardEvent::Kind::Crack, itemBlock->index());
  co_await timeline_.Wait(Constants::destroyNormalDuration);
}

Sequence MatchBoard::DestroyBlockListForUltimate(Block* a, Block* b) {
  Block* item = a->item() == ItemType::Ultimate ? a : b;
  const BlockType colour = (item == a ? b : a)->type();
  ContainerStop(true);
  // Other Ultimate items of the colour are spared. matchList_ has to last through the waits below,
  // which works because the stop lets no new fall start whose landing would empty it.
  for (Block* x : GetBlocksUltimate(colour))
    if (x->item() != ItemType::Ultimate && !Contains(matchList_, x)) matchList_.push_back(x);
  Emit(BoardEvent::Kind::EffectUltimate, item->index(), {},
       float(matchList_.size()) * Constants::destroyUltimateItemTick + 0.3f);
  for (size_t i = 0; i < matchList_.size(); ++i) {
    Block* x = matchList_[i];
    Destroy(x);
    Emit(BoardEvent::Kind::EffectUltimateLine, item->index(), x->index());
    Emit(BoardEvent::Kind::Beep, x->index());
    co_await timeline_.Wait(Constants::destroyUltimateItemTick);
  }
  co_await timeline_.Wait(Constants::destroyNormalDuration);
  // Destroy is called for each block here, not DestroyBlockList, so the list has to be cleared by
  // hand.
  matchList_.clear();
  ContainerStop(false);
}

// The Ultimate item with a line item (boxes: with a box): every plain block of
// the other block's colour takes such an item, then all of them fire in turn.
Sequence MatchBoard::DestroyBlockListForUltimateAndItem(Block* a, Block* b, bool boxes) {
  Block* item = a->item() == ItemType::Ultimate ? a : b;
  const BlockType colour = (item == a ? b : a)->type();
  ContainerStop(true);
  const std::vector<Block*> chosen = GetBlocksUltimate(colour);
  Emit(BoardEvent::Kind::EffectUltimate, item->index(), {},
       float(chosen.size()) * Constants::destroyUltimateItemTick + 0.3f);
  for (Block* x : chosen) {
    // Blocks already due from a line keep their place in matchList_ without a new item, and blocks
    // that have an item keep it.
    if (Contains(matchList_, x) || x->item() != ItemType::None) continue;
    if (boxes)
      x->SetItem(ItemType::Box);
    else
      x->SetItem(rng_->Range(0, 2) == 0 ? ItemType::Horizontal : ItemType::Vertical);
    matchList_.push_back(x);
    Emit(BoardEvent::Kind::EffectUltimateLine, item->index(), x->index());
    Emit(BoardEvent::Kind::Beep, x->index());
    co_await timeline_.Wait(Constants::destroyUltimateItemTick);
  }
  // Firing waits until all the items are handed out. A block that an earlier one has already hit
  // is refused by Destroy and costs no tick.
  for (size_t i = 0; i < matchList_.size(); ++i)
    if (Destroy(matchList_[i])) co_await timeline_.Wait(Constants::destroyUltimateItemTick);
  co_await timeline_.Wait(Constants::destroyNormalDuration);
  matchList_.clear();
  ContainerStop(false);
}

Sequence MatchBoard::DestroyBlockListForUltimateAndUltimate(Block* a, Block* /*b*/) {
  ContainerStop(true);
  const std::vector<Block*> all = blocks_;
  Emit(BoardEvent::Kind::EffectUltimate, a->index(), {}, float(all.size()) * Constants::destroyUltimateItemTick + 0.3f);
  for (Block* x : all) {
    // Skips the swapped pair, which is in Action, and whatever an item set off earlier in this
    // loop.
    if (!Destroy(x)) continue;
    Emit(BoardEvent::Kind::EffectUltimateLine, a->index(), x->index());
    Emit(BoardEvent::Kind::Beep, x->index());
    co_await timeline_.Wait(Constants::destroyUltimateItemTick);
  }
  co_await timeline_.Wait(Constants::destroyNormalDuration);
  matchList_.clear();
  ContainerStop(false);
}

}  // namespace cloudhop::match3
