// Headless pictures of the sorting game:
//   match_objects_shot OUT.png [MODE] [WIDTHxHEIGHT] [SEED]
// MODE: play (a level with one picture carried), tutorial (the first visit's
// hand), sorted (half the objects in their zones), celebration, intro.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "games/match_objects/m_gamemanager.h"
#include "games/match_objects/match_objects_scene.h"
#include "platform/prefs/prefs.h"
#include "platform/render/camera.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "services/minigame/shot.h"

namespace {

using cloudhop::M_Gamemanager;
using cloudhop::minigame::ShotWorld;
constexpr float kFrame = ShotWorld::kFrame;

engine::Vec2 ScreenOf(engine::GameObject& o) {
  const auto c = engine::EnsureRectTransform(o).GetWorldCorners();
  return engine::Camera::main()->WorldToScreenPoint((c[0] + c[2]) * 0.5f);
}

// A finger from `from` towards `to`; it lets go there unless `hold`.
void Drag(ShotWorld& shot, engine::Vec2 from, engine::Vec2 to, bool hold) {
  shot.input().InjectTouch(0, from, engine::TouchPhase::Began);
  shot.engine().Step(kFrame);
  for (int i = 1; i <= 12; ++i) {
    shot.input().InjectTouch(0, from + (to - from) * (static_cast<float>(i) / 12), engine::TouchPhase::Moved);
    shot.engine().Step(kFrame);
  }
  if (hold) return;
  shot.input().InjectTouch(0, to, engine::TouchPhase::Ended);
  shot.engine().Step(kFrame);
}

engine::GameObject* ZoneOf(M_Gamemanager& m, cloudhop::ObjectType type) {
  for (auto& z : m.dropZones)
    if (z && z->dropType == type) return &z->gameObject();
  return nullptr;
}

// Sorts `count` objects into their zones, the last made first (all of them with a negative count).
void Sort(ShotWorld& shot, int count) {
  M_Gamemanager* m = M_Gamemanager::Instance();
  for (int n = 0; m && n != count && !m->objectsSpawned.empty(); ++n) {
    cloudhop::M_Object* o = m->objectsSpawned.back().get();
    if (!o || !o->movableObject) break;
    Drag(shot, ScreenOf(*o->movableObject), ScreenOf(*ZoneOf(*m, o->objectType)), false);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: match_objects_shot OUT.png [MODE] [WIDTHxHEIGHT] [SEED]\n");
    return 2;
  }
  const std::string mode = argc > 2 ? argv[2] : "play";
  int width = 1080, height = 1920;
  if (argc > 3 && std::sscanf(argv[3], "%dx%d", &width, &height) != 2) return 2;
  const uint64_t seed = argc > 4 ? std::strtoull(argv[4], nullptr, 10) : 4;

  ShotWorld shot("match_objects_shot", width, height, seed);
  if (!shot.ok()) return 1;
  if (mode != "tutorial") engine::Prefs::SetInt("Match_Tutorial_Shown", 1);
  shot.Open(cloudhop::kMatchObjectsRow);
  if (mode == "intro") {
    shot.Seconds(1.5f);
    return shot.Save(argv[1]) ? 0 : 1;
  }
  shot.Seconds(8);  // past the opening
  M_Gamemanager* m = M_Gamemanager::Instance();
  if (!m || m->objectsSpawned.empty()) return 1;
  if (mode == "tutorial") {
    // Half way through the hand's carry: a little after it picks the copy up.
    engine::GameObject* ghost = shot.engine().Find("Ghost");
    auto* image = ghost ? ghost->GetComponent<engine::Image>() : nullptr;
    for (int i = 0; image && i < 300 && !image->enabled(); ++i) shot.engine().Step(kFrame);
    shot.Seconds(0.75f);
  } else if (mode == "sorted") {
    Sort(shot, 6);
    shot.Seconds(0.5f);
  } else if (mode == "celebration") {
    Sort(shot, -1);
    shot.Seconds(1.6f);
  } else {
    Sort(shot, 3);
    cloudhop::M_Object* o = m->objectsSpawned.front().get();
    Drag(shot, ScreenOf(*o->movableObject), ScreenOf(*o->movableObject) + engine::Vec2{80, -420}, true);
    shot.Seconds(0.3f);
  }
  return shot.Save(argv[1]) ? 0 : 1;
}
