// The shape sorter while a finger carries a block: a frame of its logic
// (headless, no renderer), the same frame drawn at 1080 x 1920, and dealing a
// new board.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "games/wooden_blocks/wb_game_manager.h"
#include "games/wooden_blocks/wooden_blocks_scene.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_mixer.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/canvas.h"
#include "services/audio/audio_manager.h"
#include "services/minigame/shot.h"

namespace {

using cloudhop::WB_GameManager;
using cloudhop::WoodBlockMove;
// Times a game frame by pressing one block and then moving that same touch before each engine
// step. Headless builds an engine on in-memory preferences for the logic and dealing benchmarks,
// while the drawn one borrows its engine and input from a ShotWorld; Carry works with either.
// Carry finds its block through the global game manager, so the scene must be open and stepped
// before a Carry is made.
constexpr float kFrame = 1.0f / 60;

WoodBlockMove* Waiting(WB_GameManager& m) {
  for (auto& b : m.woodBlocks)
    if (b && b->activeInHierarchy())
      if (auto* move = b->GetComponent<WoodBlockMove>(); move && !move->locked) return move;
  return nullptr;
}

// A finger pressed on the waiting block that sways it to and fro, never near its hole.
class Carry {
 public:
  Carry(engine::Engine& e, engine::InputSystem& input) : input_(input) {
    WoodBlockMove* block = Waiting(*WB_GameManager::Instance());
    if (!block) return;
    start_ = engine::FindCanvas(block->gameObject())->WorldToScreen(block->transform().position());
    input_.InjectTouch(0, start_, engine::TouchPhase::Began);
    // The press gets a frame of its own, so it is handled before the first Moved arrives.
    e.Step(kFrame);
  }
  void Move() {
    step_ = (step_ + 1) % 60;
    // A triangle wave over 60 frames: step 1 gives 6 pixels, step 30 the peak of 180, step 59 is
    // back to 6 and step 0 to 0.
    const float x = static_cast<float>(step_ < 30 ? step_ : 60 - step_) * 6;
    input_.InjectTouch(0, start_ + engine::Vec2{x, 0}, engine::TouchPhase::Moved);
  }

 private:
  engine::InputSystem& input_;
  engine::Vec2 start_;
  int step_ = 0;
};

// The scene opened headless with its first block out.
struct Headless {
  std::unique_ptr<engine::PrefsStore> prefs = engine::PrefsStore::InMemory();
  engine::AudioMixer mixer;
  std::unique_ptr<engine::Engine> e;
  engine::InputSystem* input = nullptr;

  Headless() {
    engine::Log::SetEcho(false);
    engine::Prefs::Use(prefs.get());
    engine::Prefs::SetInt(cloudhop::kWoodenBlocksHintKey, 1);
    engine::Audio::SetCurrent(&mixer);
    e = std::make_unique<engine::Engine>();
    input = &e->AddSystem<engine::InputSystem>();
    cloudhop::minigame::RegisterRow(*e, cloudhop::kWoodenBlocksRow);
    e->LoadFirstScene(std::string(cloudhop::kWoodenBlocksRow.scene));
    engine::GameObject* audio = e->CreateObject("AudioManager");
    e->DontDestroyOnLoad(audio);
    audio->AddComponent<cloudhop::AudioManager>();
    for (int i = 0; i < 120; ++i) e->Step(kFrame);
  }
  ~Headless() {
    // The engine goes first, while the preferences and mixer its objects may use are still set.
    // The globals are cleared next, before the members they point to are destroyed.
    e.reset();
    engine::Audio::SetCurrent(nullptr);
    engine::Prefs::Use(nullptr);
    engine::Log::SetEcho(true);
  }
};

void BM_LogicFrameWhileDragging(benchmark::State& state) {
  Headless scene;
  Carry carry(*scene.e, *scene.input);
  for (auto _ : state) {
    carry.Move();
    scene.e->Step(kFrame);
  }
}
BENCHMARK(BM_LogicFrameWhileDragging)->Unit(benchmark::kMicrosecond);

void BM_DealBoard(benchmark::State& state) {
  Headless scene;
  for (auto _ : state) {
    WB_GameManager::Instance()->LoadLevel();
    // This frame is timed too, so the result is a deal plus one step.
    scene.e->Step(kFrame);  // the old blocks go
  }
}
BENCHMARK(BM_DealBoard)->Unit(benchmark::kMicrosecond);

void BM_WholeFrame1080x1920WhileDragging(benchmark::State& state) {
  engine::Log::SetEcho(false);
  cloudhop::minigame::ShotWorld shot("bench_games_wooden_blocks", 1080, 1920, 1);
  if (!shot.ok()) {
    state.SkipWithError("no renderer");
    return;
  }
  engine::Prefs::SetInt(cloudhop::kWoodenBlocksHintKey, 1);
  shot.Open(cloudhop::kWoodenBlocksRow);
  shot.Seconds(2);
  Carry carry(shot.engine(), shot.input());
  for (auto _ : state) {
    carry.Move();
    shot.engine().Step(kFrame);
  }
  engine::Log::SetEcho(true);
}
BENCHMARK(BM_WholeFrame1080x1920WhileDragging)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
