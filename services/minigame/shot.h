#pragma once
// The headless world of a game's screenshot tool: in-memory preferences, a
// mixer, an engine with a headless renderer, input and the audio service, a
// fake menu to go home to, and the game's row to open.
//
//   cloudhop::minigame::ShotWorld shot("labyrinth_shot", 1080, 1920, seed);
//   if (!shot.ok()) return 1;
//   engine::Prefs::SetInt(...);   // what the picture needs stored
//   shot.Open(cloudhop::kLabyrinthRow);
//   shot.Seconds(1);
//   return shot.Save(argv[1]) ? 0 : 1;
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/audio/audio.h"
#include "platform/audio/audio_mixer.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render.h"
#include "services/audio/audio_manager.h"
#include "services/minigame/minigame_row.h"

namespace cloudhop::minigame {

class ShotWorld {
 public:
  static constexpr float kFrame = 1.0f / 60.0f;

  ShotWorld(const char* tool, int width, int height, uint64_t seed)
      : renderer_(engine_.AddSystem<engine::Renderer>(
            engine::WindowSettings{.width = width, .height = height, .headless = true})),
        input_(engine_.AddSystem<engine::InputSystem>()) {
    engine_.random().Seed(seed);
    if (!renderer_.ok()) std::fprintf(stderr, "%s: %s\n", tool, renderer_.error().c_str());
  }

  bool ok() const { return renderer_.ok(); }
  engine::Engine& engine() { return engine_; }
  engine::InputSystem& input() { return input_; }

  // Registers the row (and the fake menu) and opens its scene, with the audio service in front.
  void Open(const MinigameRow& row) {
    RegisterRow(engine_, row);
    engine_.RegisterScene(std::string(kMainMenuScene), [](engine::Scene&) {});
    engine_.LoadFirstScene(std::string(row.scene));
    engine::GameObject* audio = engine_.CreateObject("AudioManager");
    engine_.DontDestroyOnLoad(audio);
    audio->AddComponent<AudioManager>();
  }
  void Seconds(float seconds) {
    for (float t = 0; t < seconds; t += kFrame) engine_.Step(kFrame);
  }
  // A finger tap at a screen point (two frames).
  void Tap(engine::Vec2 at) {
    input_.InjectTouch(0, at, engine::TouchPhase::Began);
    engine_.Step(kFrame);
    input_.InjectTouch(0, at, engine::TouchPhase::Ended);
    engine_.Step(kFrame);
  }
  // Saves the frame; with CLOUDHOP_SHOT_TEXTURES set, also lists every live
  // texture on standard output (name, size, CPU copy, renderer copy).
  bool Save(const char* png) {
    if (std::getenv("CLOUDHOP_SHOT_TEXTURES")) PrintTextures();
    return renderer_.SaveScreenshot(png);
  }
  static void PrintTextures() {
    for (const engine::Texture::Residency& t : engine::Texture::Resident())
      std::printf("texture %s %dx%d%s%s\n", t.name.empty() ? "(unnamed)" : t.name.c_str(), t.width, t.height,
                  t.cpuCopy ? " cpu" : "", t.native ? " native" : "");
  }

 private:
  // Installed first and removed last: the engine's objects use both until they go.
  struct Services {
    std::unique_ptr<engine::PrefsStore> prefs = engine::PrefsStore::InMemory();
    engine::AudioMixer mixer;
    Services() {
      engine::Prefs::Use(prefs.get());
      engine::Audio::SetCurrent(&mixer);
    }
    ~Services() {
      engine::Audio::SetCurrent(nullptr);
      engine::Prefs::Use(nullptr);
    }
  } services_;
  engine::Engine engine_;
  engine::Renderer& renderer_;
  engine::InputSystem& input_;
};

}  // namespace cloudhop::minigame
