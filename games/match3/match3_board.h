#pragma once
// The match-3 board's rules, without the engine: the grid of blocks, drags and
// swaps, lines and the items they leave, firings and combinations, the refill
// and its cascades, score and combo. The scene builds the frame, forwards the
// drag, calls Step once a frame, draws every block from its data (cell,
// picture, motions) and plays what TakeEvents() hands over.
//
// Step(dt), in this order:
//   1. every timed sequence that falls due, in the order of the moments they
//      were due (swaps, destructions, falls, firings, combinations, reshuffle);
//   2. the refill, once, unless the board is in Stop: Empty blocks go above
//      their column and every block of that column falls to its cell;
//   3. the combo timer (once the game has started).
//
// Board: Off when built -> On (ResetGame) -> Stop while a sequence holds it or
// the board reshuffles -> On when the last hold ends. In Stop the refill waits
// and drags are ignored.
// Block: Empty -(refill)-> Move -(0.3 s)-> Idle -(swap, destruction, appear)->
// Action -> Idle (swap ends, appeared, became an item) or Empty (destroyed).
// An Empty block is a hole until the refill: runs end there, searches skip it,
// and a column waits to be refilled while one of its blocks is in Action.
// A move: swap 0.2 s; its lines shrink 0.3 s (items fire) and turn Empty or
// into the new item; the refill drops blocks in; after the last fall of the
// wave its lines are destroyed (a cascade: same combo) or the board settles,
// and a settled board without a possible move is reshuffled (1 s out, 1 s in).
#include <cstdint>
#include <memory>
#include <vector>

#include "games/match3/match3_timeline.h"
#include "games/match3/match3_types.h"
#include "platform/core/math.h"
#include "platform/core/random.h"

namespace cloudhop::match3 {

// What the scene hears from the board, in the order it happened.
struct BoardEvent {
  enum class Kind {
    BeepDown,            // a line or cascade destroyed
    Crack,               // a line or box item fired; Both, BoxAndBoth (each wave), BoxAndBox
    Beep,                // one line of an Ultimate sequence
    Dribble,             // a block turned into an item
    Destroy,             // a block started its destruction (at: its cell)
    EffectHorizontal,    // at: the row
    EffectHorizontal3,   // at: the middle row of three
    EffectVertical,      // at: the column
    EffectVertical3,     // at: the middle column of three
    EffectBox,           // at: the cell
    EffectBoxAndBox,     // at: the cell
    EffectUltimate,      // at: the cell, for activeTime seconds
    EffectUltimateLine,  // from `at` to `to`
    Combo,               // value: the new combo (0: the banner fades)
    SwapEnd,             // a swap was resolved; value: its ItemCombineType, -1 undone
  };
  Kind kind;
  Index at{};
  Index to{};
  float activeTime = 0;
  int value = 0;
  double time = 0;  // board time
};

struct BoardSettings {
  int _startRowSize = 8;
  int _maxRowSize = 12;
  float rowGap = 0;  // blockSpacing.y, board units
  bool useItems = true;
  float minDragSensitive = 45;  // drag distances on a screen scaled to 1080 px wide
  float maxDragSensitive = 105;
  float comboTime = 5;     // seconds of settled board after which the combo ends
  bool comboLabel = true;  // without a banner the combo never changes
};

// Counters that the level flow reads.
struct Tally {
  int destroyedRed = 0, destroyedGreen = 0, destroyedBlue = 0, destroyedYellow = 0;
  int curScore = 0;
  int comboStatic = 0;
  int destroyed(BlockType t) const;
};

class MatchBoard {
 public:
  enum class State : int32_t { On = 0, Off = 1, Stop = 2 };

  MatchBoard(BoardSettings settings, engine::RandomSource& rng);
  ~MatchBoard();
  MatchBoard(const MatchBoard&) = delete;
  MatchBoard& operator=(const MatchBoard&) = delete;

  // Builds level `lvlnum`: layout from the parent's width and the board's
  // height, a fresh grid of blocks (placed at (-600, -600), not yet coloured).
  // With firstTimeLoading, ResetGame follows 0.2 s later.
  void LoadGame(bool firstTimeLoading, float parentWidth, float boardHeight);
  // Zeroes counters and score, colours every block without lines, removes the
  // items, switches the board on and lets the blocks grow in.
  void ResetGame();
  void Step(float dt);

  // Drag input. `under` is the block under the pointer when the drag began
  // (null when it is not a block); positions are screen pixels, y up.
  void OnBeginDrag(Block* under, engine::Vec2 pointer);
  void OnDrag(engine::Vec2 pointer);
  void OnEndDrag() { DragComplete(); }
  void DragComplete();
  void SetScreenScaleFactor(float f) { _screenScaleFactor = f; }

  // Rules, public for the scene and tests.
  void BlockSwap(int aRow, int aColumn, int bRow, int bColumn);
  bool isMatch(Block* block);
  void SetMatchList(Block* block);
  MatchType GetMatchType(int row, int column) const;
  void DestroyBlockList(std::vector<Block*>& blockList);
  bool Destroy(Block* block);
  bool checkMatchPossible() const;
  bool isMatchPossible(int row, int column, BlockType type) const;
  void ResetAllBlockCannotMatch();
  void ContainerOn();
  void ContainerStop(bool stopCondition);
  void ContainerOff();
  bool CheckDragAble() const;
  void AddScore(int basePoint);
  void AddCombo();
  void SetCombo(int n);
  static ItemCombineType isMatch_ItemCombine(const Block& a, const Block& b);

  // Block-set queries; cells outside the board are left out.
  std::vector<Block*> GetBlocksHorizontal(const Block* block) const;
  std::vector<Block*> GetBlocksVertical(const Block* block) const;
  std::vector<Block*> GetBlocksHorizontal(const Block* block, int size) const;
  std::vector<Block*> GetBlocksVertical(const Block* block, int size) const;
  std::vector<Block*> GetBlocksVerticalAndHorizontal(const Block* block) const;
  std::vector<Block*> GetBlocksBox(const Block* block, int size) const;
  std::vector<Block*> GetBlocksUltimate(BlockType type) const;

  // The state.
  Block* At(int row, int column) const;
  Block* At(Index i) const { return At(i.row, i.column); }
  bool Inside(int row, int column) const;
  int currentRowSize() const { return layout_.rows; }
  int columnSize() const { return layout_.columnSize; }
  const Layout& layout() const { return layout_; }
  State mState() const { return mState_; }
  int containerStopCount() const { return containerStopCount_; }
  int moveCount() const { return moveCount_; }
  int combo() const { return combo_; }
  bool isMatchDone() const { return isMatchDone_; }
  float comboCheckTime() const { return comboCheckTime_; }
  bool GameStarted() const { return gameStarted_; }
  std::vector<Block*>& matchList() { return matchList_; }
  Block* firstBlock() const { return firstBlock_; }
  Block* secondBlock() const { return secondBlock_; }
  Tally& tally() { return tally_; }
  const Tally& tally() const { return tally_; }
  double now() const { return timeline_.now(); }
  int lvlnum = 0;  // level, 0 for the first

  // True while no sequence runs and every block is Idle: a move may start.
  bool Settled() const;
  int runningSequences() const { return timeline_.running(); }
  // Hands over (and forgets) what happened since the last call.
  std::vector<BoardEvent> TakeEvents();

 private:
  int RunLength(int row, int column, int dRow, int dColumn) const;
  int RunOf(int row, int column, int dRow, int dColumn, BlockType t) const;
  void SetMatchList_R(Block* x);
  void GiveItem(Block* x, MatchType m);
  void SetRandomType(Block* b);
  void ResetAllBlockTypeRandom();
  bool CheckMatchForReset(const Block* b, bool assignedOnly) const;
  void ResetAllBlockPosition();
  void BlocksPositionDown();
  void Emit(BoardEvent::Kind kind, Index at = {}, Index to = {}, float activeTime = 0, int value = 0);
  void PlaceAt(Block* b, Index cell);
  void Tween(Block* b, engine::Vec2 to, float duration, Ease ease);
  void TweenScale(Block* b, float from, float to, float duration, Ease ease);
  void UpdateCombo(float dt);

  Sequence DragComplete_C(Block* a, Block* b);
  Sequence BlockSwap_C(Block* a, Block* b);
  Sequence DestroyNormal_C(Block* b);
  Sequence DestroyItem_C(Block* b);
  Sequence Move_C(Block* b, Index cell);
  Sequence ResetAllBlockCannotMatch_C();
  Sequence SetOn_C(Block* b);
  Sequence SetOff_C(Block* b);
  Sequence DelayedReset_C();
  Sequence Combination(ItemCombineType kind, Block* a, Block* b);
  Sequence DestroyBlockListForBoth(Block* itemBlock);
  Sequence DestroyBlockListForBoxAndBoth(Block* itemBlock);
  Sequence DestroyBlockListForBoxAndBox(Block* itemBlock);
  Sequence DestroyBlockListForUltimate(Block* a, Block* b);
  Sequence DestroyBlockListForUltimateAndItem(Block* a, Block* b, bool boxes);
  Sequence DestroyBlockListForUltimateAndUltimate(Block* a, Block* b);
  void AppendNew(const std::vector<Block*>& blocks);
  void DestroyProcess(Block* b);
  bool EndDestruction(Block* b);
  void FinishedMoveEvent(Block* b);
  void ColourWithoutLine(Block* b);
  bool Contains(const std::vector<Block*>& list, const Block* b) const;

  BoardSettings settings_;
  engine::RandomSource* rng_;
  Timeline timeline_;
  Layout layout_;
  std::vector<std::unique_ptr<Block>> pool_;  // the level's block objects
  std::vector<Block*> blocks_;                // [row * columns + column]
  State mState_ = State::Off;
  bool refillRunning_ = false;
  int containerStopCount_ = 0;
  std::vector<Block*> matchList_;
  std::vector<Block*> checkList_;
  ItemType settedItemType_ = ItemType::None;
  int matchUpCount_ = 0, matchDownCount_ = 0, matchLeftCount_ = 0, matchRightCount_ = 0;
  int moveCount_ = 0;
  Block* firstBlock_ = nullptr;
  Block* secondBlock_ = nullptr;
  engine::Vec2 startDragPosition_;
  float _screenScaleFactor = 1;
  bool isMatchDone_ = false;
  int combo_ = 0;
  bool comboCheck_ = false;
  float comboCheckTime_ = 0;
  bool gameStarted_ = false;
  Tally tally_;
  std::vector<BoardEvent> events_;
};

}  // namespace cloudhop::match3
