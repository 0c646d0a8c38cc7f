/*
 * Looks up the AudioManager afresh for each effect, so no pointer is held between calls.
 */
#include "services/behaviours/sound.h"

#include "services/audio/audio_manager.h"

namespace cloudhop {

void PlaySoundEffect(const engine::AudioClipPtr& clip) {
  if (!clip) return;
  if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(clip, 1, true);
}

}  // namespace cloudhop
