#include "platform/audio/audio.h"

namespace engine::Audio {
namespace {

struct Installed {
  AudioMixer* mixer = nullptr;
  LifeTokenPtr alive;
};

Installed& Slot() {
  static Installed installed;
  return installed;
}

// Never connected to a device: sources exist and report state, nothing sounds
// and nothing advances.
AudioMixer& StandIn() {
  static AudioMixer stand_in;
  return stand_in;
}

}  // namespace

AudioMixer& Current() {
  Installed& installed = Slot();
  if (installed.mixer && installed.alive->alive) return *installed.mixer;
  return StandIn();
}

void SetCurrent(AudioMixer* mixer) { Slot() = mixer ? Installed{mixer, mixer->token()} : Installed{}; }

}  // namespace engine::Audio
