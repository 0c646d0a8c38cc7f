// Cutting a puzzle once: 8 x 8 pieces of a 2048-px picture, each with its
// edge shapes, soft edge, bevel, outline and silhouette.
#include <benchmark/benchmark.h>

#include "platform/core/random.h"
#include "platform/render/piece_cut.h"

namespace {

engine::Pixels Picture(int side) {
  // The casts come before the multiplication so the byte count is worked out in size_t, not int.
  engine::Pixels p{side, side, std::vector<uint8_t>(size_t(side) * size_t(side) * 4)};
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      uint8_t* px = &p.rgba[(size_t(y) * size_t(side) + size_t(x)) * 4];
      // With a side of 2048 the shifts just fill a byte: 2047 >> 3 is 255 and (2047 + 2047) >> 4
      // is 255. A larger side would wrap round.
      px[0] = uint8_t(x >> 3), px[1] = uint8_t(y >> 3), px[2] = uint8_t((x + y) >> 4), px[3] = 255;
    }
  return p;
}

void BM_CutPuzzle(benchmark::State& state) {
  const int size = int(state.range(0)), side = int(state.range(1));
  const engine::Pixels picture = Picture(side);
  // The fixed seed gives the same edge flags on every run, so timings stay comparable.
  engine::RandomSource random(5);
  std::vector<bool> right, top;
  for (int i = 0; i < size * size; ++i) {
    right.push_back(random.Range(0, 2) == 0);
    top.push_back(random.Range(0, 2) == 0);
  }
  const auto edges = engine::JoinEdges(size, right, top);
  size_t pixels = 0;
  for (auto _ : state) {
    engine::PuzzleCut cut = engine::CutPuzzle(picture, size, edges);
    // Reset for each cut, so the counter reports the pixels of one cut, not the sum over all
    // iterations.
    pixels = 0;
    for (const auto& piece : cut.pieces) pixels += size_t(piece.picture.width) * size_t(piece.picture.height);
    benchmark::DoNotOptimize(cut);
  }
  state.counters["piece_pixels"] = double(pixels);
}
// The arguments are pieces per side, then picture side. Real time is used so that work done off
// the main thread counts too.
BENCHMARK(BM_CutPuzzle)->Args({8, 2048})->Args({3, 1024})->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
