// Headless pictures of the labyrinth:
//   labyrinth_shot OUT.png [ROWS] [play|move|win|third|tutorial] [WIDTHxHEIGHT] [SEED]
// ROWS picks the stored level that gives that many rows (6 to 25); "third"
// wins two mazes in a row and shows the third.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "games/labyrinth/labyrinth_scene.h"
#include "games/labyrinth/lb_game_manager.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"
#include "services/minigame/shot.h"

namespace {

// The first direction the ball can slide in, as an arrow index (top, right, down, left).
int OpenDirection(const cloudhop::LB_GameManager& m) {
  for (int d = 0; d < 4; ++d)
    if (!cloudhop::MazeGeneration::Extensions::HasFlag((*m.maze)(m.bolaX, m.bolaY), cloudhop::kLB_DirectionWalls[d]))
      return d;
  return 0;
}

// The ball on the goal, as if it had just rolled there.
void WinNow(cloudhop::LB_GameManager& m) {
  m.bolaX = m.endX;
  m.bolaY = m.endY;
  m.bolaInst->transform().SetPosition(m.endCell->transform().position());
  m.HideDirs();
  m.Win();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: labyrinth_shot OUT.png [ROWS] [play|move|win|third|tutorial] [WIDTHxHEIGHT] [SEED]\n");
    return 2;
  }
  const int rows = argc > 2 ? std::atoi(argv[2]) : 6;
  const std::string mode = argc > 3 ? argv[3] : "play";
  int width = 540, height = 960;
  if (argc > 4 && std::sscanf(argv[4], "%dx%d", &width, &height) != 2) {
    std::fprintf(stderr, "labyrinth_shot: bad size \"%s\"\n", argv[4]);
    return 2;
  }
  const uint64_t seed = argc > 5 ? std::strtoull(argv[5], nullptr, 10) : 1;

  cloudhop::minigame::ShotWorld shot("labyrinth_shot", width, height, seed);
  if (!shot.ok()) return 1;
  engine::Prefs::SetInt(cloudhop::LB_StaticInfo::LevelKey(), rows > 6 ? 2 * (rows - 6) : 0);
  engine::Prefs::SetInt(cloudhop::LB_GameManager::PP_ColorMaster, mode == "tutorial" ? 0 : 1);
  shot.Open(cloudhop::kLabyrinthRow);
  shot.Seconds(1.0f);
  {
    auto* manager = shot.engine().FindObjectOfType<cloudhop::LB_GameManager>();
    if (manager && mode == "move") {
      manager->LBButtonClicked(OpenDirection(*manager));
      shot.Seconds(0.05f);
    } else if (manager && mode == "win") {
      WinNow(*manager);
      shot.Seconds(1.2f);
    } else if (manager && mode == "third") {
      for (int won = 0; won < 2; ++won) {
        WinNow(*manager);
        shot.Seconds(cloudhop::LB_GameManager::kLoadDelay + 1.5f);
      }
    } else if (mode == "tutorial") {
      shot.Seconds(0.2f);  // both demos in the middle of their gesture
    }
  }
  return shot.Save(argv[1]) ? 0 : 1;
}
