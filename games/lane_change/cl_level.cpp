/*
 * Turns the level text into playable levels and picks the one for a stored index. ParseCLLevels
 * hands each line after the header to ParseLine, which logs a warning and returns nothing for a
 * line it rejects, so one bad line does not cost the others. CLLevelFor then chooses from that
 * list or falls back to MadeCLLevel, so it returns a level even when the list is empty.
 */
#include "games/lane_change/cl_level.h"

#include <cmath>

#include "platform/core/log.h"
#include "platform/core/text_fields.h"

namespace cloudhop {
namespace {

constexpr size_t kFields = 6;

void Skip(std::string_view source, std::string_view line, std::string_view why) {
  engine::Log::Warning(std::string(source) + ": line skipped (" + std::string(why) + "): \"" + std::string(line) +
                       "\"");
}

bool CountFits(int n) { return n >= 0 && n <= kCL_MaxCount; }

std::optional<CL_Level> ParseLine(std::string_view source, std::string_view line) {
  const auto fields = engine::SplitFields(
      line, [](char c) { return c == ','; }, false);
  // Fields past the sixth are ignored rather than rejected.
  if (fields.size() < kFields) {
    Skip(source, line, "fewer than six fields");
    return std::nullopt;
  }
  auto coins = engine::WholeNumber<int>(fields[1]);
  auto obstacles = engine::WholeNumber<int>(fields[2]);
  auto different = engine::WholeNumber<int>(fields[3]);
  auto speed = engine::WholeNumber<float>(fields[4]);
  auto shapes = engine::WholeNumber<int>(fields[5]);
  if (!coins || !obstacles || !different || !speed || !shapes) {
    Skip(source, line, "a field is not a number");
    return std::nullopt;
  }
  // With both counts capped, the tripled totals in CLSpawnPlan reach at most 60000 and cannot
  // overflow an int.
  if (!CountFits(*coins) || !CountFits(*obstacles)) {
    Skip(source, line, "counts must lie in 0.." + std::to_string(kCL_MaxCount));
    return std::nullopt;
  }
  // Objects that never fall would never leave the road, and the level could not end.
  if (!std::isfinite(*speed) || *speed <= 0) {
    // NaN compares false with <= 0, so it is the isfinite test that sends it here.
    Skip(source, line, "the speed must be above zero");
    return std::nullopt;
  }
  CL_Level level;
  level.code_ = std::string(engine::TrimBlanks(fields[0]));
  level.numRecoger_ = *coins;
  level.numObstaculos_ = *obstacles;
  level.diferentesElementos_ = *different == 1;
  level.velocidad_ = *speed;
  level.numFormasDiferentes_ = *shapes;
  return level;
}

}  // namespace

std::vector<CL_Level> ParseCLLevels(std::string_view text, std::string_view source) {
  std::vector<CL_Level> levels;
  const auto lines = engine::SplitFields(
      text, [](char c) { return c == '\r' || c == '\n'; }, true);
  // A skipped line moves every later level down one index, because CLLevelFor looks levels up by
  // position and not by code_.
  for (size_t i = 1; i < lines.size(); ++i)  // the first line is the header
    if (auto level = ParseLine(source, lines[i])) levels.push_back(std::move(*level));
  return levels;
}

// Index 59 gives 100 coins, 60 obstacles and speed 3; index 60 gives 150, 100 and 5.
CL_Level MadeCLLevel(int lvlNumber) {
  // From the 60th stored level on, the made levels are longer and faster.
  const int f = lvlNumber >= 60 ? 1 : 0;
  CL_Level level;
  level.code_ = std::to_string(lvlNumber);
  level.numRecoger_ = 100 + 50 * f;
  level.numObstaculos_ = 60 + 40 * f;
  level.velocidad_ = 3.0f + 2.0f * f;
  level.diferentesElementos_ = true;
  level.numFormasDiferentes_ = 3 + 2 * f;
  return level;
}

CL_Level CLLevelFor(const std::vector<CL_Level>& levels, int lvlNumber) {
  if (lvlNumber >= 0 && static_cast<size_t>(lvlNumber) < levels.size()) return levels[lvlNumber];
  // A negative stored index (a damaged store) plays the first level rather than reading out of range.
  if (lvlNumber < 0 && !levels.empty()) return levels.front();
  return MadeCLLevel(lvlNumber);
}

}  // namespace cloudhop
