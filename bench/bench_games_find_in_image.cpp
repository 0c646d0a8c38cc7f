// Find in image at its busiest: a picture in the scroll view with four
// masked clues in the bar and a finger sliding the picture to and fro;
// a frame of its logic without a renderer, and a whole 1080 x 1920 frame drawn headless.
#include <benchmark/benchmark.h>

#include <memory>

#include "games/find_in_image/find_in_image_manager.h"
#include "games/find_in_image/find_in_image_scene.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_mixer.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "services/audio/audio_manager.h"
#include "services/behaviours/scene_kit.h"
#include "services/minigame/shot.h"

namespace {

using cloudhop::FindInImageManager;
constexpr float kFrame = 1.0f / 60;

// Chooses the first picture, waits out the pan and puts a finger on the picture.
engine::Vec2 StartPlaying(engine::Engine& e, engine::InputSystem& input) {
  FindInImageManager* m = FindInImageManager::Instance();
  if (!m) return {};
  m->LevelSelectButton(0);
  for (int i = 0; i < 240 && !m->InputEnabled; ++i) e.Step(kFrame);
  const engine::Vec2 at = cloudhop::kit::ScreenRect(&m->_scrollRect->gameObject()).Center();
  input.InjectTouch(0, at, engine::TouchPhase::Began);
  e.Step(kFrame);
  return at;
}

// One frame with the finger sliding the picture to and fro, so every frame draws anew.
void DragFrame(engine::Engine& e, engine::InputSystem& input, engine::Vec2 at, int& frame) {
  const float x = (frame++ % 60 < 30) ? -8.0f : 8.0f;
  input.InjectTouch(0, at + engine::Vec2{x * static_cast<float>(frame % 30), 0}, engine::TouchPhase::Moved);
  e.Step(kFrame);
}

struct LogicScene {
  std::unique_ptr<engine::PrefsStore> prefs = engine::PrefsStore::InMemory();
  engine::AudioMixer mixer;
  std::unique_ptr<engine::Engine> e;
  engine::InputSystem* input = nullptr;
  engine::Vec2 finger;

  LogicScene() {
    engine::Log::SetEcho(false);
    engine::Prefs::Use(prefs.get());
    engine::Prefs::SetInt(cloudhop::kFindInImageTutorialKey, 1);
    engine::Audio::SetCurrent(&mixer);
    e = std::make_unique<engine::Engine>();
    input = &e->AddSystem<engine::InputSystem>();
    e->RegisterScene(std::string(cloudhop::kFindInImageRow.scene),
                     [this](engine::Scene&) { cloudhop::BuildFindInImageScene(*e, cloudhop::kFindInImageRow); });
    e->LoadFirstScene(std::string(cloudhop::kFindInImageRow.scene));
    engine::GameObject* audio = e->CreateObject("AudioManager");
    e->DontDestroyOnLoad(audio);
    audio->AddComponent<cloudhop::AudioManager>();
    e->Step(kFrame);
    finger = StartPlaying(*e, *input);
  }
  ~LogicScene() {
    e.reset();
    engine::Audio::SetCurrent(nullptr);
    engine::Prefs::Use(nullptr);
    engine::Log::SetEcho(true);
  }
};

void BM_FindInImageLogicFrame(benchmark::State& state) {
  LogicScene scene;
  int frame = 0;
  for (auto _ : state) DragFrame(*scene.e, *scene.input, scene.finger, frame);
  state.counters["spots"] = static_cast<double>(FindInImageManager::Instance()->_objectsDictionary.size());
}
BENCHMARK(BM_FindInImageLogicFrame)->Unit(benchmark::kMicrosecond);

void BM_FindInImageFrame1080x1920(benchmark::State& state) {
  engine::Log::SetEcho(false);
  cloudhop::minigame::ShotWorld shot("bench_games_find_in_image", 1080, 1920, 3);
  if (!shot.ok()) {
    state.SkipWithError("no headless renderer");
    return;
  }
  engine::Prefs::SetInt(cloudhop::kFindInImageTutorialKey, 1);
  shot.Open(cloudhop::kFindInImageRow);
  shot.Seconds(0.5f);
  const engine::Vec2 finger = StartPlaying(shot.engine(), shot.input());
  int frame = 0;
  for (auto _ : state) DragFrame(shot.engine(), shot.input(), finger, frame);
  engine::Log::SetEcho(true);
}
BENCHMARK(BM_FindInImageFrame1080x1920)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
