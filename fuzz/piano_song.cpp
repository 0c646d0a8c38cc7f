// The piano's song files: a notes or a durations file read the way a song is
// built, each duration turned into the picture of its note.
#include <cstdint>

#include "fuzz/fuzz_check.h"
#include "games/piano/song_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::RandomSource random(size);
  for (const std::string& entry : cloudhop::SplitSongEntries(fuzz::AsText(data, size))) {
    FUZZ_CHECK(!entry.empty());
    FUZZ_CHECK(cloudhop::TrimSongEntry(entry) == entry);
    const float duration = cloudhop::ParseDuration(entry).value_or(4);
    for (int pictures : {0, 1, 4, 13, 14, 20}) {
      const int index = cloudhop::DurationSpriteIndex(duration, pictures, random);
      FUZZ_CHECK(pictures == 0 ? index == -1 : index >= 0 && index < pictures);
    }
  }
  return 0;
}
