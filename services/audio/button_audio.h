#pragma once
// A sound or music switch button: shows onState or offState and flips the
// player's switch through the AudioManager when toggled (the scene connects
// Toggle to the button's clicks). The two state objects are not owned.
#include "services/audio/audio_manager.h"

namespace cloudhop {

struct ButtonAudioSettings {
  bool isMusic = false;
  engine::Handle<engine::GameObject> onState;
  engine::Handle<engine::GameObject> offState;
};

class ButtonAudio : public engine::Behaviour, public ButtonAudioSettings {
 public:
  ButtonAudio() = default;
  explicit ButtonAudio(ButtonAudioSettings settings) : ButtonAudioSettings(std::move(settings)) {}

  bool isOn() const { return isOn_; }
  void SetIsOn(bool on);  // shows onState when on, offState when off

  void Toggle();
  void ToggleSound();
  void ToggleMusic();

 protected:
  void Start() override;

 private:
  bool isOn_ = true;
};

}  // namespace cloudhop
