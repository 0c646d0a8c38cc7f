/*
 * Turns input script text into a list of timed events, or into one error line that names the
 * source and line number. Load reads a file and hands its text to Parse, which cuts comments and
 * splits each line into words. ParseEvent checks a line by itself; Parse then checks what depends
 * on earlier lines, namely time order and which fingers are down, and stops at the first error.
 * ReferenceToScreen stands apart and maps script coordinates to screen points.
 */
#include "platform/input/input_script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <set>

#include "platform/core/from_chars.h"
#include "platform/render/renderer.h"

namespace engine {
namespace {

using Kind = InputScript::Event::Kind;

// Far more fingers than a screen reports, and small enough to be an int.
constexpr int kMaxFinger = 99;

// The argument count also tells ParseEvent how to read the values: 1 is a key name, 3 starts with
// a finger, 2 and 5 start with a position.
struct Shape {
  std::string_view word;
  Kind kind;
  int arguments;
  std::string_view usage;
};

// The unknown-event message in ParseEvent spells these words out again, so a new row has to be
// added there too.
constexpr Shape kShapes[] = {
    {"tap", Kind::Tap, 2, "x y"},          {"down", Kind::Down, 3, "finger x y"},
    {"move", Kind::Move, 3, "finger x y"}, {"up", Kind::Up, 3, "finger x y"},
    {"key", Kind::Key, 1, "name"},         {"keydown", Kind::KeyDown, 1, "name"},
    {"keyup", Kind::KeyUp, 1, "name"},     {"drag", Kind::Drag, 5, "x1 y1 x2 y2 seconds"},
};

// The returned views point into the caller's text and must not outlive it. A '\r' counts as space,
// so Windows line ends disappear here.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    size_t start = i;
    while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// The whole word must be a number: "1x" stops before its end and is refused, as are nan and
// infinity.
std::optional<double> Number(std::string_view word) {
  double v = 0;
  auto [end, ec] = engine::FromChars(word.data(), word.data() + word.size(), v);
  if (ec != std::errc() || end != word.data() + word.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::string Quoted(std::string_view w) { return "\"" + std::string(w) + "\""; }

// Parses one line's words into `event`; returns the error text or "".
std::string ParseEvent(const std::vector<std::string_view>& words, InputScript::Event& event) {
  // Parse skips lines without words, so words[0] exists.
  auto time = Number(words[0]);
  if (!time || *time < 0) return "bad time " + Quoted(words[0]) + " (seconds, 0 or more)";
  event.time = *time;
  if (words.size() < 2) return "missing event after the time";
  const Shape* shape = nullptr;
  for (const Shape& s : kShapes)
    if (s.word == words[1]) shape = &s;
  if (!shape) return "unknown event " + Quoted(words[1]) + " (tap, down, move, up, key, keydown, keyup, drag)";
  event.kind = shape->kind;
  // The time and the event word are not values: "0.5 tap 1" has three words and gives 1.
  const int given = int(words.size()) - 2;
  if (given != shape->arguments)
    return std::string(shape->word) + " takes " + std::string(shape->usage) + ", got " + std::to_string(given) +
           " value" + (given == 1 ? "" : "s");
  if (shape->arguments == 1) {
    auto key = KeyFromName(words[2]);
    if (!key) return "unknown key " + Quoted(words[2]);
    event.key = *key;
    return "";
  }
  std::vector<double> values;
  for (size_t i = 2; i < words.size(); ++i) {
    auto v = Number(words[i]);
    if (!v) return "bad number " + Quoted(words[i]);
    values.push_back(*v);
  }
  size_t at = 0;
  if (shape->arguments == 3) {
    // The range is tested before the cast, because converting a double such as 1e10 to int is
    // undefined.
    if (values[0] < 0 || values[0] > kMaxFinger || values[0] != std::floor(values[0]))
      return "bad finger " + Quoted(words[2]) + " (0, 1, 2, ...)";
    event.fingerId = int(values[0]);
    at = 1;
  }
  event.position = {float(values[at]), float(values[at + 1])};
  if (event.kind == Kind::Drag) {
    event.to = {float(values[2]), float(values[3])};
    // The seconds are values[4] but words[6], since the time and the event word come first.
    if (values[4] < 0) return "bad drag time " + Quoted(words[6]) + " (seconds, 0 or more)";
    event.duration = values[4];
  }
  return "";
}

}  // namespace

InputScript::LoadResult InputScript::Parse(std::string_view text, std::string_view sourceName) {
  LoadResult result;
  std::set<int> fingersDown;
  double lastTime = 0;
  int lineNumber = 0;
  for (size_t pos = 0; pos <= text.size();) {
    // Without a final newline, find gives npos and min turns it into the text's end; pos then
    // passes the size and the loop stops.
    size_t end = std::min(text.find('\n', pos), text.size());
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNumber;
    line = line.substr(0, std::min(line.find('#'), line.size()));
    auto words = Words(line);
    if (words.empty()) continue;
    Event event;
    event.line = lineNumber;
    std::string error = ParseEvent(words, event);
    if (error.empty() && event.time < lastTime) error = "time " + std::string(words[0]) + " is before the line above";
    // The insert both tests and records the finger. It runs only while there is no error, so the
    // first message found is the one reported.
    if (error.empty() && event.kind == Kind::Down && !fingersDown.insert(event.fingerId).second)
      error = "finger " + std::to_string(event.fingerId) + " is already down";
    if (error.empty() && (event.kind == Kind::Move || event.kind == Kind::Up) && !fingersDown.count(event.fingerId))
      error = "finger " + std::to_string(event.fingerId) + " is not down";
    if (!error.empty()) {
      result.error = std::string(sourceName) + ":" + std::to_string(lineNumber) + ": " + error;
      // Events from the good lines before the error are dropped, so a failed result holds an empty
      // script.
      result.script = {};
      return result;
    }
    if (event.kind == Kind::Up) fingersDown.erase(event.fingerId);
    lastTime = event.time;
    result.script.events_.push_back(event);
  }
  return result;
}

InputScript::LoadResult InputScript::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {{}, path + ": cannot be read"};
  std::string text{std::istreambuf_iterator<char>(in), {}};
  return Parse(text, path);
}

double InputScript::duration() const {
  double end = 0;
  // A drag can outlast later events: one at 3.0 lasting 0.4 ends at 3.4, after an event at 3.1. An
  // empty script gives 0.
  for (const Event& e : events_) end = std::max(end, e.time + (e.kind == Event::Kind::Drag ? e.duration : 0));
  return end;
}

Vec2 ReferenceToScreen(Vec2 reference, Vec2 screenSize) {
  // A root canvas scales the reference by the smaller of the two ratios and
  // centres it, so a script aims where the screenshot's point is laid out.
  const float scale = std::min(screenSize.x / kReferenceSize.x, screenSize.y / kReferenceSize.y);
  // The y terms are swapped to turn y down into y up. On a 1536 x 2048 screen the scale is 2048 /
  // 1920, so reference (0, 0) is (-540, 960) from the centre and lands on (192, 2048).
  const Vec2 fromCentre{reference.x - kReferenceSize.x / 2, kReferenceSize.y / 2 - reference.y};
  return screenSize / 2 + fromCentre * scale;
}

}  // namespace engine
