// The piano during a song: a frame of its logic (headless, no renderer) while
// one finger plays each key the song waits for and a second taps a key it
// does not want between them. Near its last note the song is stopped and
// started again, so every frame is one of a song being played.
#include <benchmark/benchmark.h>

#include "bench/headless_scene.h"
#include "games/piano/partitura.h"
#include "games/piano/piano_scene.h"

namespace {

using cloudhop::Partitura;
using cloudhop::Tecla;

// A point 85% along a key from its left end: past the black keys on a white key.
engine::Vec2 Touchable(const Tecla& key) {
  auto c = key.rectTransform().GetWorldCorners();
  return {c[0].x + 0.85f * (c[2].x - c[0].x), (c[0].y + c[2].y) / 2};
}

// The scene opened, a song started and its score in place; nullptr when it has no piano.
Partitura* StartASong(HeadlessScene& scene) {
  scene.Open(cloudhop::kPianoRow);
  scene.Step(30);
  Partitura* piano = scene.e->FindObjectOfType<Partitura>();
  if (!piano) return nullptr;
  piano->StartSong();
  scene.Step(60);
  return piano;
}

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
  HeadlessScene stage;
  Partitura* piano = StartASong(stage);
  if (!piano || !piano->isPlayingSong() || piano->notasPoolSize < 2) {
    state.SkipWithError("no song is playing");
    return;
  }
  Player player(*stage.input, *piano);
  for (auto _ : state) {
    player.Move();
    stage.Step(1);
  }
  state.counters["notes_played"] = player.notes();
  state.counters["restarts"] = player.restarts();
  state.counters["score_notes"] = piano->notasPoolSize;
}
BENCHMARK(BM_LogicFrameDuringASongWithKeysPressed)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
