// Cut the fruits at its busiest: level 11 and later throw every 0.1 s, so
// the air fills with fruit, bombs, halves and juice. A frame of the scene's
// logic without a renderer, and a whole 1080 x 1920 frame drawn headless,
// once the throws have reached their steady state.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "games/cut_the_fruits/ctf_game_manager.h"
#include "games/cut_the_fruits/cut_the_fruits_scene.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_mixer.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render.h"
#include "services/audio/audio_manager.h"

namespace {

using cloudhop::CutTheFruits_FruitSpawner;
using cloudhop::CutTheFruits_GameManager;

constexpr float kFrame = 1.0f / 60;

// The scene without its opening, the tutorial seen, at level 11, played for a while.
struct BusyAir {
  std::unique_ptr<engine::PrefsStore> prefs = engine::PrefsStore::InMemory();
  engine::AudioMixer mixer;
  std::unique_ptr<engine::Engine> e;

  explicit BusyAir(bool draw) {
    engine::Log::SetEcho(false);
    engine::Prefs::Use(prefs.get());
    engine::Prefs::SetInt("CutTheFruits_Tutorial_Shown", 1);
    engine::Audio::SetCurrent(&mixer);
    e = std::make_unique<engine::Engine>();
    e->random().Seed(9);
    if (draw) e->AddSystem<engine::Renderer>(engine::WindowSettings{.width = 1080, .height = 1920, .headless = true});
    cloudhop::MinigameRow row = cloudhop::kCutTheFruitsRow;
    row.build = [](engine::Engine& engine, const cloudhop::MinigameRow& r) {
      cloudhop::BuildCutTheFruitsScene(engine, r, {.playIntro = false});
    };
    cloudhop::minigame::RegisterRow(*e, row);
    e->LoadFirstScene(std::string(row.scene));
    engine::GameObject* audio = e->CreateObject("AudioManager");
    e->DontDestroyOnLoad(audio);
    audio->AddComponent<cloudhop::AudioManager>();
    Step(1);
    if (CutTheFruits_GameManager* game = CutTheFruits_GameManager::Instance()) game->_level = 11;
    Step(12);  // copies live 10 s at most: the air is as full as it gets
  }
  ~BusyAir() {
    e.reset();
    engine::Audio::SetCurrent(nullptr);
    engine::Prefs::Use(nullptr);
    engine::Log::SetEcho(true);
  }
  void Step(float seconds) {
    for (float t = 0; t < seconds; t += kFrame) e->Step(kFrame);
  }
  double InTheAir() const {
    CutTheFruits_FruitSpawner* spawner = CutTheFruits_FruitSpawner::Instance();
    return spawner ? spawner->transform().childCount() : 0;
  }
};

void BM_LogicFrameAtLevel11(benchmark::State& state) {
  BusyAir air(false);
  for (auto _ : state) air.e->Step(kFrame);
  state.counters["copies"] = air.InTheAir();
}
BENCHMARK(BM_LogicFrameAtLevel11)->Unit(benchmark::kMillisecond);

void BM_WholeFrame1080x1920(benchmark::State& state) {
  BusyAir air(true);
  for (auto _ : state) air.e->Step(kFrame);
  state.counters["copies"] = air.InTheAir();
}
BENCHMARK(BM_WholeFrame1080x1920)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
