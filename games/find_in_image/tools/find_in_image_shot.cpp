// Headless pictures of find in image:
//   find_in_image_shot OUT.png [MODE] [WIDTHxHEIGHT] [SEED] [LEVEL]
// MODE: selector (the pictures to choose from), pan (half way through the
// opening pan), play (three things found, a clue sliding in), tutorial (the
// first visit's hand), victory, back (three things found, then the back key:
// the selector again).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "games/find_in_image/find_in_image_manager.h"
#include "games/find_in_image/find_in_image_scene.h"
#include "platform/prefs/prefs.h"
#include "services/behaviours/scene_kit.h"
#include "services/minigame/shot.h"

namespace {

using cloudhop::FindInImageManager;
using cloudhop::minigame::ShotWorld;

engine::Vec2 Middle(engine::GameObject& o) { return cloudhop::kit::ScreenRect(&o).Center(); }

// Drags the picture with one finger so the spot comes into the view, then lets the glide end.
void BringIntoView(ShotWorld& shot, FindInImageManager& m, engine::GameObject& spot) {
  for (int drag = 0; drag < 12; ++drag) {
    const engine::Rect view = cloudhop::kit::ScreenRect(&m._scrollRect->gameObject());
    const float x = Middle(spot).x;
    if (x > view.x + 90 && x < view.x + view.width - 90) return;
    const float dx = std::min(std::max(view.Center().x - x, -700.0f), 700.0f);
    const engine::Vec2 from = view.Center() - engine::Vec2{dx / 2, 0};
    shot.input().InjectTouch(0, from, engine::TouchPhase::Began);
    shot.engine().Step(ShotWorld::kFrame);
    for (int i = 1; i <= 36; ++i) {
      shot.input().InjectTouch(0, from + engine::Vec2{dx * static_cast<float>(i) / 36, 0}, engine::TouchPhase::Moved);
      shot.engine().Step(ShotWorld::kFrame);
    }
    shot.input().InjectTouch(0, from + engine::Vec2{dx, 0}, engine::TouchPhase::Ended);
    shot.Seconds(1.5f);
  }
}

void Find(ShotWorld& shot, FindInImageManager& m, int count) {
  for (int n = 0; n < count && !m._cluesList.empty(); ++n) {
    auto spot = m._objectsDictionary.find(m._cluesList.front()->Id);
    if (spot == m._objectsDictionary.end() || !spot->second) return;
    BringIntoView(shot, m, spot->second->gameObject());
    shot.Tap(Middle(spot->second->gameObject()));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: find_in_image_shot OUT.png [MODE] [WIDTHxHEIGHT] [SEED] [LEVEL]\n");
    return 2;
  }
  const std::string mode = argc > 2 ? argv[2] : "play";
  int width = 1080, height = 1920;
  if (argc > 3 && std::sscanf(argv[3], "%dx%d", &width, &height) != 2) return 2;
  const uint64_t seed = argc > 4 ? std::strtoull(argv[4], nullptr, 10) : 4;
  const int level = argc > 5 ? std::atoi(argv[5]) : 0;

  ShotWorld shot("find_in_image_shot", width, height, seed);
  if (!shot.ok()) return 1;
  engine::Prefs::SetInt(cloudhop::kFindInImageTutorialKey, mode == "tutorial" ? 0 : 1);
  shot.Open(cloudhop::kFindInImageRow);
  shot.Seconds(1);
  FindInImageManager* m = FindInImageManager::Instance();
  if (!m) return 1;
  if (mode != "selector") {
    m->LevelSelectButton(level);
    shot.Seconds(mode == "pan" ? 1.2f : 2.8f);
  }
  if (mode == "play") {
    Find(shot, *m, 3);
    shot.Seconds(0.25f);
  } else if (mode == "tutorial") {
    shot.Seconds(0.9f);
  } else if (mode == "victory") {
    Find(shot, *m, 10);
    shot.Seconds(2.2f);
  } else if (mode == "back") {
    Find(shot, *m, 3);
    m->BackButtonPress();
    shot.Seconds(1);
  }
  return shot.Save(argv[1]) ? 0 : 1;
}
