// The piano during a song: a frame of its logic (headless, no renderer) while
// one finger plays each key the song waits for and a second taps a key it
// does not want between them. Near its last note the song is stopped and
// started again, so every frame is one of a song being played.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "games/piano/partitura.h"
#include "games/piano/piano_scene.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_mixer.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "services/audio/audio_manager.h"

namespace {

using cloudhop::Partitura;
using cloudhop::Tecla;
constexpr float kFrame = 1.0f / 60;

// A point 85% along a key from its left end: past the black keys on a white key.
engine::Vec2 Touchable(const Tecla& key) {
  auto c = key.rectTransform().GetWorldCorners();
  return {c[0].x + 0.85f * (c[2].x - c[0].x), (c[0].y + c[2].y) / 2};
}

// The scene headless, a song started and its score in place.
struct Stage {
  std::unique_ptr<engine::PrefsStore> prefs = engine::PrefsStore::InMemory();
  engine::AudioMixer mixer;
  std::unique_ptr<engine::Engine> e;
  engine::InputSystem* input = nullptr;
  Partitura* piano = nullptr;

  Stage() {
    engine::Log::SetEcho(false);
    engine::Prefs::Use(prefs.get());
    engine::Audio::SetCurrent(&mixer);
    e = std::make_unique<engine::Engine>();
    input = &e->AddSystem<engine::InputSystem>();
    cloudhop::minigame::RegisterRow(*e, cloudhop::kPianoRow);
    e->LoadFirstScene(std::string(cloudhop::kPianoRow.scene));
    engine::GameObject* audio = e->CreateObject("AudioManager");
    e->DontDestroyOnLoad(audio);
    audio->AddComponent<cloudhop::AudioManager>();
    Step(30);
    piano = e->FindObjectOfType<Partitura>();
    if (!piano) return;
    piano->StartSong();
    Step(60);
  }
  ~Stage() {
    e.reset();
    engine::Audio::SetCurrent(nullptr);
    engine::Prefs::Use(nullptr);
    engine::Log::SetEcho(true);
  }
  void Step(int frames) {
    for (int i = 0; i < frames; ++i) e->Step(kFrame);
  }
};

// A third of a second per note: the wanted key down for six frames, then a
// wrong one (the lowest key, or the next when the song wants the lowest).
class Player {
 public:
  Player(engine::InputSystem& input, Partitura& piano) : input_(input), piano_(piano) {}
  void Move() {
    if (piano_.currentNota >= piano_.notasPoolSize - 1) {
      piano_.StopSongButtonPressed();
      piano_.StartSong();
      ++restarts_;
    }
    const int wanted = piano_.notasPool[piano_.currentNota]->notaIdx;
    switch (frame_) {
      case 0:
        at_ = Touchable(*piano_.teclas[wanted]);
        input_.InjectTouch(0, at_, engine::TouchPhase::Began);
        ++notes_;
        break;
      case 6:
        input_.InjectTouch(0, at_, engine::TouchPhase::Ended);
        break;
      case 10:
        wrong_ = Touchable(*piano_.teclas[wanted == 0 ? 1 : 0]);
        input_.InjectTouch(1, wrong_, engine::TouchPhase::Began);
        break;
      case 16:
        input_.InjectTouch(1, wrong_, engine::TouchPhase::Ended);
        break;
      default:
        break;
    }
    frame_ = (frame_ + 1) % 20;
  }
  int notes() const { return notes_; }
  int restarts() const { return restarts_; }

 private:
  engine::InputSystem& input_;
  Partitura& piano_;
  engine::Vec2 at_, wrong_;
  int frame_ = 0, notes_ = 0, restarts_ = 0;
};

void BM_LogicFrameDuringASongWithKeysPressed(benchmark::State& state) {
  Stage stage;
  if (!stage.piano || !stage.piano->isPlayingSong() || stage.piano->notasPoolSize < 2) {
    state.SkipWithError("no song is playing");
    return;
  }
  Player player(*stage.input, *stage.piano);
  for (auto _ : state) {
    player.Move();
    stage.e->Step(kFrame);
  }
  state.counters["notes_played"] = player.notes();
  state.counters["restarts"] = player.restarts();
  state.counters["score_notes"] = stage.piano->notasPoolSize;
}
BENCHMARK(BM_LogicFrameDuringASongWithKeysPressed)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
