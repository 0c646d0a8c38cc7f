// Headless pictures of the lane-change game:
//   lane_change_shot OUT.png [play|bump|win|tutorial|help|selector] [WIDTHxHEIGHT] [SECONDS] [SEED]
// "bump" steers into the next obstacle; "win" shows the celebration of a won round;
// "help" opens the help over a round; "selector" shows the level selector.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "games/lane_change/cl_game_manager.h"
#include "games/lane_change/cl_obstaculo.h"
#include "games/lane_change/lane_change_scene.h"
#include "platform/prefs/prefs.h"
#include "services/minigame/shot.h"

namespace {

// Puts the runner in the lane of the lowest obstacle still above it.
void SteerIntoObstacle(cloudhop::CL_GameManager& m) {
  engine::GameObject* best = nullptr;
  for (const auto& h : m.lObjetos) {
    auto* item = h ? h->GetComponent<cloudhop::CL_obstaculo>() : nullptr;
    if (!item || !item->obstaculo_) continue;
    if (!best || h->transform().position().y < best->transform().position().y) best = h.get();
  }
  if (!best || !m.playerIzq) return;
  m.playerIzq->carrilIzq = best->transform().parent() == &m.lIzq_cIzq->transform();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(
        stderr,
        "usage: lane_change_shot OUT.png [play|bump|win|tutorial|help|selector] [WIDTHxHEIGHT] [SECONDS] [SEED]\n");
    return 2;
  }
  const std::string mode = argc > 2 ? argv[2] : "play";
  int width = 540, height = 960;
  if (argc > 3 && std::sscanf(argv[3], "%dx%d", &width, &height) != 2) {
    std::fprintf(stderr, "lane_change_shot: bad size \"%s\"\n", argv[3]);
    return 2;
  }
  const float seconds = argc > 4 ? std::strtof(argv[4], nullptr) : 4;
  const uint64_t seed = argc > 5 ? std::strtoull(argv[5], nullptr, 10) : 1;

  cloudhop::minigame::ShotWorld shot("lane_change_shot", width, height, seed);
  if (!shot.ok()) return 1;
  engine::Prefs::SetInt(cloudhop::CL_GameManager::PP_CambioCarril, mode == "tutorial" ? 0 : 1);
  shot.Open(cloudhop::kLaneChangeRow);
  shot.Seconds(0.1f);
  auto* manager = shot.engine().FindObjectOfType<cloudhop::CL_GameManager>();
  if (manager && mode == "bump") {
    for (float t = 0; t < seconds && manager->fallosRecogidos == 0; t += 0.1f) {
      SteerIntoObstacle(*manager);
      shot.Seconds(0.1f);
    }
    shot.Seconds(0.1f);
  } else if (manager && mode == "win") {
    shot.Seconds(seconds);
    manager->LoadVictoryInSeconds();
    shot.Seconds(2.0f);
  } else if (manager && (mode == "help" || mode == "selector")) {
    shot.Seconds(seconds);
    if (mode == "help")
      manager->PressTutorialButton();
    else
      manager->FadeToChangeLayer(cloudhop::CL_Action::CloseLevel);
    shot.Seconds(1.5f);
  } else {
    shot.Seconds(seconds);
  }
  return shot.Save(argv[1]) ? 0 : 1;
}
