/*
 * Turns song text into trimmed entries, entries into numbers and numbers into picture indices.
 * Splitting and duration parsing trim alike, so an entry parses the same before or after the
 * split. An unreadable duration comes back as nullopt, which leaves the fallback to the caller.
 */
#include "games/piano/song_text.h"

#include <algorithm>
#include <charconv>

namespace cloudhop {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// The digits must fill the whole text: "4x" stops short of the end and an overflowing number sets
// the error, so both give nullopt.
std::optional<int> ParseWhole(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || ptr != end || text.empty()) return std::nullopt;
  return value;
}

}  // namespace

std::string_view TrimSongEntry(std::string_view entry) {
  while (!entry.empty() && IsSpace(entry.front())) entry.remove_prefix(1);
  while (!entry.empty() && IsSpace(entry.back())) entry.remove_suffix(1);
  return entry;
}

std::vector<std::string> SplitSongEntries(std::string_view text) {
  std::vector<std::string> entries;
  // With no comma left, the search is clamped to the end of the text, start becomes size + 1 and
  // the loop ends after the last entry.
  for (size_t start = 0; start <= text.size();) {
    size_t comma = std::min(text.find(',', start), text.size());
    std::string_view entry = TrimSongEntry(text.substr(start, comma - start));
    if (!entry.empty()) entries.emplace_back(entry);
    start = comma + 1;
  }
  return entries;
}

std::optional<float> ParseDuration(std::string_view entry) {
  entry = TrimSongEntry(entry);
  const size_t slash = entry.find('/');
  if (slash == std::string_view::npos) {
    auto whole = ParseWhole(entry);
    return whole ? std::optional<float>(static_cast<float>(*whole)) : std::nullopt;
  }
  auto top = ParseWhole(TrimSongEntry(entry.substr(0, slash)));
  auto bottom = ParseWhole(TrimSongEntry(entry.substr(slash + 1)));
  // "3/2" gives 1.5. In "3/2/1" the part after the first slash is "2/1", which is no whole number,
  // so the entry is refused.
  if (!top || !bottom || *bottom == 0) return std::nullopt;
  return static_cast<float>(*top) / static_cast<float>(*bottom);
}

int DurationSpriteIndex(float d, int pictureCount, engine::RandomSource& random) {
  if (pictureCount <= 0) return -1;
  int index = 0;
  // Range leaves out its upper bound: with 18 pictures, 16 draws from 13 to 17 and 3 gives 17. The
  // fraction "3/2" is 1.5 and stays at 0.
  if (d == 2)
    index = random.Range(1, 5);
  else if (d > 2 && d < 4)
    index = pictureCount - 1;
  else if (d == 4)
    index = random.Range(5, 9);
  else if (d > 4 && d <= 8)
    index = random.Range(9, 13);
  else if (d > 8)
    index = random.Range(13, pictureCount);
  // Fewer pictures than the ranges need: the last one stands in.
  return std::clamp(index, 0, pictureCount - 1);
}

}  // namespace cloudhop
