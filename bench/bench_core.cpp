// Frame cost of the object model and the routine scheduler (a frame at 60 Hz has 16.7 ms).
#include <benchmark/benchmark.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace {

// Does next to nothing per frame, 1.5 added at 1/60 s, so the benchmark measures mostly the
// engine's cost of calling Update.
struct Spinner : engine::Behaviour {
  float angle = 0;
  void Update() override { angle += 90.0f * engine::Time::deltaTime(); }
};

void BM_FrameOf10000UpdatingBehaviours(benchmark::State& state) {
  engine::Engine e;
  for (int i = 0; i < 10000; ++i) e.CreateObject("o")->AddComponent<Spinner>();
  // Runs before the timed loop, which keeps the objects' first-frame work out of the result.
  e.Step(1.0f / 60);
  for (auto _ : state) e.Step(1.0f / 60);
}
BENCHMARK(BM_FrameOf10000UpdatingBehaviours)->Unit(benchmark::kMillisecond);

struct Looper : engine::Behaviour {
  int ticks = 0;
  engine::Routine Loop() {
    for (;;) {
      // Hands control back to the scheduler on every pass; without it the endless loop would never
      // let the frame finish.
      co_await engine::NextFrame();
      ++ticks;
    }
  }
  void Start() override { StartRoutine(Loop()); }
};

void BM_FrameOf1000RoutinesResuming(benchmark::State& state) {
  engine::Engine e;
  for (int i = 0; i < 1000; ++i) e.CreateObject("r")->AddComponent<Looper>();
  e.Step(1.0f / 60);
  for (auto _ : state) e.Step(1.0f / 60);
}
BENCHMARK(BM_FrameOf1000RoutinesResuming)->Unit(benchmark::kMillisecond);

void BM_SceneLoadOf2000Objects(benchmark::State& state) {
  engine::Engine e;
  e.RegisterScene("big", [&](engine::Scene&) {
    for (int i = 0; i < 2000; ++i) e.CreateObject("o")->AddComponent<Spinner>();
  });
  for (auto _ : state) {
    // Only requests the switch; the Step after it carries it out, so both belong in the timed
    // loop.
    e.LoadScene("big");
    e.Step(1.0f / 60);
  }
}
BENCHMARK(BM_SceneLoadOf2000Objects)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
