// Cost of one frame of 20 particle systems with 200 live particles each: the
// simulation step, the squares built for drawing, and both through the engine's
// frame; per frame and as a share of a 60 Hz frame (16.7 ms).
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "platform/anim/particle_system.h"
#include "platform/core/log.h"

namespace {

using engine::ParticleSystem;

constexpr int kSystems = 20;
constexpr int kParticles = 200;
constexpr float kFrame = 1 / 60.0f;

using Clock = std::chrono::steady_clock;

void ReportPerFrame(benchmark::State& state, Clock::time_point start) {
  double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  double perFrame = ms / static_cast<double>(state.iterations());
  state.counters["ms_per_frame"] = perFrame;
  state.counters["pct_of_frame"] = perFrame / 16.7 * 100;
}

// Busy effects as the celebrations use them: falling, turning, fading,
// shrinking, world space, random starts. Particles never expire, so the
// count stays at 200 each.
engine::ParticleSettings BusySettings() {
  return {.maxParticles = kParticles,
          .startLifetime = {1e6f, 2e6f},
          .startSpeed = {1, 4},
          .startSize = {0.1f, 0.3f},
          .startRotation = {0, 360},
          .angularVelocity = {-90, 90},
          .startColor = {engine::Color(1, 0.8f, 0.2f), engine::Color(1, 0.4f, 0.8f)},
          .gravityModifier = 0.3f,
          .simulationSpace = engine::SimulationSpace::World,
          .rateOverTime = 0,
          .bursts = {{.count = kParticles}},
          .shape = engine::EmitterShape::Circle,
          .radius = 0.5f,
          .colorOverLifetime = engine::Gradient{{{0, engine::Color(1, 1, 1, 1)}, {1, engine::Color(1, 1, 1, 0)}}},
          .sizeOverLifetime = engine::FloatCurve{{{0, 1}, {1, 0.2f}}}};
}

struct Scene {
  Scene() {
    engine::Log::SetEcho(false);
    for (int i = 0; i < kSystems; ++i) {
      engine::GameObject* o = engine.CreateObject("fx");
      o->transform().SetPosition({static_cast<float>(i % 5) - 2, static_cast<float>(i / 5) - 2, 0});
      systems.push_back(o->AddComponent<ParticleSystem>(BusySettings()));
    }
    engine.Step(kFrame);  // starts them and fires the bursts
  }
  engine::Engine engine;
  std::vector<ParticleSystem*> systems;
};

void BM_Simulate20x200(benchmark::State& state) {
  Scene scene;
  Clock::time_point start = Clock::now();
  for (auto _ : state) {
    for (ParticleSystem* ps : scene.systems) ps->Advance(kFrame);
    benchmark::DoNotOptimize(scene.systems.front()->particles().data());
  }
  ReportPerFrame(state, start);
  state.counters["particles"] = static_cast<double>(kSystems * scene.systems.front()->particleCount());
}
BENCHMARK(BM_Simulate20x200)->Unit(benchmark::kMillisecond);

void BM_BuildDrawCommands20x200(benchmark::State& state) {
  Scene scene;
  engine::Projection projection{.space = engine::EffectSpace::World, .view = {{0, 0}, 5, {1080, 1920}}};
  engine::EffectMesh mesh;
  Clock::time_point start = Clock::now();
  for (auto _ : state) {
    for (ParticleSystem* ps : scene.systems) {
      mesh.Clear();
      ps->BuildMesh(mesh);
      engine::DrawCommand command = engine::ToDrawCommand(mesh, projection, nullptr, 0);
      benchmark::DoNotOptimize(command.vertices.data());
    }
  }
  ReportPerFrame(state, start);
}
BENCHMARK(BM_BuildDrawCommands20x200)->Unit(benchmark::kMillisecond);

// The whole engine frame with nothing but the effects in it (no window: the
// simulation runs in LateUpdate, drawing is skipped without a renderer).
void BM_EngineFrame20x200(benchmark::State& state) {
  Scene scene;
  Clock::time_point start = Clock::now();
  for (auto _ : state) scene.engine.Step(kFrame);
  ReportPerFrame(state, start);
}
BENCHMARK(BM_EngineFrame20x200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
