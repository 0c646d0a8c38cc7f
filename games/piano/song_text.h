#pragma once
// Reading the piano's song files. A notes file lists note names and a
// durations file one duration per note, both separated by ','; every entry is
// trimmed of white space. A duration is a whole number ("4") or a fraction of
// two ("3/2"). Durations only pick the notes' pictures: 1 whole, 2 half,
// 4 quarter, 8 eighth, 16 sixteenth, 3 the dotted half.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/random.h"

namespace cloudhop {

// The trimmed entries of a song file; empty entries (a trailing comma) are left out.
std::vector<std::string> SplitSongEntries(std::string_view text);
std::string_view TrimSongEntry(std::string_view entry);

// A duration entry as a number, or nullopt when it is neither "N" nor "N/M" (M not 0).
std::optional<float> ParseDuration(std::string_view entry);

// The picture of a note of duration `d` among `pictureCount` pictures: 2 one
// of 1-4, above 2 and below 4 the last one, 4 one of 5-8, above 4 up to 8 one
// of 9-12, above 8 one of 13 on, anything else 0 (each range drawn uniformly
// from `random`). Kept inside the pictures there are; -1 when there are none.
int DurationSpriteIndex(float d, int pictureCount, engine::RandomSource& random);

}  // namespace cloudhop
