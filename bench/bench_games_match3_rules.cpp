// The match-3 rules at their busiest: a 12-row board while two Ultimate items
// are combined (every block destroyed one by one, items on the way firing,
// then the whole board refilled). Logic only; the scene draws nothing here.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "games/match3/match3_board.h"

namespace {

using cloudhop::match3::BoardSettings;
using cloudhop::match3::ItemType;
using cloudhop::match3::MatchBoard;

constexpr float kFrame = 1.0f / 60;

// Level 4 has the most rows; the frame is that of the scene at 1080 px wide.
std::unique_ptr<MatchBoard> TwelveRows(engine::RandomSource& rng) {
  auto board = std::make_unique<MatchBoard>(BoardSettings{}, rng);
  board->lvlnum = 4;
  board->LoadGame(true, 1080, 1000);
  for (int i = 0; i < 90; ++i) board->Step(kFrame);
  return board;
}

// One iteration is one frame; the reported time is the mean frame over whole
// combinations, from the swap until the board has settled again.
void BM_UltimateAndUltimateFrame12Rows(benchmark::State& state) {
  engine::RandomSource rng(7);
  std::unique_ptr<MatchBoard> board;
  double worst = 0;
  int combinations = 0;
  for (auto _ : state) {
    if (!board || board->Settled()) {
      board = TwelveRows(rng);
      board->At(6, 4)->SetItem(ItemType::Ultimate);
      board->At(6, 5)->SetItem(ItemType::Ultimate);
      board->OnBeginDrag(board->At(6, 4), {0, 0});
      board->OnDrag({200, 0});
      ++combinations;
    }
    const auto start = std::chrono::steady_clock::now();
    board->Step(kFrame);
    benchmark::DoNotOptimize(board->TakeEvents());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    worst = std::max(worst, seconds);
    state.SetIterationTime(seconds);
  }
  state.counters["rows"] = board->currentRowSize();
  state.counters["columns"] = board->columnSize();
  state.counters["worst_frame_ms"] = worst * 1000;
  state.counters["combinations"] = combinations;
}
BENCHMARK(BM_UltimateAndUltimateFrame12Rows)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
