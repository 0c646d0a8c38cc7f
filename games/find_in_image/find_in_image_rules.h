#pragma once
// The rules of find in image without the engine: the level file, the round's
// clue counting, the clue bar's slots and slide, and the picture's scale.
//
// A level file lists the findable spots of one picture:
//   [            the first line (ignored)
//   [x,y],       one spot a line, in picture pixels from its top-left corner,
//   [x,y]        y downwards; anything after the "]" is ignored
//   ]            the closing line, then a final line feed
// A carriage return before a line feed is harmless. A file that does not end
// with a line feed is refused: its last spot would be lost without a word.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace cloudhop {

// One level: its spots in file order; a spot's index is its id.
struct FindInImageLevel {
  std::vector<engine::Vec2> levelClues;
};

struct FindInImageParse {
  FindInImageLevel level;
  std::vector<std::string> warnings;  // one line per refused spot or file
};

// Reads one level file named `source` (for the warnings). A spot outside the
// picture of `pictureSize` pixels is refused; a zero size checks nothing.
FindInImageParse ParseFindInImageLevel(std::string_view text, std::string_view source, engine::Vec2 pictureSize);

// A random integer in [lo, hi), as the engine's source gives it.
using FindInImageRange = std::function<int(int lo, int hi)>;

// The counting of one round: which clues show, which spots can be found, when it is won.
class FindInImageRound {
 public:
  static constexpr int _maxCluesActive = 4;   // clues shown at once
  static constexpr int cluesToEndRound = 10;  // finds that win a round

  int cluesSpawned = 0;
  int _objectsFound = 0;
  int _objectsOnLevelCount = 0;
  std::vector<int> _objectsToBeFoundIds;  // spots whose clue has not shown yet
  std::vector<int> cluesList;             // ids of the clues in the bar, in slot order
  std::vector<bool> active;               // per spot: its clue shows, so it can be found

  // A new round over `spotCount` spots; gives the ids of the first clues.
  std::vector<int> Start(int spotCount, const FindInImageRange& range);
  // One more clue picked at random from the spots not shown yet, when the level has spots left for it.
  std::optional<int> AddNewRandomClue(const FindInImageRange& range);

  struct Found {
    bool found = false;          // the tap found the spot
    int slot = -1;               // where its clue was in the bar
    std::optional<int> newClue;  // the clue that came in its place
    bool won = false;            // this find ends the round
  };
  // A tap on spot `id`: found only while input is on and the spot's clue shows.
  Found ObjectFound(int id, bool inputEnabled, const FindInImageRange& range);
  bool IsActive(int id) const;
  bool Won() const { return _objectsFound >= cluesToEndRound; }
};

// ---- the clue bar (its units, from the bar's lower-left corner) ----

inline constexpr float kClueSpacing = 194;  // _clueSpacing
inline constexpr float kClueMoveSpeed = 2;  // _clueMoveSpeed

// Where the clue at list position `i` rests.
engine::Vec2 ClueSlot(int i);
// Where a new clue starts when `cluesInList` clues are already in the bar: right of the slot it will take.
engine::Vec2 ClueSpawnPoint(int cluesInList);
// One frame of the slide towards `target`: the fraction dt * speed (clamped to 0..1) of the way.
engine::Vec2 SlideTowards(engine::Vec2 at, engine::Vec2 target, float dt, float speed = kClueMoveSpeed);

// The part of a picture (pixels, from its top-left) that a clue of
// `maskSize` canvas units shows round `spot` at `scale`: a little more than
// the mask, cut at the picture's edges. Drawing only this part looks the
// same as drawing the whole picture under the mask.
struct ClueWindowPixels {
  int x = 0, y = 0, width = 0, height = 0;
};
ClueWindowPixels ClueWindow(engine::Vec2 spot, engine::Vec2 pictureSize, engine::Vec2 maskSize, float scale);

// ---- the picture ----

// GetCoords: a spot's coordinates as whole numbers (towards zero).
engine::Vec2 GetCoords(engine::Vec2 original);
// Where a spot sits in the spot layer: (x, -y), whole numbers.
engine::Vec2 SpotPosition(engine::Vec2 spot);
// The picture's scale in the scroll view: its height fills the view's.
float ContainerScale(float viewHeight, float pictureHeight);

}  // namespace cloudhop
