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
#include "platform/audio/audio.h"
#include "platform/audio/audio_mixer.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "services/audio/audio_manager.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

void Steps(engine::Engine& e, float seconds) {
  for (float t = 0; t < seconds; t += kFrame) e.Step(kFrame);
}

// The middle of a key's rectangle, in screen points.
engine::Vec2 KeyCentre(cloudhop::Tecla& key) {
  auto c = key.rectTransform().GetWorldCorners();
  return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
}

void Tap(engine::Engine& e, engine::InputSystem& input, engine::Vec2 at) {
  input.InjectTouch(0, at, engine::TouchPhase::Began);
  e.Step(kFrame);
  input.InjectTouch(0, at, engine::TouchPhase::Ended);
  e.Step(kFrame);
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

  auto prefs = engine::PrefsStore::InMemory();
  engine::Prefs::Use(prefs.get());
  engine::AudioMixer mixer;
  engine::Audio::SetCurrent(&mixer);

  int code = 1;
  {
    engine::Engine e;
    e.random().Seed(seed);
    auto& renderer =
        e.AddSystem<engine::Renderer>(engine::WindowSettings{.width = width, .height = height, .headless = true});
    if (!renderer.ok()) {
      std::fprintf(stderr, "piano_shot: %s\n", renderer.error().c_str());
      return 1;
    }
    auto& input = e.AddSystem<engine::InputSystem>();
    cloudhop::minigame::RegisterRow(e, cloudhop::kPianoRow);
    e.RegisterScene(std::string(cloudhop::kMainMenuScene), [](engine::Scene&) {});
    engine::GameObject* audio = e.CreateObject("AudioManager");
    e.DontDestroyOnLoad(audio);
    audio->AddComponent<cloudhop::AudioManager>();
    e.LoadFirstScene(std::string(cloudhop::kPianoRow.scene));

    Steps(e, 0.5f);
    auto* piano = e.FindObjectOfType<cloudhop::Partitura>();
    if (piano && mode == "song") {
      piano->StartSong();
      Steps(e, 1.2f);
      for (int i = 0; i < notes; ++i) {
        if (cloudhop::Tecla* key = NextKey(*piano)) Tap(e, input, KeyCentre(*key));
        Steps(e, 0.4f);
      }
      if (cloudhop::Tecla* key = NextKey(*piano)) {
        input.InjectTouch(0, KeyCentre(*key), engine::TouchPhase::Began);
        Steps(e, 0.1f);
      }
    } else if (piano && mode == "press") {
      input.InjectTouch(0, KeyCentre(*piano->teclas[0]), engine::TouchPhase::Began);
      input.InjectTouch(1, KeyCentre(*piano->teclas[6]), engine::TouchPhase::Began);
      piano->teclas[10]->Highlight(true);
      Steps(e, 0.1f);
    } else if (piano && mode == "celebration") {
      piano->StartSong();
      Steps(e, 0.2f);
      while (cloudhop::Tecla* key = NextKey(*piano)) {
        if (!key->isOn)
          Tap(e, input, KeyCentre(*key));
        else
          e.Step(kFrame);
      }
      Steps(e, 1.2f);
    }
    code = renderer.SaveScreenshot(argv[1]) ? 0 : 1;
  }
  engine::Audio::SetCurrent(nullptr);
  engine::Prefs::Use(nullptr);
  return code;
}
