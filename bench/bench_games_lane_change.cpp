// The lane-change game at its longest round (the made level past the file:
// 450 coins and 300 obstacles on the road): planning the spawns, a frame of
// the scene's logic without a renderer, and a whole 1080 x 1920 frame drawn
// headless.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "games/lane_change/cl_game_manager.h"
#include "games/lane_change/cl_rules.h"
#include "games/lane_change/lane_change_scene.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_mixer.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render.h"
#include "services/audio/audio_manager.h"

namespace {

using cloudhop::CL_GameManager;

constexpr int kLongestLevel = 75;  // a stored index past the file: the made level of the later stage

void BM_SpawnPlanOfTheLongestLevel(benchmark::State& state) {
  const cloudhop::CL_Level level = cloudhop::MadeCLLevel(kLongestLevel);
  engine::RandomSource random(42);
  for (auto _ : state) benchmark::DoNotOptimize(cloudhop::CLSpawnPlan(level, 150, 250, random).size());
}
BENCHMARK(BM_SpawnPlanOfTheLongestLevel)->Unit(benchmark::kMicrosecond);

// The scene opened at the longest level, the tutorial seen, with or without a headless renderer.
struct LongestRound {
  std::unique_ptr<engine::PrefsStore> prefs = engine::PrefsStore::InMemory();
  engine::AudioMixer mixer;
  std::unique_ptr<engine::Engine> e;
  CL_GameManager* manager = nullptr;

  explicit LongestRound(bool draw) {
    engine::Log::SetEcho(false);
    engine::Prefs::Use(prefs.get());
    engine::Prefs::SetInt(cloudhop::CL_StaticInfo::LevelKey(), kLongestLevel);
    engine::Prefs::SetInt(CL_GameManager::PP_CambioCarril, 1);
    engine::Audio::SetCurrent(&mixer);
    e = std::make_unique<engine::Engine>();
    if (draw) e->AddSystem<engine::Renderer>(engine::WindowSettings{.width = 1080, .height = 1920, .headless = true});
    cloudhop::minigame::RegisterRow(*e, cloudhop::kLaneChangeRow);
    e->LoadFirstScene(std::string(cloudhop::kLaneChangeRow.scene));
    engine::GameObject* audio = e->CreateObject("AudioManager");
    e->DontDestroyOnLoad(audio);
    audio->AddComponent<cloudhop::AudioManager>();
    for (int i = 0; i < 3; ++i) e->Step(1.0f / 60);
    manager = CL_GameManager::Instance();
  }
  ~LongestRound() {
    e.reset();
    engine::Audio::SetCurrent(nullptr);
    engine::Prefs::Use(nullptr);
    engine::Log::SetEcho(true);
  }
  // Keeps the round going: a fresh road whenever it ends or runs low.
  void Refill() {
    if (manager && (!manager->playing || manager->lObjetos.size() < 400)) manager->LoadGame();
  }
};

void BM_LogicFrameOfTheLongestRound(benchmark::State& state) {
  LongestRound round(false);
  for (auto _ : state) {
    round.e->Step(1.0f / 60);
    state.PauseTiming();
    round.Refill();
    state.ResumeTiming();
  }
  state.counters["objects"] = round.manager ? static_cast<double>(round.manager->lObjetos.size()) : 0;
}
BENCHMARK(BM_LogicFrameOfTheLongestRound)->Unit(benchmark::kMillisecond);

void BM_WholeFrame1080x1920(benchmark::State& state) {
  LongestRound round(true);
  for (auto _ : state) {
    round.e->Step(1.0f / 60);
    state.PauseTiming();
    round.Refill();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_WholeFrame1080x1920)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
