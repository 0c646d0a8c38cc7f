/*
 * Turns level text into PC_Level records: the text is cut into numbered lines, the header is
 * dropped, and each other line is split, converted and checked before it becomes a level. A line
 * that fails a check is logged with its number and left out. The constructor runs all this at
 * once, preferring text given in the settings over the resource, and levels_ ends up with at least
 * one entry.
 */
#include "games/pairs_of_cards/pc_level_loader.h"

#include <charconv>

#include "platform/core/log.h"
#include "platform/resources/resources.h"

namespace cloudhop {
namespace {

constexpr size_t kFields = 8;

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The number must fill the whole trimmed field: " 12 " gives 12, while "12x", "+5", an empty field
// and a value too large for int give nullopt.
std::optional<int> ToInt(std::string_view field) {
  field = Trim(field);
  int value = 0;
  auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
  if (ec != std::errc() || end != field.data() + field.size() || field.empty()) return std::nullopt;
  return value;
}

std::vector<std::string_view> Split(std::string_view line, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  // Runs one step past the end so that the last part is pushed too: "a,,b" gives three parts with
  // an empty middle one.
  for (size_t i = 0; i <= line.size(); ++i) {
    if (i == line.size() || line[i] == separator) {
      parts.push_back(line.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

// Lines with their 1-based numbers in the file; blank lines dropped.
std::vector<std::pair<int, std::string_view>> Lines(std::string_view text) {
  std::vector<std::pair<int, std::string_view>> lines;
  int number = 1;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '\r' && text[i] != '\n') continue;
    std::string_view line = text.substr(start, i - start);
    if (!Trim(line).empty()) lines.emplace_back(number, line);
    // A CR LF pair ends one line, not two.
    if (i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n') ++i;
    ++number;
    start = i + 1;
  }
  return lines;
}

void Skip(std::string_view source, int number, std::string_view line, std::string_view why) {
  engine::Log::Warning(std::string(source) + ": line " + std::to_string(number) + " skipped (" + std::string(why) +
                       "): \"" + std::string(line) + "\"");
}

std::optional<PC_Level> ParseLine(std::string_view source, int number, std::string_view line) {
  const auto fields = Split(line, ',');
  if (fields.size() < kFields) {
    Skip(source, number, line, "fewer than eight fields");
    return std::nullopt;
  }
  // Field 0 stays text and field 6 is never converted, so either may hold anything.
  const int numeric[] = {1, 2, 3, 4, 5, 7};
  int values[kFields] = {};
  for (int f : numeric) {
    auto v = ToInt(fields[f]);
    if (!v) {
      Skip(source, number, line, "field " + std::to_string(f) + " is not a whole number");
      return std::nullopt;
    }
    values[f] = *v;
  }
  PC_Level level;
  level.code_ = std::string(Trim(fields[0]));
  level.cardAmount_ = values[1];
  level.minTime_ = values[2];
  level.showTime_ = values[3];
  level.rows_ = values[4];
  level.cols_ = values[5];
  level.BW_ = values[7] == 1;
  // Cards are dealt in pairs, so an odd count would leave one card without a partner.
  if (level.cardAmount_ <= 0 || level.cardAmount_ % 2 != 0) {
    Skip(source, number, line, "the card count must be even and above zero");
    return std::nullopt;
  }
  if (level.cols_ <= 0) {
    Skip(source, number, line, "the grid needs at least one column");
    return std::nullopt;
  }
  return level;
}

}  // namespace

PC_LevelLoader::PC_LevelLoader(PC_LevelLoaderSettings settings) : PC_LevelLoaderSettings(std::move(settings)) {
  LoadLevels(LevelsFile);
}

void PC_LevelLoader::LoadLevels(const std::string& levelsFile) {
  // Text given directly wins even when it is empty, which then leads to the built-in level.
  std::optional<std::string> text = levelsText;
  if (!text) text = engine::Resources::LoadText(levelsFile);
  levels_ = ParseLevels(text.value_or(""), levelsFile);
  if (levels_.empty()) {
    engine::Log::Warning(levelsFile + ": no playable level; playing a built-in one");
    levels_.push_back(DefaultLevel());
  }
}

std::vector<PC_Level> PC_LevelLoader::ParseLevels(std::string_view text, std::string_view source) {
  std::vector<PC_Level> levels;
  auto lines = Lines(text);
  // Blank lines are already gone, so the header is the first line with content, wherever it
  // stands.
  for (size_t i = 1; i < lines.size(); ++i)  // the first line is the header
    if (auto level = ParseLine(source, lines[i].first, lines[i].second)) levels.push_back(std::move(*level));
  return levels;
}

PC_Level PC_LevelLoader::DefaultLevel() {
  PC_Level level;
  level.code_ = "1";
  level.cardAmount_ = 6;
  level.minTime_ = 30;
  level.showTime_ = 5;
  level.rows_ = 3;
  level.cols_ = 2;
  return level;
}

}  // namespace cloudhop
