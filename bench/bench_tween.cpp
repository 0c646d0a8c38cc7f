// Cost of one TweenManager::Update with 2,000 running tweens, per update and as a share
// of a 60 Hz frame (16.7 ms).
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "platform/tween/tween.h"

namespace {

using engine::Color;
using engine::Ease;
using engine::LoopType;
using engine::TweenManager;
using engine::Vec3;

constexpr int kTweens = 2000;
constexpr float kFrame = 1 / 60.0f;

using Clock = std::chrono::steady_clock;

// Call straight after the timed loop, with a start taken just before it, since everything in
// between is averaged over the iterations. An update of 0.167 ms is reported as 1 % of a frame.
void ReportPerUpdate(benchmark::State& state, Clock::time_point start) {
  double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  double perUpdate = ms / static_cast<double>(state.iterations());
  state.counters["ms_per_update"] = perUpdate;
  state.counters["pct_of_frame"] = perUpdate / 16.7 * 100;
}

// Warm-up frames start every tween, so the measured updates are steady-state.
void WarmUp(TweenManager& manager) {
  // Three frames advance the tweens by 0.05 s, well short of the shortest duration used here, 0.4
  // s.
  for (int i = 0; i < 3; ++i) manager.Update(kFrame, kFrame);
}

void BM_Update2000FloatTweens(benchmark::State& state) {
  TweenManager manager;
  // Sized in full before the loop, because the tweens keep raw pointers to the elements and a
  // reallocation would leave them dangling.
  std::vector<float> values(kTweens, 0);
  for (int i = 0; i < kTweens; ++i) {
    float* v = &values[i];
    // Durations run from 0.5 s to 2.499 s, so the tweens don't all turn round in the same frame.
    // Endless loops keep all 2000 running however many iterations the benchmark picks.
    manager.To([v] { return *v; }, [v](float x) { *v = x; }, 10, 0.5f + 0.001f * i).SetLoops(-1, LoopType::Yoyo);
  }
  WarmUp(manager);
  Clock::time_point start = Clock::now();
  for (auto _ : state) {
    manager.Update(kFrame, kFrame);
    benchmark::DoNotOptimize(values.data());
  }
  ReportPerUpdate(state, start);
}
BENCHMARK(BM_Update2000FloatTweens)->Unit(benchmark::kMillisecond);

// What a busy scene runs: moves, colour fades, punches, paths and small sequences.
void BM_Update2000MixedTweens(benchmark::State& state) {
  TweenManager manager;
  std::vector<Vec3> positions(kTweens);
  std::vector<Color> colors(kTweens);
  for (int i = 0; i < kTweens; ++i) {
    Vec3* p = &positions[i];
    Color* c = &colors[i];
    auto getP = [p] { return *p; };
    auto setP = [p](Vec3 v) { *p = v; };
    // Five kinds in turn give 400 of each, and every kind loops without end so the load stays
    // constant.
    switch (i % 5) {
      case 0:
        manager.To(getP, setP, Vec3{3, 2, 0}, 1).SetEase(Ease::OutBack).SetLoops(-1, LoopType::Yoyo);
        break;
      case 1:
        manager.To([c] { return *c; }, [c](Color v) { *c = v; }, Color{1, 0, 0, 0.5f}, 0.8f)
            .SetLoops(-1, LoopType::Yoyo);
        break;
      case 2:
        manager.Punch(getP, setP, Vec3{0.2f, 0.2f, 0}, 0.4f).SetLoops(-1);
        break;
      case 3:
        manager.Path(getP, setP, {{1, 1, 0}, {2, 0, 0}, {3, 1, 0}, {4, 0, 0}}, 2).SetLoops(-1, LoopType::Yoyo);
        break;
      default: {
        // One pass lasts 0.5 + 0.1 + 0.5 = 1.1 s and ends with the callback. Each sequence holds
        // two inner tweens, so these 400 entries bring 800 tweens with them.
        engine::Sequence s = manager.CreateSequence();
        s.Append(manager.To(getP, setP, Vec3{1, 0, 0}, 0.5f))
            .AppendInterval(0.1f)
            .Append(manager.To(getP, setP, Vec3{0, 1, 0}, 0.5f))
            .AppendCallback([p] { p->z += 1; })
            .SetLoops(-1);
        break;
      }
    }
  }
  WarmUp(manager);
  Clock::time_point start = Clock::now();
  for (auto _ : state) {
    manager.Update(kFrame, kFrame);
    // Both arrays are marked as used, since the tweens write to one or the other depending on
    // their kind.
    benchmark::DoNotOptimize(positions.data());
    benchmark::DoNotOptimize(colors.data());
  }
  ReportPerUpdate(state, start);
}
BENCHMARK(BM_Update2000MixedTweens)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
