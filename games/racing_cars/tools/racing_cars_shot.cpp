// Headless pictures of the racing game:
//   racing_cars_shot OUT.png [race|tutorial|win|lose|roof] [WIDTHxHEIGHT] [SECONDS] [TRACK] [SEED]
// "race" holds the accelerator for SECONDS; "win" and "lose" show the end of
// a race; "roof" lays Tarn's car on its roof and shows the repair.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "games/racing_cars/racing_cars_scene.h"
#include "games/racing_cars/rc_game_manager.h"
#include "platform/prefs/prefs.h"
#include "services/minigame/shot.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(
        stderr,
        "usage: racing_cars_shot OUT.png [race|tutorial|win|lose|roof] [WIDTHxHEIGHT] [SECONDS] [TRACK] [SEED]\n");
    return 2;
  }
  const std::string mode = argc > 2 ? argv[2] : "race";
  int width = 540, height = 960;
  if (argc > 3 && std::sscanf(argv[3], "%dx%d", &width, &height) != 2) {
    std::fprintf(stderr, "racing_cars_shot: bad size \"%s\"\n", argv[3]);
    return 2;
  }
  const float seconds = argc > 4 ? std::strtof(argv[4], nullptr) : 4;
  const int track = argc > 5 ? std::atoi(argv[5]) : 0;
  const uint64_t seed = argc > 6 ? std::strtoull(argv[6], nullptr, 10) : 1;

  cloudhop::minigame::ShotWorld shot("racing_cars_shot", width, height, seed);
  if (!shot.ok()) return 1;
  engine::Prefs::SetInt(cloudhop::kRC_TutorialKey, mode == "tutorial" ? 0 : 1);
  engine::Prefs::SetInt(cloudhop::RC_StaticInfo::LevelKey(), track);
  shot.Open(cloudhop::kRacingCarsRow);
  shot.Seconds(0.1f);
  auto* manager = cloudhop::RC_GameManager::Instance();
  if (manager && mode != "tutorial") manager->AccelerateButtonPressed(mode != "lose" && mode != "roof");
  if (manager && mode == "roof" && manager->Car()) manager->Car()->PutAt({-6, 0.9f}, 180);
  shot.Seconds(seconds);
  if (manager && (mode == "win" || mode == "lose")) {
    manager->CheckedFlagReached(mode == "win");
    shot.Seconds(2.0f);
  }
  return shot.Save(argv[1]) ? 0 : 1;
}
