#pragma once
// Game-wide access to the mixer that plays now. The app (or a test) installs
// its mixer; until then, and after that mixer is destroyed, game code gets a
// silent stand-in, so playing a sound never needs a null check.
#include "platform/audio/audio_mixer.h"

namespace engine::Audio {

// The installed mixer, or the silent stand-in. Main thread.
AudioMixer& Current();
// Installs `mixer` (not owned; it must outlive its use or be destroyed first,
// which uninstalls it). nullptr goes back to the stand-in.
void SetCurrent(AudioMixer* mixer);

}  // namespace engine::Audio
