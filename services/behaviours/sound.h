#pragma once
// How the shared behaviours play an effect: through the game's AudioManager,
// as a scene-dependent sound at full volume. No clip or no audio service: silence.
#include "platform/audio/audio_clip.h"

namespace cloudhop {

void PlaySoundEffect(const engine::AudioClipPtr& clip);

}  // namespace cloudhop
