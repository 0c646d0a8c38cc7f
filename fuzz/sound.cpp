// A sound file (WAV or Ogg Vorbis) loaded the way every clip is: decoded,
// mixed down when it has more channels than the mixer takes, resampled.
#include <cstdint>

#include "fuzz/fuzz_check.h"
#include "fuzz/scratch_dir.h"
#include "platform/audio/audio_clip.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto file = fuzz::ScratchDir::Get().Write("clip.snd", data, size);
  if (const engine::AudioClipPtr clip = engine::AudioClip::Load(file.string())) {
    FUZZ_CHECK(clip->channels() == 1 || clip->channels() == 2);
    FUZZ_CHECK(clip->frames() >= 0);
  }
  engine::AudioClip::ClearCache();
  return 0;
}
