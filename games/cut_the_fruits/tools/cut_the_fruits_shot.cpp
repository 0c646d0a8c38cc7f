// Headless pictures of cut the fruits:
//   cut_the_fruits_shot OUT.png [play|slice|bomb|win|tutorial|intro] [WIDTHxHEIGHT] [SECONDS] [SEED]
// "slice" swipes through the highest whole fruit and takes the picture SECONDS after the cut;
// "bomb" cuts a bomb; "win" fills the bar and shows the level-won panel.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "games/cut_the_fruits/ctf_fruit.h"
#include "games/cut_the_fruits/ctf_game_manager.h"
#include "games/cut_the_fruits/cut_the_fruits_scene.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "platform/render/camera.h"
#include "services/minigame/shot.h"

namespace {

using cloudhop::minigame::ShotWorld;

// Where the highest flying whole fruit (or bomb) on screen will be in `t` seconds, in world units.
template <class T>
bool Target(ShotWorld& shot, float t, engine::Vec2* at) {
  float best = -1e9f;
  for (T* item : shot.engine().FindObjectsOfType<T>()) {
    auto* body = item->template GetComponent<engine::Rigidbody2D>();
    if (!body || item->sliced) continue;
    const float g = engine::PhysicsWorld::Current()->gravity().y * body->gravityScale();
    const engine::Vec2 p = body->position() + body->velocity() * t + engine::Vec2{0, 0.5f * g * t * t};
    if (p.y < -3 || p.y > 3 || p.y < best) continue;
    best = p.y;
    *at = p;
  }
  return best > -1e9f;
}

// A finger swept across the world point `at`, left to right, over `frames` frames; lifted after.
void Swipe(ShotWorld& shot, engine::Vec2 at, int frames) {
  const engine::Camera* camera = engine::Camera::main();
  auto screen = [camera](engine::Vec2 p) { return camera->WorldToScreenPoint({p.x, p.y, 0}); };
  const engine::Vec2 from = at - engine::Vec2{1.4f, 0.25f}, to = at + engine::Vec2{1.4f, 0.25f};
  shot.input().InjectTouch(0, screen(from), engine::TouchPhase::Began);
  shot.engine().Step(ShotWorld::kFrame);
  for (int i = 1; i <= frames; ++i) {
    shot.input().InjectTouch(0, screen(engine::Vec2::Lerp(from, to, static_cast<float>(i) / frames)),
                             engine::TouchPhase::Moved);
    shot.engine().Step(ShotWorld::kFrame);
  }
  shot.input().InjectTouch(0, screen(to), engine::TouchPhase::Ended);
}

// Swipes until one is cut, then lets the pieces part for `after` seconds.
template <class T>
void CutOne(ShotWorld& shot, float limit, float after) {
  auto* game = cloudhop::CutTheFruits_GameManager::Instance();
  for (float t = 0; t < limit && game; t += ShotWorld::kFrame) {
    const int before = game->_score + game->bombsCut * 100;
    engine::Vec2 at;
    if (game->InputEnabled() && Target<T>(shot, 5 * ShotWorld::kFrame, &at)) {
      Swipe(shot, at, 10);
      if (game->_score + game->bombsCut * 100 != before) break;
    }
    shot.engine().Step(ShotWorld::kFrame);
  }
  shot.Seconds(after);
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
  if (mode != "tutorial") engine::Prefs::SetInt("CutTheFruits_Tutorial_Shown", 1);  // any value: seen
  const bool intro = mode == "intro" || mode == "tutorial";
  cloudhop::MinigameRow row = cloudhop::kCutTheFruitsRow;
  if (!intro)
    row.build = [](engine::Engine& e, const cloudhop::MinigameRow& r) {
      cloudhop::BuildCutTheFruitsScene(e, r, {.playIntro = false});
    };
  shot.Open(row);
  shot.Seconds(intro ? seconds : 1.0f);
  if (mode == "slice") {
    CutOne<cloudhop::CutTheFruits_Fruit>(shot, 20, seconds);
  } else if (mode == "bomb") {
    CutOne<cloudhop::CutTheFruits_Bomb>(shot, 30, seconds);
  } else if (mode == "win") {
    auto* manager = cloudhop::CutTheFruits_GameManager::Instance();
    while (manager && manager->levelsWon == 0) manager->AddScore();
    shot.Seconds(2.0f);
  } else if (!intro) {
    shot.Seconds(seconds);
  }
  return shot.Save(argv[1]) ? 0 : 1;
}
