// Headless pictures of the match-3 scene in the states a fresh start does not show.
//   match3_shot OUT.png [MODE] [WIDTHxHEIGHT] [SECONDS] [SEED] [LEVEL]
// MODE: start, cascade (the first line move, SECONDS after it), combination
// (two Ultimate items swapped), boxes, lines, rainbow (two boxes, a row and a
// column item, an Ultimate item with a box), complete (the level's colours
// reached during a move, SECONDS after it), tutorial (the first visit),
// intro. LEVEL: the stored level the scene starts at.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "games/match3/match3_container.h"
#include "games/match3/match3_moves.h"
#include "games/match3/match3_scene.h"
#include "platform/prefs/prefs.h"
#include "services/minigame/shot.h"

namespace {

using cloudhop::match3::DragFirstLine;
using cloudhop::match3::ItemType;
using cloudhop::match3::MatchBoard;

void Combine(MatchBoard& b, ItemType first, ItemType second) {
  const int r = b.currentRowSize() / 2, c = b.columnSize() / 2 - 1;
  b.At(r, c)->SetItem(first);
  b.At(r, c + 1)->SetItem(second);
  b.OnBeginDrag(b.At(r, c), {0, 0});
  b.OnDrag({200, 0});
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: match3_shot OUT.png [start|cascade|combination|boxes|lines|rainbow|complete|tutorial|intro] "
                 "[WxH] [SECONDS] [SEED] [LEVEL]\n");
    return 2;
  }
  const std::string mode = argc > 2 ? argv[2] : "start";
  int width = 1080, height = 1920;
  if (argc > 3) std::sscanf(argv[3], "%dx%d", &width, &height);
  const float seconds = argc > 4 ? std::strtof(argv[4], nullptr) : 0.5f;
  const uint64_t seed = argc > 5 ? std::strtoull(argv[5], nullptr, 10) : 3;
  const int level = argc > 6 ? std::atoi(argv[6]) : 0;

  cloudhop::minigame::ShotWorld shot("match3_shot", width, height, seed);
  if (!shot.ok()) return 1;
  if (mode != "tutorial") engine::Prefs::SetInt(cloudhop::MatchContainer::PP_LeftRight, 1);
  engine::Prefs::SetInt(cloudhop::M3_StaticInfo::LevelKey(), level);
  shot.Open(cloudhop::kMatch3Row);
  if (mode == "intro") {
    shot.Seconds(seconds);
    return shot.Save(argv[1]) ? 0 : 1;
  }
  auto* container = shot.engine().FindObjectOfType<cloudhop::MatchContainer>();
  if (!container) return 1;
  // Past the opening, to the grown board.
  for (float t = 0; t < 20 && !(container->started() && container->board().Settled()); t += shot.kFrame)
    shot.Seconds(shot.kFrame);
  MatchBoard& b = container->board();
  if (mode == "cascade") {
    if (!DragFirstLine(b)) {
      std::fprintf(stderr, "no line to make\n");
      return 1;
    }
  } else if (mode == "combination") {
    Combine(b, ItemType::Ultimate, ItemType::Ultimate);
  } else if (mode == "boxes") {
    Combine(b, ItemType::Box, ItemType::Box);
  } else if (mode == "lines") {
    Combine(b, ItemType::Horizontal, ItemType::Vertical);
  } else if (mode == "rainbow") {
    Combine(b, ItemType::Ultimate, ItemType::Box);
  } else if (mode == "complete") {
    if (!DragFirstLine(b)) return 1;
    shot.Seconds(0.3f);
    cloudhop::match3::Tally& t = b.tally();
    t.destroyedRed = t.destroyedGreen = t.destroyedBlue = t.destroyedYellow = 50;
  }
  shot.Seconds(seconds);
  return shot.Save(argv[1]) ? 0 : 1;
}
