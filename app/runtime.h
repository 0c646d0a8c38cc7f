#pragma once
// The services every run of the game has, whatever its scene: preferences,
// audio, physics and tweens, installed into an engine. Tests and the game
// executable build the same runtime; tests ask for in-memory preferences and
// the virtual audio device.
#include <filesystem>
#include <memory>

#include "platform/audio/audio_device.h"
#include "platform/audio/audio_mixer.h"
#include "platform/core/engine.h"
#include "platform/prefs/prefs.h"

namespace cloudhop {

struct RuntimeSettings {
  bool inMemoryPrefs = false;
  std::filesystem::path dataDir;  // empty: the user's data directory
  bool mute = false;              // never open an audio device
};

class Runtime {
 public:
  Runtime(engine::Engine& engine, const RuntimeSettings& settings);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  engine::PrefsStore& prefs() { return *prefs_; }
  engine::AudioMixer& mixer() { return *mixer_; }
  engine::AudioOutput& audio() { return *output_; }

 private:
  std::unique_ptr<engine::PrefsStore> prefs_;
  std::unique_ptr<engine::AudioMixer> mixer_;  // before the output: the output closes first
  std::unique_ptr<engine::AudioOutput> output_;
};

}  // namespace cloudhop
