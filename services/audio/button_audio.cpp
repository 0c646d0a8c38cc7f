/*
 * Takes the switch's state from the manager at Start and again at each toggle, not from isOn_, so
 * a change made elsewhere is respected. A toggle updates the two objects, then the manager, then
 * the store.
 */
#include "services/audio/button_audio.h"

namespace cloudhop {

void ButtonAudio::Start() {
  if (AudioManager* audio = AudioManager::Instance()) SetIsOn(isMusic ? audio->isMusic() : audio->isSound());
}

void ButtonAudio::SetIsOn(bool on) {
  isOn_ = on;
  if (onState) onState->SetActive(on);
  if (offState) offState->SetActive(!on);
}

void ButtonAudio::Toggle() {
  if (isMusic)
    ToggleMusic();
  else
    ToggleSound();
}

void ButtonAudio::ToggleMusic() {
  AudioManager* audio = AudioManager::Instance();
  if (!audio) return;
  const bool m = audio->isMusic();
  SetIsOn(!m);
  audio->SetMusicVolume(m ? 0.0f : 1.0f);
  audio->SetIsMusic(!m);
  // Kept like the settings panel's switch, so the choice survives a restart.
  audio->SaveSwitches();
}

void ButtonAudio::ToggleSound() {
  AudioManager* audio = AudioManager::Instance();
  if (!audio) return;
  const bool s = audio->isSound();
  const bool m = audio->isMusic();
  SetIsOn(!s);
  audio->SetVolume(!s);
  // m is not negated: flipping sound keeps the music choice and only reapplies its volume.
  audio->SetMusicVolume(m ? 1.0f : 0.0f);
  audio->SetIsSound(!s);
  audio->SaveSwitches();
}

}  // namespace cloudhop
