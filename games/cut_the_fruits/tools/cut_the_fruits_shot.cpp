// Headless pictures of cut the fruits:
//   cut_the_fruits_shot OUT.png [play|slice|bomb|win|tutorial|intro] [WIDTHxHEIGHT] [SECONDS] [SEED]
// "slice" swipes through the highest whole fruit and takes the picture mid-cut;
// "bomb" cuts a bomb; "win" fills the bar and shows the level-won panel.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "games/cut_the_fruits/ctf_fruit.h"
#include "games/cut_the_fruits/ctf_game_manager.h"
#include "games/cut_the_fruits/cut_the_fruits_scene.h"
#include "platform/prefs/prefs.h"
#include "platform/render/camera.h"
#include "services/minigame/shot.h"

namespace {

using cloudhop::minigame::ShotWorld;

// The highest flying whole fruit (or bomb) on screen, in screen points.
template <class T>
bool Target(ShotWorld& shot, engine::Vec2* at) {
  float best = -1e9f;
  for (T* t : shot.engine().FindObjectsOfType<T>()) {
    const engine::Vec3 p = t->transform().position();
    if (t->sliced || p.y < -3.5f || p.y > 3.5f || p.y < best) continue;
    best = p.y;
    *at = engine::Camera::main()->WorldToScreenPoint(p);
  }
  return best > -1e9f;
}

// A finger swept across `at` from left to right, stopped `framesIn` frames into the sweep.
void Swipe(ShotWorld& shot, engine::Vec2 at, int frames, int framesIn) {
  const engine::Vec2 from = at - engine::Vec2{260, 40}, to = at + engine::Vec2{260, 40};
  shot.input().InjectTouch(0, from, engine::TouchPhase::Began);
  shot.Seconds(ShotWorld::kFrame);
  for (int i = 1; i <= framesIn; ++i) {
    shot.input().InjectTouch(0, engine::Vec2::Lerp(from, to, static_cast<float>(i) / frames),
                             engine::TouchPhase::Moved);
    shot.Seconds(ShotWorld::kFrame);
  }
}

template <class T>
void CutOne(ShotWorld& shot, float seconds) {
  engine::Vec2 at;
  for (float t = 0; t < seconds && !Target<T>(shot, &at); t += 0.1f) shot.Seconds(0.1f);
  Swipe(shot, at, 10, 9);
  shot.Seconds(0.1f);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: cut_the_fruits_shot OUT.png [play|slice|bomb|win|tutorial|intro] [WIDTHxHEIGHT] [SECONDS] "
                 "[SEED]\n");
    return 2;
  }
  const std::string mode = argc > 2 ? argv[2] : "play";
  int width = 540, height = 960;
  if (argc > 3 && std::sscanf(argv[3], "%dx%d", &width, &height) != 2) {
    std::fprintf(stderr, "cut_the_fruits_shot: bad size \"%s\"\n", argv[3]);
    return 2;
  }
  const float seconds = argc > 4 ? std::strtof(argv[4], nullptr) : 3;
  const uint64_t seed = argc > 5 ? std::strtoull(argv[5], nullptr, 10) : 1;

  ShotWorld shot("cut_the_fruits_shot", width, height, seed);
  if (!shot.ok()) return 1;
  engine::Prefs::SetInt("CutTheFruits_Tutorial_Shown", mode == "tutorial" ? 0 : 1);
  const bool intro = mode == "intro" || mode == "tutorial";
  cloudhop::MinigameRow row = cloudhop::kCutTheFruitsRow;
  if (!intro)
    row.build = [](engine::Engine& e, const cloudhop::MinigameRow& r) {
      cloudhop::BuildCutTheFruitsScene(e, r, {.playIntro = false});
    };
  shot.Open(row);
  shot.Seconds(intro ? seconds : 1.0f);
  if (mode == "slice") {
    CutOne<cloudhop::CutTheFruits_Fruit>(shot, seconds);
  } else if (mode == "bomb") {
    CutOne<cloudhop::CutTheFruits_Bomb>(shot, 30);
  } else if (mode == "win") {
    auto* manager = cloudhop::CutTheFruits_GameManager::Instance();
    while (manager && manager->levelsWon == 0) manager->AddScore();
    shot.Seconds(2.0f);
  } else if (!intro) {
    shot.Seconds(seconds);
  }
  return shot.Save(argv[1]) ? 0 : 1;
}
