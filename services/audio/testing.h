#pragma once
// A headless engine with the game's audio for tests: a mixer on a virtual
// device that advances by each frame's unscaled time at the very start of the
// frame (so Update sees a sound that ran out in this frame), tweens, and an
// in-memory preferences store (or the one given). Installs its mixer and
// store while it lives.
#include <memory>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/prefs/prefs.h"
#include "platform/tween/engine_tweens.h"
#include "services/audio/audio_manager.h"

namespace cloudhop::testing {

class AudioClockSystem : public engine::EngineSystem {
 public:
  explicit AudioClockSystem(engine::VirtualAudioDevice& device) : device_(device) {}
  int order() const override { return -1000; }
  void OnInput() override { device_.Advance(engine::Engine::Current().time().unscaledDeltaTime); }

 private:
  engine::VirtualAudioDevice& device_;
};

// A clip of `seconds` of a steady tone, easy to tell from silence.
inline engine::AudioClipPtr Tone(double seconds, const char* name = "tone") {
  std::vector<float> samples(static_cast<size_t>(seconds * engine::kMixRate), 0.25f);
  return std::make_shared<const engine::AudioClip>(name, std::move(samples), 1);
}

class AudioWorld {
 public:
  explicit AudioWorld(std::unique_ptr<engine::PrefsStore> store = engine::PrefsStore::InMemory())
      : prefs(std::move(store)) {
    engine::Prefs::Use(prefs.get());
    engine::Audio::SetCurrent(&mixer);
    engine.AddSystem<engine::TweenSystem>();
    engine.AddSystem<AudioClockSystem>(device);
  }
  ~AudioWorld() {
    engine::AudioSourceComponent::PauseAll(false);
    engine::Audio::SetCurrent(nullptr);
    engine::Prefs::Use(nullptr);
  }
  AudioWorld(const AudioWorld&) = delete;
  AudioWorld& operator=(const AudioWorld&) = delete;

  // The game's audio service, on an object that survives scene loads.
  AudioManager* AddAudioManager(AudioManagerSettings settings = {}) {
    engine::GameObject* object = engine.CreateObject("AudioManager");
    engine.DontDestroyOnLoad(object);
    return object->AddComponent<AudioManager>(settings);
  }

  void Frames(int count, float seconds = 0.1f) {
    for (int i = 0; i < count; ++i) engine.Step(seconds);
  }

  std::unique_ptr<engine::PrefsStore> prefs;
  engine::AudioMixer mixer;
  engine::VirtualAudioDevice device{mixer};
  engine::Engine engine;  // last: its objects go before the mixer they play on
};

}  // namespace cloudhop::testing
