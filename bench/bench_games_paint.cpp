// The colouring game while a finger paints: a frame of its logic (headless,
// no renderer), the same frame drawn at 1080 x 1920 (the brushes into the
// painting too), and keeping the page: the bake (the painting read back), its
// JPEG, Base64 and the committed write to a preferences file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "games/paint/paint_mini_game_script.h"
#include "games/paint/paint_scene.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_mixer.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "services/audio/audio_manager.h"
#include "services/behaviours/scene_kit.h"
#include "services/minigame/shot.h"

namespace {

using cloudhop::PaintMiniGameScript;
constexpr float kFrame = 1.0f / 60;

// A finger down on the painting that sweeps it to and fro.
class Sweep {
 public:
  Sweep(engine::Engine& e, engine::InputSystem& input) : input_(input) {
    area_ = cloudhop::kit::ScreenRect(e.Find("PaintArea"));
    input_.InjectTouch(0, At(), engine::TouchPhase::Began);
    e.Step(kFrame);
  }
  void Move() {
    step_ = (step_ + 1) % 120;
    input_.InjectTouch(0, At(), engine::TouchPhase::Moved);
  }

 private:
  engine::Vec2 At() const {
    const float t = static_cast<float>(step_ < 60 ? step_ : 120 - step_) / 60;
    return {area_.x + (0.1f + 0.8f * t) * area_.width, area_.y + (0.3f + 0.4f * t) * area_.height};
  }
  engine::InputSystem& input_;
  engine::Rect area_;
  int step_ = 0;
};

void OpenPage(engine::Engine& e) {
  for (int i = 0; i < 150; ++i) e.Step(kFrame);
  PaintMiniGameScript::Instance()->LoadLevel(0);
  e.Step(kFrame);
}

// The scene opened headless on its first page.
struct Headless {
  std::unique_ptr<engine::PrefsStore> prefs = engine::PrefsStore::InMemory();
  engine::AudioMixer mixer;
  std::unique_ptr<engine::Engine> e;
  engine::InputSystem* input = nullptr;

  Headless() {
    engine::Log::SetEcho(false);
    engine::Prefs::Use(prefs.get());
    engine::Prefs::SetInt(cloudhop::kPaintHintKey, 1);
    engine::Audio::SetCurrent(&mixer);
    e = std::make_unique<engine::Engine>();
    input = &e->AddSystem<engine::InputSystem>();
    cloudhop::minigame::RegisterRow(*e, cloudhop::kPaintRow);
    e->LoadFirstScene(std::string(cloudhop::kPaintRow.scene));
    engine::GameObject* audio = e->CreateObject("AudioManager");
    e->DontDestroyOnLoad(audio);
    audio->AddComponent<cloudhop::AudioManager>();
    OpenPage(*e);
  }
  ~Headless() {
    e.reset();
    engine::Audio::SetCurrent(nullptr);
    engine::Prefs::Use(nullptr);
    engine::Log::SetEcho(true);
  }
};

void BM_LogicFrameWhilePainting(benchmark::State& state) {
  Headless scene;
  Sweep sweep(*scene.e, *scene.input);
  for (auto _ : state) {
    sweep.Move();
    scene.e->Step(kFrame);
  }
}
BENCHMARK(BM_LogicFrameWhilePainting)->Unit(benchmark::kMicrosecond);

// The row opened in a drawn world at 1080 x 1920 on its first page; false without a renderer.
bool OpenDrawn(cloudhop::minigame::ShotWorld& shot, benchmark::State& state) {
  if (!shot.ok()) {
    state.SkipWithError("no renderer");
    return false;
  }
  engine::Prefs::SetInt(cloudhop::kPaintHintKey, 1);
  shot.Open(cloudhop::kPaintRow);
  OpenPage(shot.engine());
  return true;
}

// Argument 1: a finger painting; 0: the page open, no finger (what painting adds to a frame).
void BM_WholeFrame1080x1920(benchmark::State& state) {
  engine::Log::SetEcho(false);
  cloudhop::minigame::ShotWorld shot("bench_games_paint", 1080, 1920, 1);
  if (!OpenDrawn(shot, state)) return;
  std::optional<Sweep> sweep;
  if (state.range(0) == 1) sweep.emplace(shot.engine(), shot.input());
  for (auto _ : state) {
    if (sweep) sweep->Move();
    shot.engine().Step(kFrame);
  }
  engine::Log::SetEcho(true);
}
BENCHMARK(BM_WholeFrame1080x1920)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Bake + encode + store: what going back to the gallery (or a pause) costs.
void BM_BakeEncodeStore(benchmark::State& state) {
  engine::Log::SetEcho(false);
  cloudhop::minigame::ShotWorld shot("bench_games_paint", 1080, 1920, 1);
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("bench_paint_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  auto store = engine::PrefsStore::Open(dir / "prefs.db");
  engine::PrefsStore& before = engine::Prefs::Current();
  engine::Prefs::Use(store.get());
  if (!OpenDrawn(shot, state)) {
    engine::Prefs::Use(&before);
    return;
  }
  Sweep sweep(shot.engine(), shot.input());
  for (int i = 0; i < 60; ++i) {
    sweep.Move();
    shot.engine().Step(kFrame);
  }
  PaintMiniGameScript* game = PaintMiniGameScript::Instance();
  for (auto _ : state) game->KeepNow();
  state.counters["stored_bytes"] = static_cast<double>(engine::Prefs::GetString(cloudhop::paint::PictureKey(0)).size());
  engine::Prefs::Use(&before);
  engine::Log::SetEcho(true);
  shot.engine().LoadScene(std::string(cloudhop::kMainMenuScene));
  shot.engine().Step(kFrame);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_BakeEncodeStore)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
