// The racing game on its longest track: making the track from its row, a
// frame of the race's logic and physics without a renderer (both cars
// driving, every piece on the track), and a whole 1080 x 1920 frame drawn
// headless. The race is put back on the start line before either car reaches
// the flag, so every measured frame is a racing one.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

#include "games/racing_cars/racing_cars_scene.h"
#include "games/racing_cars/rc_game_manager.h"
#include "games/racing_cars/rc_rules.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_mixer.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render.h"
#include "services/audio/audio_manager.h"

namespace {

using cloudhop::RC_GameManager;

int LongestTrack() {
  const auto rows = cloudhop::RC_TrackTable();
  return static_cast<int>(
      std::max_element(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.length < b.length; }) -
      rows.begin());
}

void BM_MakingTheLongestTrack(benchmark::State& state) {
  const cloudhop::RC_TrackRow row = cloudhop::RC_TrackTable()[static_cast<size_t>(LongestTrack())];
  for (auto _ : state) benchmark::DoNotOptimize(cloudhop::RC_MakeTrack(row).ground.size());
}
BENCHMARK(BM_MakingTheLongestTrack)->Unit(benchmark::kMicrosecond);

// The scene opened on the longest track, the tutorial seen, with or without a headless renderer.
struct LongestRace {
  std::unique_ptr<engine::PrefsStore> prefs = engine::PrefsStore::InMemory();
  engine::AudioMixer mixer;
  std::unique_ptr<engine::Engine> e;
  float flagX = 0;

  explicit LongestRace(bool draw) {
    engine::Log::SetEcho(false);
    engine::Prefs::Use(prefs.get());
    engine::Prefs::SetInt(cloudhop::RC_StaticInfo::LevelKey(), LongestTrack());
    engine::Prefs::SetInt(cloudhop::kRC_TutorialKey, 1);
    engine::Audio::SetCurrent(&mixer);
    e = std::make_unique<engine::Engine>();
    if (draw) e->AddSystem<engine::Renderer>(engine::WindowSettings{.width = 1080, .height = 1920, .headless = true});
    cloudhop::minigame::RegisterRow(*e, cloudhop::kRacingCarsRow);
    e->LoadFirstScene(std::string(cloudhop::kRacingCarsRow.scene));
    engine::GameObject* audio = e->CreateObject("AudioManager");
    e->DontDestroyOnLoad(audio);
    audio->AddComponent<cloudhop::AudioManager>();
    for (int i = 0; i < 3; ++i) e->Step(1.0f / 60);
    flagX = cloudhop::RC_MakeTrack(cloudhop::RC_TrackTable()[static_cast<size_t>(LongestTrack())]).flagX;
  }
  ~LongestRace() {
    e.reset();
    engine::Audio::SetCurrent(nullptr);
    engine::Prefs::Use(nullptr);
    engine::Log::SetEcho(true);
  }
  // Keeps the child's foot down, and the race short of the flag.
  void KeepRacing() {
    RC_GameManager* m = RC_GameManager::Instance();
    if (!m || !m->Car() || !m->EnemyCar()) return;
    const float lead = std::max(m->Car()->transform().position().x, m->EnemyCar()->transform().position().x);
    if (lead > flagX - 8) m->ResetLevel();
    if (m->Car()) m->Car()->Accelerating(true);
  }
};

void BM_LogicAndPhysicsFrameOfTheLongestTrack(benchmark::State& state) {
  LongestRace race(false);
  for (auto _ : state) {
    race.e->Step(1.0f / 60);
    state.PauseTiming();
    race.KeepRacing();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LogicAndPhysicsFrameOfTheLongestTrack)->Unit(benchmark::kMillisecond);

// The physics world's step alone (the 0.02 s fixed step; a 60 Hz frame takes one or none).
void BM_PhysicsStepOfTheLongestTrack(benchmark::State& state) {
  LongestRace race(false);
  engine::PhysicsWorld* physics = race.e->FindSystem<engine::PhysicsWorld>();
  for (auto _ : state) {
    physics->OnFixedStep(0.02f);
    state.PauseTiming();
    race.KeepRacing();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PhysicsStepOfTheLongestTrack)->Unit(benchmark::kMicrosecond);

void BM_WholeFrame1080x1920(benchmark::State& state) {
  LongestRace race(true);
  for (auto _ : state) {
    race.e->Step(1.0f / 60);
    state.PauseTiming();
    race.KeepRacing();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_WholeFrame1080x1920)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
