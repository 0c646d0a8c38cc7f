// The match-3 scene at its busiest: a 12-row board while two Ultimate items
// are combined (every block destroyed one by one with its line and beep,
// items on the way firing, then the whole board refilled). One iteration is
// one frame of the scene; the combination starts again whenever the board has
// settled. Logic: the engine's frame without a renderer; whole frame: with a
// headless renderer drawing 1080 x 1920.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>

#include "games/match3/match3_container.h"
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
    cloudhop::minigame::RegisterRow(*e, cloudhop::kMatch3Row);
    e->LoadFirstScene(std::string(cloudhop::kMatch3Row.scene));
    engine::GameObject* audio = e->CreateObject("AudioManager");
    e->DontDestroyOnLoad(audio);
    audio->AddComponent<cloudhop::AudioManager>();
    e->Step(kFrame);
    container = e->FindObjectOfType<MatchContainer>();
    container->board().lvlnum = 4;  // the level with the most rows
    container->LoadGame(true);
  }
  ~Scene12() {
    e.reset();
    engine::Audio::SetCurrent(nullptr);
    engine::Prefs::Use(nullptr);
    engine::Log::SetEcho(true);
  }

  // Waits for the board to settle, then swaps two Ultimate items in its middle.
  void StartCombination() {
    auto& b = container->board();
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

}  // namespace

BENCHMARK_MAIN();
