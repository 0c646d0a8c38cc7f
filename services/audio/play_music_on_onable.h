#pragma once
// Plays a clip as a sound each time its object is shown (enabled).
#include "services/audio/audio_manager.h"

namespace cloudhop {

class PlayMusicOnOnable : public engine::Behaviour {
 public:
  PlayMusicOnOnable() = default;
  explicit PlayMusicOnOnable(engine::AudioClipPtr clip) : audioOnEnable(std::move(clip)) {}

  engine::AudioClipPtr audioOnEnable;

 protected:
  void OnEnable() override {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(audioOnEnable, 1, true);
  }
};

}  // namespace cloudhop
