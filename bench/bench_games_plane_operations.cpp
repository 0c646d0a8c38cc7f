// The plane game at its fastest pace (stored level 40): drawing a turn's
// target and a wrong balloon's character, a frame of the scene's logic
// without a renderer, and a whole 1080 x 1920 frame drawn headless, both
// with the turn playing and balloons in the sky.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "games/plane_operations/plane_operations_scene.h"
#include "games/plane_operations/po_game_manager.h"
#include "games/plane_operations/po_rules.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_mixer.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render.h"
#include "services/audio/audio_manager.h"

namespace {

using cloudhop::PO_GameManager;

void BM_DrawTargetAndOther(benchmark::State& state) {
  std::vector<cloudhop::PosiblesRespuestas> digits;
  for (char c = '0'; c <= '9'; ++c) digits.push_back({.caracter = std::string(1, c)});
  engine::RandomSource random(42);
  const cloudhop::PosiblesRespuestas* target = &digits[0];
  for (auto _ : state) {
    target = &digits[*cloudhop::PODrawTarget(digits, target, random)];
    benchmark::DoNotOptimize(cloudhop::PODrawOther(digits, target->caracter, random));
  }
}
BENCHMARK(BM_DrawTargetAndOther)->Unit(benchmark::kNanosecond);

// The scene opened at the fastest pace, the tutorial seen, played until balloons are in the sky.
struct FastTurn {
  std::unique_ptr<engine::PrefsStore> prefs = engine::PrefsStore::InMemory();
  engine::AudioMixer mixer;
  std::unique_ptr<engine::Engine> e;
  PO_GameManager* manager = nullptr;

  explicit FastTurn(bool draw) {
    engine::Log::SetEcho(false);
    engine::Prefs::Use(prefs.get());
    engine::Prefs::SetInt(cloudhop::PO_StaticInfo::LevelKey(), 40);
    engine::Prefs::SetInt(PO_GameManager::PP_TUT, 1);
    engine::Audio::SetCurrent(&mixer);
    e = std::make_unique<engine::Engine>();
    if (draw) e->AddSystem<engine::Renderer>(engine::WindowSettings{.width = 1080, .height = 1920, .headless = true});
    cloudhop::minigame::RegisterRow(*e, cloudhop::kPlaneOperationsRow);
    e->LoadFirstScene(std::string(cloudhop::kPlaneOperationsRow.scene));
    engine::GameObject* audio = e->CreateObject("AudioManager");
    e->DontDestroyOnLoad(audio);
    audio->AddComponent<cloudhop::AudioManager>();
    manager = PO_GameManager::Instance();
    for (int i = 0; i < 60 * 8; ++i) e->Step(1.0f / 60);  // the announcement, then balloons coming down
  }
  ~FastTurn() {
    e.reset();
    engine::Audio::SetCurrent(nullptr);
    engine::Prefs::Use(nullptr);
    engine::Log::SetEcho(true);
  }
};

void BM_LogicFrameOfAFastTurn(benchmark::State& state) {
  FastTurn turn(false);
  for (auto _ : state) turn.e->Step(1.0f / 60);
  state.counters["balloons"] = turn.manager ? static_cast<double>(turn.manager->balloons().size()) : 0;
}
BENCHMARK(BM_LogicFrameOfAFastTurn)->Unit(benchmark::kMillisecond);

void BM_WholeFrame1080x1920(benchmark::State& state) {
  FastTurn turn(true);
  for (auto _ : state) turn.e->Step(1.0f / 60);
  state.counters["balloons"] = turn.manager ? static_cast<double>(turn.manager->balloons().size()) : 0;
}
BENCHMARK(BM_WholeFrame1080x1920)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
