/*
 * Turns level text into spots, counts a round and does the arithmetic for the clue bar and the
 * picture. A spot that passes the parser gets its index as id, and the round moves that id from
 * the unshown list to the bar and the active flags, then clears it when it is found. Start must
 * come before any find, because it sizes the flags and fills the unshown list. Randomness comes in
 * through the range function, and the geometry functions keep no state.
 */
#include "games/find_in_image/find_in_image_rules.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/text_fields.h"

namespace cloudhop {
namespace {

std::optional<float> Coordinate(std::string_view field) {
  const std::optional<float> value = engine::WholeNumber<float>(field);
  // Infinity and NaN are stopped here because Inside lets everything through when the picture size
  // is unknown.
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return value;
}

// "[x,y]" and anything after the bracket; nullopt when the line is no spot.
std::optional<engine::Vec2> SpotLine(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (line.empty() || line.front() != '[') return std::nullopt;
  const size_t close = line.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  // For "[12,34]," the bracket closes at index 6, so the five characters "12,34" are split. A
  // third number makes the line no spot.
  const auto fields = engine::SplitFields(
      line.substr(1, close - 1), [](char c) { return c == ','; }, false);
  if (fields.size() != 2) return std::nullopt;
  const std::optional<float> x = Coordinate(fields[0]), y = Coordinate(fields[1]);
  if (!x || !y) return std::nullopt;
  return engine::Vec2{*x, *y};
}

bool Inside(engine::Vec2 spot, engine::Vec2 size) {
  if (size.x <= 0 || size.y <= 0) return true;
  return spot.x >= 0 && spot.y >= 0 && spot.x <= size.x && spot.y <= size.y;
}

}  // namespace

FindInImageParse ParseFindInImageLevel(std::string_view text, std::string_view source, engine::Vec2 pictureSize) {
  FindInImageParse out;
  const std::string name(source);
  if (text.empty() || text.back() != '\n') {
    out.warnings.push_back(name + ": does not end with a line feed after its closing line; level left out");
    return out;
  }
  // The text "[", "[1,2],", "[3,4]", "]", each with its line feed, gives five pieces, and the loop
  // reads pieces 1 and 2. Adding 2 to i, rather than taking 2 from the unsigned size, keeps very
  // short files from wrapping round.
  const auto pieces = engine::SplitFields(
      text, [](char c) { return c == '\n'; }, false);
  // The opening line, the closing line and the empty piece after the final line feed hold no spot.
  for (size_t i = 1; i + 2 < pieces.size(); ++i) {
    const std::string where = name + " line " + std::to_string(i + 1);
    const std::optional<engine::Vec2> spot = SpotLine(pieces[i]);
    if (!spot) {
      out.warnings.push_back(where + ": not a spot \"[x,y]\"; left out");
    } else if (!Inside(*spot, pictureSize)) {
      out.warnings.push_back(where + ": spot outside the picture; left out");
    } else {
      // Ids follow the accepted spots, not the lines: if the second of three spots is refused, the
      // third gets id 1.
      out.level.levelClues.push_back(*spot);
    }
  }
  return out;
}

std::vector<int> FindInImageRound::Start(int spotCount, const FindInImageRange& range) {
  cluesSpawned = 0;
  _objectsFound = 0;
  // A negative count becomes 0, since the cast to size_t below would turn it into a huge size.
  _objectsOnLevelCount = std::max(spotCount, 0);
  cluesList.clear();
  active.assign(static_cast<size_t>(_objectsOnLevelCount), false);
  _objectsToBeFoundIds.clear();
  for (int id = 0; id < _objectsOnLevelCount; ++id) _objectsToBeFoundIds.push_back(id);
  std::vector<int> first;
  for (int i = 0; i < _maxCluesActive; ++i)
    if (std::optional<int> id = AddNewRandomClue(range)) first.push_back(*id);
  return first;
}

// The first test stops new clues once the spots not yet found, those in the bar included, are
// fewer than four. With 10 spots it still passes at 6 finds (10 < 10 is false) and refuses at 7.
// With fewer than four spots even Start gets no clue.
std::optional<int> FindInImageRound::AddNewRandomClue(const FindInImageRange& range) {
  if (_objectsOnLevelCount < _maxCluesActive + _objectsFound || _objectsToBeFoundIds.empty()) return std::nullopt;
  ++cluesSpawned;
  const int count = static_cast<int>(_objectsToBeFoundIds.size());
  // The clamp keeps the index inside the list whatever the range function returns; the list is not
  // empty here, so count - 1 is at least 0.
  const int pick = std::clamp(range(0, count), 0, count - 1);
  const int id = _objectsToBeFoundIds[static_cast<size_t>(pick)];
  // Taking the id out of the list means a spot gets a clue at most once a round.
  _objectsToBeFoundIds.erase(_objectsToBeFoundIds.begin() + pick);
  cluesList.push_back(id);
  active[static_cast<size_t>(id)] = true;
  return id;
}

bool FindInImageRound::IsActive(int id) const {
  return id >= 0 && id < static_cast<int>(active.size()) && active[static_cast<size_t>(id)];
}

FindInImageRound::Found FindInImageRound::ObjectFound(int id, bool inputEnabled, const FindInImageRange& range) {
  Found out;
  if (!inputEnabled || !IsActive(id)) return out;
  out.found = true;
  // Cleared first, so a second tap on the same spot fails IsActive and is not counted twice.
  active[static_cast<size_t>(id)] = false;
  // Must be raised before AddNewRandomClue, which reads it.
  ++_objectsFound;
  const auto clue = std::find(cluesList.begin(), cluesList.end(), id);
  if (clue != cluesList.end()) {
    // The slot is the position before the erase. Later clues then move down one, and a new clue
    // joins at the end rather than in the gap.
    out.slot = static_cast<int>(clue - cluesList.begin());
    cluesList.erase(clue);
  }
  // Four clues at the start and one after each of the first six finds make ten, so later finds
  // only empty the bar. A level with fewer than ten spots runs out before it can be won.
  if (cluesSpawned < cluesToEndRound) out.newClue = AddNewRandomClue(range);
  out.won = _objectsFound >= cluesToEndRound;
  return out;
}

engine::Vec2 ClueSlot(int i) { return {kClueSpacing * static_cast<float>(i) + 192, 96}; }

// This is 102 units right of the slot the clue will take: with three clues in the bar it starts at
// 876 and slides to 774.
engine::Vec2 ClueSpawnPoint(int cluesInList) { return {kClueSpacing * static_cast<float>(cluesInList + 1) + 100, 96}; }

engine::Vec2 SlideTowards(engine::Vec2 at, engine::Vec2 target, float dt, float speed) {
  // The clamp prevents overshoot on a long frame: at speed 2, a dt of 0.1 covers a fifth of the
  // remaining way and 0.5 or more lands on the target.
  const float t = std::clamp(dt * speed, 0.0f, 1.0f);
  return at + (target - at) * t;
}

ClueWindowPixels ClueWindow(engine::Vec2 spot, engine::Vec2 pictureSize, engine::Vec2 maskSize, float scale) {
  if (scale <= 0) return {0, 0, static_cast<int>(pictureSize.x), static_cast<int>(pictureSize.y)};
  const auto span = [&](float centre, float mask, float picture) {
    // Half the mask in picture pixels, plus 2 to spare. A mask of 100 at scale 0.5 gives 102, so a
    // spot at 300 shows 198 to 402, a width of 204; a spot at 50 is cut to 0 to 152.
    const float half = mask / (2 * scale) + 2;
    const float lo = std::clamp(std::floor(centre - half), 0.0f, picture);
    const float hi = std::clamp(std::ceil(centre + half), 0.0f, picture);
    return std::pair<int, int>{static_cast<int>(lo), static_cast<int>(hi - lo)};
  };
  const auto [x, width] = span(spot.x, maskSize.x, pictureSize.x);
  const auto [y, height] = span(spot.y, maskSize.y, pictureSize.y);
  return {x, y, width, height};
}

engine::Vec2 GetCoords(engine::Vec2 original) { return {std::trunc(original.x), std::trunc(original.y)}; }

engine::Vec2 SpotPosition(engine::Vec2 spot) {
  const engine::Vec2 whole = GetCoords(spot);
  return {whole.x, -whole.y};
}

float ContainerScale(float viewHeight, float pictureHeight) {
  // A view 900 high over a picture 1800 high gives 0.5; a picture without height gives 1 instead
  // of a division by zero.
  return pictureHeight > 0 ? viewHeight / pictureHeight : 1;
}

}  // namespace cloudhop
