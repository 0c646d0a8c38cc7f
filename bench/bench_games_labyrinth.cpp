// The labyrinth at its biggest: generating a 25-row maze with the scene's full
// column count, building that board, and a frame of the scene while the ball rolls.
#include <benchmark/benchmark.h>

#include <memory>

#include "games/labyrinth/labyrinth_scene.h"
#include "games/labyrinth/lb_game_manager.h"
#include "games/labyrinth/maze_generation.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_mixer.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"
#include "services/audio/audio_manager.h"

namespace {

using cloudhop::LB_GameManager;

constexpr int kRows = 25;
// The scene's grid leaves 920 x 1160 reference units for the cells.
const int kColumns = LB_GameManager::ColumnCount(920, 1160, kRows);

void BM_GenerateMaze25Rows(benchmark::State& state) {
  engine::RandomSource rng(42);
  for (auto _ : state) {
    cloudhop::MazeGeneration::Maze maze(kColumns, kRows, rng);
    benchmark::DoNotOptimize(maze(0, 0));
  }
  state.counters["columns"] = kColumns;
}
BENCHMARK(BM_GenerateMaze25Rows)->Unit(benchmark::kMillisecond)->MinTime(0.5);

// The scene opened at the stored level that gives 25 rows, headless, without a renderer.
struct Scene25 {
  std::unique_ptr<engine::PrefsStore> prefs = engine::PrefsStore::InMemory();
  engine::AudioMixer mixer;
  std::unique_ptr<engine::Engine> e;
  LB_GameManager* manager = nullptr;

  Scene25() {
    engine::Log::SetEcho(false);
    engine::Prefs::Use(prefs.get());
    engine::Prefs::SetInt(cloudhop::LB_StaticInfo::LevelKey(), 50);
    engine::Prefs::SetInt(LB_GameManager::PP_ColorMaster, 1);
    engine::Audio::SetCurrent(&mixer);
    e = std::make_unique<engine::Engine>();
    cloudhop::minigame::RegisterRow(*e, cloudhop::kLabyrinthRow);
    e->LoadFirstScene(std::string(cloudhop::kLabyrinthRow.scene));
    engine::GameObject* audio = e->CreateObject("AudioManager");
    e->DontDestroyOnLoad(audio);
    audio->AddComponent<cloudhop::AudioManager>();
    manager = e->FindObjectOfType<LB_GameManager>();
    for (int i = 0; i < 3; ++i) e->Step(1.0f / 60);
  }
  ~Scene25() {
    e.reset();
    engine::Audio::SetCurrent(nullptr);
    engine::Prefs::Use(nullptr);
    engine::Log::SetEcho(true);
  }
};

void BM_LoadGame25Rows(benchmark::State& state) {
  Scene25 scene;
  for (auto _ : state) {
    scene.manager->LoadGame();
    scene.e->Step(1.0f / 60);  // the old board goes and the ball is placed
    scene.e->Step(1.0f / 60);
  }
}
BENCHMARK(BM_LoadGame25Rows)->Unit(benchmark::kMillisecond);

void BM_FrameOf25RowScene(benchmark::State& state) {
  Scene25 scene;
  for (auto _ : state) scene.e->Step(1.0f / 60);
}
BENCHMARK(BM_FrameOf25RowScene)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
