// The sorting game at its busiest: twelve objects sliding on three rows with
// one picture carried over the zones; a frame of its logic without a
// renderer, and a whole 1080 x 1920 frame drawn headless.
#include <benchmark/benchmark.h>

#include <memory>

#include "games/match_objects/m_gamemanager.h"
#include "games/match_objects/match_objects_scene.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_mixer.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/render/camera.h"
#include "services/audio/audio_manager.h"
#include "services/minigame/shot.h"

namespace {

using cloudhop::M_Gamemanager;
constexpr float kFrame = 1.0f / 60;

// A finger holds the first object's picture over the middle of the screen.
void CarryOne(engine::Engine& e, engine::InputSystem& input) {
  // Needs a spawned level: without a manager, or with no first object, it returns without touching
  // anything and the caller goes on with no picture held.
  M_Gamemanager* m = M_Gamemanager::Instance();
  if (!m || m->objectsSpawned.empty() || !m->objectsSpawned.front()) return;
  // Corners 0 and 2 lie diagonally opposite, so half their sum is the picture's centre, which the
  // camera then turns into the screen point to press.
  const auto c = engine::EnsureRectTransform(*m->objectsSpawned.front()->movableObject).GetWorldCorners();
  const engine::Vec2 from = engine::Camera::main()->WorldToScreenPoint((c[0] + c[2]) * 0.5f);
  input.InjectTouch(0, from, engine::TouchPhase::Began);
  e.Step(kFrame);
  // The press got a frame of its own before this move. No Ended touch follows, so the finger stays
  // down through the timed frames.
  input.InjectTouch(0, from + engine::Vec2{0, -300}, engine::TouchPhase::Moved);
  e.Step(kFrame);
}

// False while the manager is absent, still setting up or has spawned nothing; LogicScene steps
// frames until this turns true.
bool LevelReady() {
  M_Gamemanager* m = M_Gamemanager::Instance();
  return m && !m->settingUp && !m->objectsSpawned.empty();
}

struct LogicScene {
  std::unique_ptr<engine::PrefsStore> prefs = engine::PrefsStore::InMemory();
  engine::AudioMixer mixer;
  std::unique_ptr<engine::Engine> e;

  LogicScene() {
    engine::Log::SetEcho(false);
    // The store must be in use before the tutorial flag is written, so that the flag lands in
    // memory and is there when the scene is built.
    engine::Prefs::Use(prefs.get());
    engine::Prefs::SetInt("Match_Tutorial_Shown", 1);
    engine::Audio::SetCurrent(&mixer);
    e = std::make_unique<engine::Engine>();
    auto& input = e->AddSystem<engine::InputSystem>();
    e->RegisterScene(std::string(cloudhop::kMatchObjectsRow.scene), [this](engine::Scene&) {
      cloudhop::BuildMatchObjectsScene(*e, cloudhop::kMatchObjectsRow, {.playIntro = false});
    });
    e->LoadFirstScene(std::string(cloudhop::kMatchObjectsRow.scene));
    engine::GameObject* audio = e->CreateObject("AudioManager");
    e->DontDestroyOnLoad(audio);
    audio->AddComponent<cloudhop::AudioManager>();
    // Gives up after 120 frames, 2 s of game time, so a level that never gets ready cannot hang
    // the benchmark.
    for (int i = 0; i < 120 && !LevelReady(); ++i) e->Step(kFrame);
    CarryOne(*e, input);
  }
  ~LogicScene() {
    // The engine goes first, while the mixer and the preferences its objects may use are still in
    // place.
    e.reset();
    engine::Audio::SetCurrent(nullptr);
    engine::Prefs::Use(nullptr);
    engine::Log::SetEcho(true);
  }
};

void BM_MatchLogicFrame(benchmark::State& state) {
  LogicScene scene;
  for (auto _ : state) scene.e->Step(kFrame);
  state.counters["objects"] = static_cast<double>(M_Gamemanager::Instance()->objectsSpawned.size());
}
BENCHMARK(BM_MatchLogicFrame)->Unit(benchmark::kMicrosecond);

void BM_MatchFrame1080x1920(benchmark::State& state) {
  engine::Log::SetEcho(false);
  cloudhop::minigame::ShotWorld shot("bench_games_match_objects", 1080, 1920, 3);
  if (!shot.ok()) {
    state.SkipWithError("no headless renderer");
    return;
  }
  engine::Prefs::SetInt("Match_Tutorial_Shown", 1);
  shot.Open(cloudhop::kMatchObjectsRow);
  // A fixed 480 or so frames at 60 per second, where LogicScene skips the intro and polls
  // LevelReady instead.
  shot.Seconds(8);  // past the opening
  CarryOne(shot.engine(), shot.input());
  for (auto _ : state) shot.engine().Step(kFrame);
  engine::Log::SetEcho(true);
}
BENCHMARK(BM_MatchFrame1080x1920)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
