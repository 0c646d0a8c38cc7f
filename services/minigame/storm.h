#pragma once
// A storm of fingers for a game's robustness tests: up to `fingers` fingers
// pressing, moving and lifting at random over `area` (screen points), and,
// with chance `backChance` each frame, the back key. Every finger is lifted
// at the end.
//
//   engine::RandomSource random(seed);
//   Storm(world, random, {.frames = 600, .area = {0, 0, 540, 840}, .backChance = 0.01f});
#include "platform/core/math.h"
#include "platform/core/random.h"
#include "services/minigame/testing.h"

namespace cloudhop::testing {

struct StormSettings {
  int frames = 600;
  engine::Rect area{0, 0, 1080, 1920};
  float backChance = 0;
  int fingers = 4;
  float step = 90;  // the farthest a finger moves in a frame, on each axis
};

inline void Storm(MinigameWorld& w, engine::RandomSource& random, const StormSettings& s) {
  constexpr int kMaxFingers = 10;
  engine::Vec2 at[kMaxFingers];
  bool down[kMaxFingers] = {};
  const int fingers = s.fingers < kMaxFingers ? s.fingers : kMaxFingers;
  for (int f = 0; f < s.frames; ++f) {
    if (random.Value() < s.backChance) w.PressBack();
    for (int finger = 0; finger < fingers; ++finger) {
      const float roll = random.Value();
      if (!down[finger] && roll < 0.3f) {
        at[finger] = {random.Range(s.area.x, s.area.x + s.area.width),
                      random.Range(s.area.y, s.area.y + s.area.height)};
        w.input.InjectTouch(finger, at[finger], engine::TouchPhase::Began);
        down[finger] = true;
      } else if (down[finger] && roll < 0.15f) {
        w.input.InjectTouch(finger, at[finger], engine::TouchPhase::Ended);
        down[finger] = false;
      } else if (down[finger]) {
        at[finger] += engine::Vec2{random.Range(-s.step, s.step), random.Range(-s.step, s.step)};
        w.input.InjectTouch(finger, at[finger], engine::TouchPhase::Moved);
      }
    }
    w.Frames(1);
  }
  for (int finger = 0; finger < fingers; ++finger)
    if (down[finger]) w.input.InjectTouch(finger, at[finger], engine::TouchPhase::Ended);
  w.Frames(2);
}

}  // namespace cloudhop::testing
