// Headless pictures of the piano:
//   piano_shot OUT.png [free|song|press|celebration] [WIDTHxHEIGHT] [NOTES] [SEED]
// free: the piano as it opens; song: a song started and NOTES of it played;
// press: two keys held down at once (a white and a black one) and a black key highlighted; celebration: a second into
// the celebration.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "games/piano/partitura.h"
#include "games/piano/piano_scene.h"
#include "platform/input/input.h"
#include "platform/ui/ui.h"
#include "services/minigame/shot.h"

namespace {

// The middle of a key's rectangle, in screen points.
engine::Vec2 KeyCentre(cloudhop::Tecla& key) {
  auto c = key.rectTransform().GetWorldCorners();
  return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
}

// The key the song waits for.
cloudhop::Tecla* NextKey(cloudhop::Partitura& p) {
  if (p.currentNota >= p.notasPoolSize) return nullptr;
  int idx = p.notasPool[p.currentNota]->notaIdx;
  return p.teclas[idx].get();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: piano_shot OUT.png [free|song|press|celebration] [WIDTHxHEIGHT] [NOTES] [SEED]\n");
    return 2;
  }
  const std::string mode = argc > 2 ? argv[2] : "free";
  int width = 540, height = 960;
  if (argc > 3 && std::sscanf(argv[3], "%dx%d", &width, &height) != 2) {
    std::fprintf(stderr, "piano_shot: bad size \"%s\"\n", argv[3]);
    return 2;
  }
  const int notes = argc > 4 ? std::atoi(argv[4]) : 5;
  const uint64_t seed = argc > 5 ? std::strtoull(argv[5], nullptr, 10) : 1;

  cloudhop::minigame::ShotWorld shot("piano_shot", width, height, seed);
  if (!shot.ok()) return 1;
  shot.Open(cloudhop::kPianoRow);
  engine::InputSystem& input = shot.input();
  {
    shot.Seconds(0.5f);
    auto* piano = shot.engine().FindObjectOfType<cloudhop::Partitura>();
    if (piano && mode == "song") {
      piano->StartSong();
      shot.Seconds(1.2f);
      for (int i = 0; i < notes; ++i) {
        if (cloudhop::Tecla* key = NextKey(*piano)) shot.Tap(KeyCentre(*key));
        shot.Seconds(0.4f);
      }
      if (cloudhop::Tecla* key = NextKey(*piano)) {
        input.InjectTouch(0, KeyCentre(*key), engine::TouchPhase::Began);
        shot.Seconds(0.1f);
      }
    } else if (piano && mode == "press") {
      input.InjectTouch(0, KeyCentre(*piano->teclas[0]), engine::TouchPhase::Began);
      input.InjectTouch(1, KeyCentre(*piano->teclas[6]), engine::TouchPhase::Began);
      piano->teclas[10]->Highlight(true);
      shot.Seconds(0.1f);
    } else if (piano && mode == "celebration") {
      piano->StartSong();
      shot.Seconds(0.2f);
      while (cloudhop::Tecla* key = NextKey(*piano)) {
        if (!key->isOn)
          shot.Tap(KeyCentre(*key));
        else
          shot.Seconds(shot.kFrame);
      }
      shot.Seconds(1.2f);
    }
  }
  return shot.Save(argv[1]) ? 0 : 1;
}
