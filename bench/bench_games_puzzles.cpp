// The puzzles at their biggest, 8 x 8: building the pieces of a new puzzle
// (the cut, the sprites, the scatter), a frame of the game's logic while a
// finger carries a piece, and the whole 1080 x 1920 frame with its drawing.
#include <benchmark/benchmark.h>

#include <memory>

#include "games/puzzles/puzzles_scene.h"
#include "games/puzzles/pz_game_manager.h"
#include "games/puzzles/pz_static_info.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_mixer.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render.h"
#include "services/audio/audio_manager.h"

namespace {

using cloudhop::PZ_GameManager;
using cloudhop::PZ_InGameStatus;

constexpr float kFrame = 1.0f / 60;

// The scene opened at the 8 x 8 level and played up to the child's turn.
struct Scene8 {
  std::unique_ptr<engine::PrefsStore> prefs = engine::PrefsStore::InMemory();
  engine::AudioMixer mixer;
  std::unique_ptr<engine::Engine> e;
  engine::InputSystem* input = nullptr;
  PZ_GameManager* manager = nullptr;

  explicit Scene8(bool render) {
    engine::Log::SetEcho(false);
    engine::Prefs::Use(prefs.get());
    engine::Prefs::SetInt(cloudhop::PZ_StaticInfo::LevelKey(), 5);
    engine::Prefs::SetInt(PZ_GameManager::PP_TUT, 1);
    engine::Audio::SetCurrent(&mixer);
    e = std::make_unique<engine::Engine>();
    if (render) e->AddSystem<engine::Renderer>(engine::WindowSettings{.width = 1080, .height = 1920, .headless = true});
    input = &e->AddSystem<engine::InputSystem>();
    cloudhop::minigame::RegisterRow(*e, cloudhop::kPuzzlesRow);
    e->LoadFirstScene(std::string(cloudhop::kPuzzlesRow.scene));
    engine::GameObject* audio = e->CreateObject("AudioManager");
    e->DontDestroyOnLoad(audio);
    audio->AddComponent<cloudhop::AudioManager>();
    manager = PZ_GameManager::Instance();
    for (int i = 0; i < 600 && manager && manager->inGameStatus_ != PZ_InGameStatus::Playing; ++i) e->Step(kFrame);
  }
  ~Scene8() {
    e.reset();
    engine::Audio::SetCurrent(nullptr);
    engine::Prefs::Use(nullptr);
    engine::Log::SetEcho(true);
  }

  // A finger down on the top piece, so each frame moves a carried piece.
  void TakeTopPiece() {
    auto* piece = manager->pieceManager_->pieceList_.back().get();
    touch_ = engine::Camera::main()->WorldToScreenPoint(piece->transform().position());
    input->InjectTouch(0, touch_, engine::TouchPhase::Began);
    e->Step(kFrame);
  }
  void Wiggle(int frame) {
    const float dx = (frame % 40 < 20 ? 1.0f : -1.0f) * 6;
    touch_.x += dx;
    input->InjectTouch(0, touch_, engine::TouchPhase::Moved);
    e->Step(kFrame);
  }

 private:
  engine::Vec2 touch_;
};

void BM_BuildPieces8x8(benchmark::State& state) {
  Scene8 scene(false);
  for (auto _ : state) {
    scene.manager->InitGame();
    scene.e->Step(kFrame);
  }
  state.counters["pieces"] = static_cast<double>(scene.manager->pieceManager_->pieceList_.size());
}
BENCHMARK(BM_BuildPieces8x8)->Unit(benchmark::kMillisecond);

void BM_LogicFrameCarrying8x8(benchmark::State& state) {
  Scene8 scene(false);
  scene.TakeTopPiece();
  int frame = 0;
  for (auto _ : state) scene.Wiggle(frame++);
  state.counters["carrying"] = scene.manager->isDragging_ ? 1 : 0;
}
BENCHMARK(BM_LogicFrameCarrying8x8)->Unit(benchmark::kMillisecond);

void BM_WholeFrame1080x1920Carrying8x8(benchmark::State& state) {
  Scene8 scene(true);
  scene.TakeTopPiece();
  int frame = 0;
  for (auto _ : state) scene.Wiggle(frame++);
  state.counters["carrying"] = scene.manager->isDragging_ ? 1 : 0;
}
BENCHMARK(BM_WholeFrame1080x1920Carrying8x8)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
