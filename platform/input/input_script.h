#pragma once
// Timed input scripts (`--input FILE`): one event per line, played through
// the same path as a real finger.
//
//   # a comment; blank lines are fine too
//   0.50 tap 540 960                  finger 0 down, up in the next frame
//   1.00 down 1 100 200               finger 1 down
//   1.10 move 1 150 200
//   1.20 up 1 150 200
//   2.00 key escape                   pressed, released in the next frame
//   2.50 keydown space / keyup space  held across frames
//   3.0 drag 100 800 900 800 0.4      finger 0 from (100,800) to (900,800) over 0.4 s
//
// Fingers are 0 to 99. Times are seconds from the start of playback, in order (equal times keep
// their line order). Coordinates are in the 1080 x 1920 reference with the
// origin at the top-left, y down, like a screenshot; they are played where a
// root canvas lays that point out: the reference scaled to fit the screen
// and centred, so on a taller or wider screen a tap lands on the same
// centre-anchored object (the extra screen lies beyond the reference's
// edges).
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/input/input.h"

namespace engine {

class InputScript {
 public:
  struct Event {
    enum class Kind { Tap, Down, Move, Up, Key, KeyDown, KeyUp, Drag };
    double time = 0;
    Kind kind = Kind::Tap;
    int fingerId = 0;
    Vec2 position;  // reference pixels, origin top-left
    Vec2 to;        // drag end
    double duration = 0;
    Key key = Key::Escape;
    int line = 0;
  };

  struct LoadResult;
  // Errors are one line: "<source>:<line>: <what is wrong>".
  static LoadResult Parse(std::string_view text, std::string_view sourceName = "input");
  static LoadResult Load(const std::string& path);

  const std::vector<Event>& events() const { return events_; }
  // When the last event (a drag: its end) is due.
  double duration() const;

 private:
  std::vector<Event> events_;
};

struct InputScript::LoadResult {
  InputScript script;
  std::string error;  // empty when the script is good
  bool ok() const { return error.empty(); }
};

// Reference (top-left origin) to screen point (bottom-left origin) for a game area of `screenSize`,
// as a root canvas maps it.
Vec2 ReferenceToScreen(Vec2 reference, Vec2 screenSize);

}  // namespace engine
