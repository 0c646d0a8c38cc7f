// Headless pictures of the shape sorter:
//   wooden_blocks_shot OUT.png [play|hint|drag|placed|win|victory] [WIDTHxHEIGHT] [SEED]
// "drag" holds the first block half way to its hole; "placed" fills three
// holes; "win" fills the board; "victory" fills three boards.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "games/wooden_blocks/wb_game_manager.h"
#include "games/wooden_blocks/wooden_blocks_scene.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/canvas.h"
#include "services/minigame/shot.h"

namespace {

using cloudhop::WB_GameManager;
using cloudhop::WoodBlockMove;

// Placed blocks stay active in the list, so the locked test is what passes over them. The result
// is null while the board is still appearing and once its last block is locked.
WoodBlockMove* Waiting(WB_GameManager& m) {
  for (auto& b : m.woodBlocks)
    if (b && b->activeInHierarchy())
      if (auto* move = b->GetComponent<WoodBlockMove>(); move && !move->locked) return move;
  return nullptr;
}

engine::Vec2 ScreenOf(engine::GameObject& o) { return engine::FindCanvas(o)->WorldToScreen(o.transform().position()); }

// A finger carries the waiting block `share` of the way to its hole (and lets go when it gets there).
void Carry(cloudhop::minigame::ShotWorld& shot, WB_GameManager& m, float share) {
  WoodBlockMove* block = Waiting(m);
  if (!block) return;
  const engine::Vec2 from = ScreenOf(block->gameObject()), to = ScreenOf(*block->targetPoint);
  shot.input().InjectTouch(0, from, engine::TouchPhase::Began);
  shot.Seconds(0.02f);
  // With share 0.6, step 6 puts the finger 0.3 of the way along and step 12 at 0.6.
  for (int i = 1; i <= 12; ++i) {
    shot.input().InjectTouch(0, engine::Vec2::Lerp(from, to, share * static_cast<float>(i) / 12),
                             engine::TouchPhase::Moved);
    shot.Seconds(0.02f);
  }
  // Short of the hole the finger stays down, so the block is still in hand when the picture is
  // taken.
  if (share < 1) return;
  shot.input().InjectTouch(0, to, engine::TouchPhase::Ended);
  // Snapping also brings out the next block; its 0.35 s spring-in ends within this wait, so the
  // next call finds it ready.
  shot.Seconds(0.6f);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: wooden_blocks_shot OUT.png [play|hint|drag|placed|win|victory] [WIDTHxHEIGHT] [SEED]\n");
    return 2;
  }
  const std::string mode = argc > 2 ? argv[2] : "play";
  int width = 540, height = 960;
  if (argc > 3 && std::sscanf(argv[3], "%dx%d", &width, &height) != 2) {
    std::fprintf(stderr, "wooden_blocks_shot: bad size \"%s\"\n", argv[3]);
    return 2;
  }
  const uint64_t seed = argc > 4 ? std::strtoull(argv[4], nullptr, 10) : 1;

  cloudhop::minigame::ShotWorld shot("wooden_blocks_shot", width, height, seed);
  if (!shot.ok()) return 1;
  // Must come before Open, because the hint reads this key when it starts.
  engine::Prefs::SetInt(cloudhop::kWoodenBlocksHintKey, mode == "hint" ? 0 : 1);
  shot.Open(cloudhop::kWoodenBlocksRow);
  // The first block comes out 1.3 s into the board's animation. At 2.4 s the hand is about 1.1 s
  // into its cycle, half way to the hole.
  shot.Seconds(mode == "hint" ? 2.4f : 2.0f);
  WB_GameManager* m = WB_GameManager::Instance();
  if (m && mode == "drag") {
    Carry(shot, *m, 0.6f);
  } else if (m && mode == "placed") {
    for (int i = 0; i < 3; ++i) Carry(shot, *m, 1);
  } else if (m && mode == "win") {
    for (int i = 0; i < 4; ++i) Carry(shot, *m, 1);
    shot.Seconds(0.3f);
  } else if (m && mode == "victory") {
    for (int board = 0; board < 3; ++board) {
      for (int i = 0; i < 4; ++i) Carry(shot, *m, 1);
      // The default 4 s celebration makes this 5.6 s, enough for the next deal and the 1.3 s
      // before its first block.
      if (board < 2) shot.Seconds(m->celebrationTime + 1.6f);
    }
    // The victory display appears 1 s after the win, so it needs this extra time to be in the
    // picture.
    shot.Seconds(1.6f);
  }
  return shot.Save(argv[1]) ? 0 : 1;
}
