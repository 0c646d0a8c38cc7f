#pragma once
// A minigame's scene opened for a benchmark of its logic: in-memory
// preferences, a mixer with no device, the engine with input and the audio
// service, and no renderer.
//
//   HeadlessScene scene;
//   engine::Prefs::SetInt("ColorTutu", 1);  // what the scene reads as it opens
//   scene.Open(row);
#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/audio.h"
#include "platform/audio/audio_mixer.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "services/audio/audio_manager.h"
#include "services/minigame/minigame_row.h"

struct HeadlessScene {
  static constexpr float kFrame = 1.0f / 60;

  std::unique_ptr<engine::PrefsStore> prefs = engine::PrefsStore::InMemory();
  engine::AudioMixer mixer;
  std::unique_ptr<engine::Engine> e;
  engine::InputSystem* input = nullptr;

  explicit HeadlessScene(uint64_t seed = 1) {
    engine::Log::SetEcho(false);
    engine::Prefs::Use(prefs.get());
    engine::Audio::SetCurrent(&mixer);
    e = std::make_unique<engine::Engine>();
    e->random().Seed(seed);
    input = &e->AddSystem<engine::InputSystem>();
  }
  ~HeadlessScene() {
    e.reset();
    engine::Audio::SetCurrent(nullptr);
    engine::Prefs::Use(nullptr);
    engine::Log::SetEcho(true);
  }
  HeadlessScene(const HeadlessScene&) = delete;
  HeadlessScene& operator=(const HeadlessScene&) = delete;

  void Open(const cloudhop::MinigameRow& row) {
    cloudhop::minigame::RegisterRow(*e, row);
    e->LoadFirstScene(std::string(row.scene));
    engine::GameObject* audio = e->CreateObject("AudioManager");
    e->DontDestroyOnLoad(audio);
    audio->AddComponent<cloudhop::AudioManager>();
  }
  void Step(int frames) {
    for (int i = 0; i < frames; ++i) e->Step(kFrame);
  }
};
