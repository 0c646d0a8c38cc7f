// 200 bodies tumbling in a box for one simulated second (50 fixed steps).
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/core/engine.h"
#include "platform/physics/physics.h"

namespace {

// Builds a fresh engine, box and bodies for each iteration with the timer paused, so only the 50
// steps count and every run starts from the same layout.
void BM_200BodiesOneSecond(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto owned = std::make_unique<engine::Engine>();
    engine::Engine& e = *owned;
    e.AddSystem<engine::PhysicsWorld>();
    e.CreateObject("box")->AddComponent<engine::EdgeCollider2D>(
        std::vector<engine::Vec2>{{-5, -5}, {-5, 5}, {5, 5}, {5, -5}}, true);
    for (int i = 0; i < 200; ++i) {
      engine::GameObject* o = e.CreateObject("b");
      // Twenty columns from x = -4 to 3.6 and ten rows from y = -4 to 3.2, all inside the box's
      // walls at 5 and -5.
      o->transform().SetPosition({-4.0f + (i % 20) * 0.4f, -4.0f + (i / 20) * 0.8f, 0});
      engine::BuildScope build(e);
      o->AddComponent<engine::Rigidbody2D>();
      if (i % 2)
        o->AddComponent<engine::CircleCollider2D>(0.15f);
      else
        o->AddComponent<engine::BoxCollider2D>(engine::Vec2{0.3f, 0.3f});
    }
    state.ResumeTiming();
    for (int step = 0; step < 50; ++step) e.Step(0.02f);
    state.PauseTiming();
    // Destroyed while the timer is paused, to keep teardown out of the result.
    owned.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_200BodiesOneSecond)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
