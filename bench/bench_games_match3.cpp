// The match-3 scene at its busiest: a 12-row board while two Ultimate items
// are combined (every block destroyed one by one with its line and beep,
// items on the way firing, then the whole board refilled). One iteration is
// one frame of the scene; the combination starts again whenever the board has
// settled. Logic: the engine's frame without a renderer; whole frame: with a
// headless renderer drawing 1080 x 1920. The level's colours are never all
// reached here (the counters are held below them), so the board keeps playing.
// Also: the frame that builds the next, 12-row level after the level-complete
// screen, and the course's own work of a frame (level check, panel fills).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>

#include "games/match3/match3_container.h"
#include "games/match3/match3_levels.h"
#include "games/match3/match3_scene.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_mixer.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render.h"
#include "services/audio/audio_manager.h"

namespace {

using cloudhop::MatchContainer;
using cloudhop::match3::ItemType;

constexpr float kFrame = 1.0f / 60;

struct Scene12 {
  std::unique_ptr<engine::PrefsStore> prefs = engine::PrefsStore::InMemory();
  engine::AudioMixer mixer;
  std::unique_ptr<engine::Engine> e;
  MatchContainer* container = nullptr;

  explicit Scene12(bool draw) {
    engine::Log::SetEcho(false);
    engine::Prefs::Use(prefs.get());
    engine::Audio::SetCurrent(&mixer);
    e = std::make_unique<engine::Engine>();
    if (draw) e->AddSystem<engine::Renderer>(engine::WindowSettings{.width = 1080, .height = 1920, .headless = true});
    e->random().Seed(7);
    engine::Prefs::SetInt(MatchContainer::PP_LeftRight, 1);
    engine::Prefs::SetInt(cloudhop::M3_StaticInfo::LevelKey(), 4);  // the level with the most rows
    e->RegisterScene(std::string(cloudhop::kMatch3Row.scene), [this](engine::Scene&) {
      cloudhop::BuildMatch3Scene(*e, cloudhop::kMatch3Row, {.playIntro = false});
    });
    e->LoadFirstScene(std::string(cloudhop::kMatch3Row.scene));
    engine::GameObject* audio = e->CreateObject("AudioManager");
    e->DontDestroyOnLoad(audio);
    audio->AddComponent<cloudhop::AudioManager>();
    e->Step(kFrame);
    container = e->FindObjectOfType<MatchContainer>();
    while (!container->started()) e->Step(kFrame);
  }
  ~Scene12() {
    e.reset();
    engine::Audio::SetCurrent(nullptr);
    engine::Prefs::Use(nullptr);
    engine::Log::SetEcho(true);
  }

  void HoldBelowTargets() {
    cloudhop::match3::Tally& t = container->board().tally();
    for (int* n : {&t.destroyedRed, &t.destroyedGreen, &t.destroyedBlue, &t.destroyedYellow}) *n = std::min(*n, 10);
  }

  // Waits for the board to settle, then swaps two Ultimate items in its middle.
  void StartCombination() {
    auto& b = container->board();
    HoldBelowTargets();
    while (!b.Settled() || b.mState() != cloudhop::match3::MatchBoard::State::On) e->Step(kFrame);
    const int r = b.currentRowSize() / 2, c = b.columnSize() / 2 - 1;
    b.At(r, c)->SetItem(ItemType::Ultimate);
    b.At(r, c + 1)->SetItem(ItemType::Ultimate);
    b.OnBeginDrag(b.At(r, c), {0, 0});
    b.OnDrag({200, 0});
  }
};

void RunCombinationFrames(benchmark::State& state, bool draw) {
  Scene12 scene(draw);
  double worst = 0;
  bool running = false;
  int combinations = 0;
  for (auto _ : state) {
    if (!running || scene.container->board().Settled()) {
      scene.StartCombination();
      running = true;
      ++combinations;
    }
    scene.HoldBelowTargets();
    const auto start = std::chrono::steady_clock::now();
    scene.e->Step(kFrame);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    worst = std::max(worst, seconds);
    state.SetIterationTime(seconds);
  }
  state.counters["rows"] = scene.container->board().currentRowSize();
  state.counters["columns"] = scene.container->board().columnSize();
  state.counters["worst_frame_ms"] = worst * 1000;
  state.counters["combinations"] = combinations;
}

void BM_Match3SceneLogicFrame12RowsUltimateAndUltimate(benchmark::State& state) { RunCombinationFrames(state, false); }
BENCHMARK(BM_Match3SceneLogicFrame12RowsUltimateAndUltimate)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

void BM_Match3SceneWholeFrame1080x1920UltimateAndUltimate(benchmark::State& state) {
  RunCombinationFrames(state, true);
}
BENCHMARK(BM_Match3SceneWholeFrame1080x1920UltimateAndUltimate)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

// The frame at the end of the level-complete screen: the old board goes, the
// objectives, panels and the 12-row grid are made, and the blocks coloured.
void BM_Match3NextLevelBuild12Rows(benchmark::State& state) {
  Scene12 scene(false);
  for (auto _ : state) {
    scene.container->LoadGame(false);
    scene.container->ResetGame();
    scene.e->Step(kFrame);
  }
  state.counters["rows"] = scene.container->board().currentRowSize();
}
BENCHMARK(BM_Match3NextLevelBuild12Rows)->Unit(benchmark::kMillisecond);

// The course's work of a frame on its own: three objectives checked and their panels' fills.
void BM_Match3CourseCheckThreeObjectives(benchmark::State& state) {
  engine::RandomSource rng(3);
  const auto objectives = cloudhop::match3::MakeLevelObjectives(4, rng);
  cloudhop::match3::Tally tally{.destroyedRed = 20, .destroyedGreen = 35, .destroyedBlue = 49, .destroyedYellow = 12};
  for (auto _ : state) {
    float fill = 0;
    for (const auto& o : objectives) fill += cloudhop::match3::ObjectiveFill(o, tally, 0);
    benchmark::DoNotOptimize(fill);
    benchmark::DoNotOptimize(cloudhop::match3::ObjectivesMet(objectives, tally, 0));
    ++tally.curScore;
  }
}
BENCHMARK(BM_Match3CourseCheckThreeObjectives);

}  // namespace

BENCHMARK_MAIN();
