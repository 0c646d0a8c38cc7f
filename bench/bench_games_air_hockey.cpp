// Air hockey during a rally: the puck served hard and kept in play (a fresh
// serve whenever it slows or a goal is scored, and no match ever ends), the dog playing, the child's
// mallet driven by a finger that follows the puck. A frame of physics and
// logic without a renderer, and a whole 1080 x 1920 frame drawn headless.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "games/air_hockey/ah_game_manager.h"
#include "games/air_hockey/ah_players.h"
#include "games/air_hockey/ah_puck.h"
#include "games/air_hockey/ah_rules.h"
#include "games/air_hockey/air_hockey_scene.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_mixer.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render.h"
#include "services/audio/audio_manager.h"

namespace {

using cloudhop::AirHockey_GameManager;

struct Rally {
  std::unique_ptr<engine::PrefsStore> prefs = engine::PrefsStore::InMemory();
  engine::AudioMixer mixer;
  std::unique_ptr<engine::Engine> e;
  engine::InputSystem* input = nullptr;
  AirHockey_GameManager* manager = nullptr;
  engine::Rigidbody2D* puck = nullptr;
  cloudhop::AirHockey_PlayerMovement* child = nullptr;
  cloudhop::AirHockey_Score* score = nullptr;
  int serves = 0;

  explicit Rally(bool draw) {
    engine::Log::SetEcho(false);
    engine::Prefs::Use(prefs.get());
    engine::Prefs::SetInt("AirHockey_Tutorial_Shown", 1);
    engine::Audio::SetCurrent(&mixer);
    e = std::make_unique<engine::Engine>();
    if (draw) e->AddSystem<engine::Renderer>(engine::WindowSettings{.width = 1080, .height = 1920, .headless = true});
    input = &e->AddSystem<engine::InputSystem>();
    cloudhop::minigame::RegisterRow(*e, cloudhop::kAirHockeyRow);
    e->LoadFirstScene(std::string(cloudhop::kAirHockeyRow.scene));
    engine::GameObject* audio = e->CreateObject("AudioManager");
    e->DontDestroyOnLoad(audio);
    audio->AddComponent<cloudhop::AudioManager>();
    for (int i = 0; i < 120; ++i) e->Step(1.0f / 60);  // the match has started and the dog plays
    manager = AirHockey_GameManager::Instance();
    puck = manager->puck->rb;
    child = manager->player_1->GetComponent<cloudhop::AirHockey_PlayerMovement>();
    score = e->FindObjectOfType<cloudhop::AirHockey_Score>();
    child->LockedFingerID = 9;  // a finger holds the mallet
  }
  ~Rally() {
    e.reset();
    engine::Audio::SetCurrent(nullptr);
    engine::Prefs::Use(nullptr);
    engine::Log::SetEcho(true);
  }
  // Keeps the rally going: no goal ends it, a slow puck is served again.
  void Keep() {
    score->player1_Score = score->player2_ScoreCount = 0;  // no match ends
    if (cloudhop::AirHockey_Puck::WasGoal || !manager->puck->gameObject().activeSelf()) {
      manager->puck->gameObject().SetActive(true);
      cloudhop::AirHockey_Puck::WasGoal = false;
      puck->SetPose({0, 0}, 0);
    }
    if (puck->velocity().Length() < 3) {
      puck->SetVelocity(++serves % 2 ? engine::Vec2{7, 7} : engine::Vec2{-6, -8});
    }
    child->MoveToPosition(puck->position() - engine::Vec2{0, 0.6f});
  }
};

void BM_RulesOfOneStep(benchmark::State& state) {
  const cloudhop::AirHockey_Boundary half{.Up = 3.3f, .Down = 0.4f, .Left = -2, .Right = 2};
  engine::Vec2 at{0, 2.7f};
  float x = 0;
  for (auto _ : state) {
    x = x > 2 ? -2 : x + 0.01f;
    const auto plan = cloudhop::air_hockey::PlanAi({x, -1}, half, 0, 2.9f, 0.1f, 5.5f, 0.6f);
    at = cloudhop::air_hockey::StepTowards(at, plan.target, plan.speed * 0.02f);
    benchmark::DoNotOptimize(cloudhop::air_hockey::FollowVelocity(at, {x, 3}, half));
  }
}
BENCHMARK(BM_RulesOfOneStep)->Unit(benchmark::kNanosecond);

void BM_PhysicsAndLogicFrameOfARally(benchmark::State& state) {
  Rally rally(false);
  for (auto _ : state) {
    rally.e->Step(1.0f / 60);
    state.PauseTiming();
    rally.Keep();
    state.ResumeTiming();
  }
  state.counters["serves"] = rally.serves;
}
BENCHMARK(BM_PhysicsAndLogicFrameOfARally)->Unit(benchmark::kMillisecond);

void BM_WholeFrame1080x1920(benchmark::State& state) {
  Rally rally(true);
  for (auto _ : state) {
    rally.e->Step(1.0f / 60);
    state.PauseTiming();
    rally.Keep();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_WholeFrame1080x1920)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
