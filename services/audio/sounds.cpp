/*
 * Looks an effect up by its enum value and plays it as a scene-dependent sound at full volume.
 */
#include "services/audio/sounds.h"

#include <string>

#include "platform/core/log.h"

namespace cloudhop {

engine::AudioClipPtr Sounds::Clip(SoundEffects effect) const {
  // As size_t a negative value becomes huge, so one comparison rejects both ends.
  const auto index = static_cast<size_t>(effect);
  return index < soundEffects.size() ? soundEffects[index] : nullptr;
}

void Sounds::Play(SoundEffects effect) {
  engine::AudioClipPtr clip = Clip(effect);
  if (!clip) {
    engine::Log::Warning("Sounds: no clip for effect " + std::to_string(static_cast<int>(effect)));
    return;
  }
  if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(std::move(clip), 1, true);
}

}  // namespace cloudhop
