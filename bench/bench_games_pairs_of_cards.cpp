// The pairs game with 14 cards on the table: a frame of its logic (headless,
// no renderer) while a finger turns two cards of different pictures, the game
// checks them, shakes the camera and turns them back, over and over.
#include <benchmark/benchmark.h>

#include "bench/headless_scene.h"
#include "games/pairs_of_cards/pairs_of_cards_scene.h"
#include "games/pairs_of_cards/pc_game_manager.h"
#include "games/pairs_of_cards/pc_static_info.h"
#include "platform/ui/canvas.h"

namespace {

using cloudhop::PC_Card;
using cloudhop::PC_GameManager;
// One level of 14 cards on a 4 x 4 grid, shown for a second.
constexpr char kLevels[] = "code,cards,minTime,showTime,rows,cols,unused,greyscale\n1,14,80,1,4,4,0,0\n";

// Whether the round's cards are face down and take a finger.
bool Takeable() { return PC_GameManager::Instance() && PC_GameManager::Instance()->canPressCard_; }

// The scene without its opening, the tutorial seen, stepped until its cards are takeable.
void OpenTable(HeadlessScene& scene) {
  engine::Prefs::SetInt("ColorTutu", 1);
  engine::Prefs::SetInt(cloudhop::PC_StaticInfo::LevelKey(), 0);
  cloudhop::MinigameRow row = cloudhop::kPairsOfCardsRow;
  row.build = [](engine::Engine& engine, const cloudhop::MinigameRow& r) {
    cloudhop::BuildPairsOfCardsScene(engine, r, {.levelsText = kLevels, .playIntro = false});
  };
  scene.Open(row);
  for (int i = 0; i < 60 * 20 && !Takeable(); ++i) scene.Step(1);
}

// Taps two cards of different pictures, each time both are face down again:
// down and up on the first, then on the second, a frame each.
class WrongPairs {
 public:
  WrongPairs(engine::InputSystem& input, PC_GameManager& game) : input_(input), game_(game) {
    for (auto& card : game.cardsInGame_) {
      if (!card) continue;
      if (!first_) first_ = card.get();
      if (!second_ && card->imageIndex_ != first_->imageIndex_) second_ = card.get();
    }
  }
  bool ok() const { return first_ && second_; }
  void Move() {
    if (step_ == 0 && !Ready()) return;
    const PC_Card& card = step_ < 2 ? *first_ : *second_;
    const engine::Vec2 at = engine::FindCanvas(card.gameObject())->WorldToScreen(card.transform().position());
    input_.InjectTouch(0, at, step_ % 2 == 0 ? engine::TouchPhase::Began : engine::TouchPhase::Ended);
    step_ = (step_ + 1) % 4;
    if (step_ == 0) ++pairs_;
  }
  int pairs() const { return pairs_; }

 private:
  bool Ready() const {
    auto down = [](const PC_Card& c) { return c.status_ == cloudhop::PC_CardStatus::Hidden && !c.isAnimating_; };
    return game_.canPressCard_ && down(*first_) && down(*second_);
  }
  engine::InputSystem& input_;
  PC_GameManager& game_;
  PC_Card *first_ = nullptr, *second_ = nullptr;
  int step_ = 0, pairs_ = 0;
};

void BM_LogicFrameTurningAWrongPairOf14Cards(benchmark::State& state) {
  HeadlessScene table(11);
  OpenTable(table);
  PC_GameManager* game = PC_GameManager::Instance();
  if (!Takeable()) {
    state.SkipWithError("the cards never became takeable");
    return;
  }
  WrongPairs player(*table.input, *game);
  if (!player.ok()) {
    state.SkipWithError("no two cards of different pictures");
    return;
  }
  for (auto _ : state) {
    player.Move();
    table.Step(1);
  }
  state.counters["cards"] = static_cast<double>(game->cardsInGame_.size());
  state.counters["pairs_checked"] = player.pairs();
  state.counters["errors"] = game->errors_;
}
BENCHMARK(BM_LogicFrameTurningAWrongPairOf14Cards)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
