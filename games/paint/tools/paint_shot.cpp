// Headless pictures of the colouring game:
//   paint_shot OUT.png [gallery|hint|painting|brushes|sizes|kept] [WIDTHxHEIGHT] [SEED]
// "painting" paints the cat with a few brushes and colours, finger still down;
// "brushes" and "sizes" open those panels; "kept" paints two pages and shows
// the gallery with their thumbnails.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "games/paint/paint_mini_game_script.h"
#include "games/paint/paint_scene.h"
#include "platform/prefs/prefs.h"
#include "services/behaviours/scene_kit.h"
#include "services/minigame/shot.h"

namespace {

using cloudhop::minigame::ShotWorld;

// A name that is not found gives (0, 0), and a tap then lands there instead of stopping the run.
engine::Vec2 CentreOf(ShotWorld& shot, const std::string& name) {
  engine::GameObject* o = shot.engine().Find(name);
  return o ? cloudhop::kit::ScreenRect(o).Center() : engine::Vec2{};
}

void TapOn(ShotWorld& shot, const std::string& name) {
  shot.Tap(CentreOf(shot, name));
  // Lets the game run on after the tap, so that what it opens can be found by name next.
  shot.Seconds(0.4f);
}

// A finger draws a wave over the painting from (u0, v) to (u1, v), fractions of its square.
void Wave(ShotWorld& shot, float u0, float u1, float v, bool lift = true) {
  // Needs an open page, since the rectangle is read from its PaintArea.
  const engine::Rect r = cloudhop::kit::ScreenRect(shot.engine().Find("PaintArea"));
  auto at = [&](float t) {
    const float u = u0 + (u1 - u0) * t;
    // The sine swings 5% of the height either side of v, and 12 radians make almost two full
    // waves.
    return engine::Vec2{r.x + u * r.width, r.y + (v + 0.05f * std::sin(t * 12.0f)) * r.height};
  };
  shot.input().InjectTouch(0, at(0), engine::TouchPhase::Began);
  shot.Seconds(0.02f);
  // Forty small moves over about 0.7 s, so the game sees a travelling finger and not one jump.
  for (int i = 1; i <= 40; ++i) {
    shot.input().InjectTouch(0, at(static_cast<float>(i) / 40), engine::TouchPhase::Moved);
    shot.Seconds(0.017f);
  }
  // Without the lift touch 0 stays down, so such a wave has to be the last one drawn.
  if (!lift) return;
  shot.input().InjectTouch(0, at(1), engine::TouchPhase::Ended);
  shot.Seconds(0.05f);
}

void PickBrush(ShotWorld& shot, int brush) {
  TapOn(shot, "Brushes");
  TapOn(shot, "Brush" + std::to_string(brush));
}

void PaintCat(ShotWorld& shot, bool lift) {
  TapOn(shot, "Colour3");
  Wave(shot, 0.15f, 0.85f, 0.55f);
  Wave(shot, 0.2f, 0.8f, 0.5f);
  TapOn(shot, "Colour9");
  PickBrush(shot, 1);
  Wave(shot, 0.1f, 0.9f, 0.25f);
  PickBrush(shot, 4);
  TapOn(shot, "Colour1");
  Wave(shot, 0.1f, 0.9f, 0.85f);
  PickBrush(shot, 3);
  // Only this last wave obeys lift; the earlier ones must release before the next tap.
  Wave(shot, 0.2f, 0.8f, 0.38f, lift);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: paint_shot OUT.png [gallery|hint|painting|brushes|sizes|kept] [WIDTHxHEIGHT] [SEED]\n");
    return 2;
  }
  const std::string mode = argc > 2 ? argv[2] : "gallery";
  int width = 540, height = 960;
  // Both numbers must be read: "640" alone matches one and is refused.
  if (argc > 3 && std::sscanf(argv[3], "%dx%d", &width, &height) != 2) {
    std::fprintf(stderr, "paint_shot: bad size \"%s\"\n", argv[3]);
    return 2;
  }
  const uint64_t seed = argc > 4 ? std::strtoull(argv[4], nullptr, 10) : 1;

  ShotWorld shot("paint_shot", width, height, seed);
  if (!shot.ok()) return 1;
  // Written before the scene opens, so the scene starts with it already set.
  engine::Prefs::SetInt(cloudhop::kPaintHintKey, mode == "hint" ? 0 : 1);
  shot.Open(cloudhop::kPaintRow);
  shot.Seconds(2.4f);
  if (mode == "painting" || mode == "brushes" || mode == "sizes") {
    TapOn(shot, "Page0");
    // The panel modes lift the finger because another tap follows; "painting" is shot in
    // mid-stroke.
    PaintCat(shot, mode != "painting");
    if (mode == "brushes") TapOn(shot, "Brushes");
    if (mode == "sizes") TapOn(shot, "Sizes");
  } else if (mode == "kept") {
    TapOn(shot, "Page0");
    PaintCat(shot, true);
    TapOn(shot, "Gallery");
    shot.Seconds(1.5f);
    TapOn(shot, "Page3");
    TapOn(shot, "Colour6");
    Wave(shot, 0.1f, 0.9f, 0.5f);
    Wave(shot, 0.1f, 0.9f, 0.3f);
    TapOn(shot, "Gallery");
    // Outlasts the longest gallery delay, 6.85 s for the thumbnail of index 15.
    shot.Seconds(7);
  }
  // Exit code 1 means the world or the saving failed, 2 means bad arguments.
  return shot.Save(argv[1]) ? 0 : 1;
}
