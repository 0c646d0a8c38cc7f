// Headless pictures of the puzzles:
//   puzzles_shot OUT.png [assembled|scatter|mid|done|tutorial] [LEVEL] [WIDTHxHEIGHT] [SEED]
// LEVEL is the stored level index (0: 3 x 3 ... 5: 8 x 8). "assembled" is the
// picture shown whole before the pieces slide apart, "scatter" the pieces in
// their band, "mid" half the pieces laid in by hand, "done" every piece in.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "games/puzzles/puzzles_scene.h"
#include "games/puzzles/pz_game_manager.h"
#include "games/puzzles/pz_static_info.h"
#include "platform/prefs/prefs.h"
#include "services/minigame/shot.h"

namespace {

// Lays loose pieces in, the top one first, as a finger would leave them.
void LayIn(cloudhop::PZ_GameManager& m, size_t count) {
  for (size_t n = 0; n < count; ++n) {
    auto& list = m.pieceManager_->pieceList_;
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
      if (!*it || (*it)->placed_) continue;
      (*it)->SnapIn();
      break;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: puzzles_shot OUT.png [assembled|scatter|mid|done|tutorial] [LEVEL] [WxH] [SEED]\n");
    return 2;
  }
  const std::string mode = argc > 2 ? argv[2] : "scatter";
  const int level = argc > 3 ? std::atoi(argv[3]) : 0;
  int width = 1080, height = 1920;
  if (argc > 4 && std::sscanf(argv[4], "%dx%d", &width, &height) != 2) {
    std::fprintf(stderr, "puzzles_shot: bad size \"%s\"\n", argv[4]);
    return 2;
  }
  const uint64_t seed = argc > 5 ? std::strtoull(argv[5], nullptr, 10) : 1;

  cloudhop::minigame::ShotWorld shot("puzzles_shot", width, height, seed);
  if (!shot.ok()) return 1;
  engine::Prefs::SetInt(cloudhop::PZ_StaticInfo::LevelKey(), level);
  engine::Prefs::SetInt(cloudhop::PZ_GameManager::PP_TUT, mode == "tutorial" ? 0 : 1);
  shot.Open(cloudhop::kPuzzlesRow);
  shot.Seconds(mode == "assembled" ? 1.0f : mode == "tutorial" ? 0.7f : 3.0f);
  auto* manager = cloudhop::PZ_GameManager::Instance();
  if (manager && manager->pieceManager_ && (mode == "mid" || mode == "done")) {
    const size_t n = manager->pieceManager_->pieceList_.size();
    LayIn(*manager, mode == "mid" ? n / 2 : n);
    shot.Seconds(mode == "mid" ? 0.5f : 0.3f);
  }
  return shot.Save(argv[1]) ? 0 : 1;
}
