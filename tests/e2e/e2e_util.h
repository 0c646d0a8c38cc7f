#pragma once
// What the whole-game runs share: a finger that brings a menu button into view.
#include <cmath>

#include "app/testing.h"
#include "platform/input/input.h"
#include "platform/ui/rect_transform.h"

namespace cloudhop::testing {

inline constexpr float kFreeRow = 1150;  // reference pixels from the top: sky between the two rows of buttons

// Drags the world so that `button` sits in the middle of the screen; the
// finger rests before lifting, so the world does not glide on.
inline void BringToMiddle(TestGame& game, engine::GameObject& button) {
  const float x = engine::AsRectTransform(&button.transform())->anchoredPosition().x;
  if (std::abs(x) < 200) return;
  engine::InputSystem& input = game.host().input();
  const engine::Vec2 from = game.ScreenPoint({540, kFreeRow}), to = game.ScreenPoint({540 - x, kFreeRow});
  input.InjectTouch(0, from, engine::TouchPhase::Began);
  game.Step();
  constexpr int kMoves = 30;
  for (int i = 1; i <= kMoves; ++i) {
    input.InjectTouch(0, engine::Vec2::Lerp(from, to, static_cast<float>(i) / kMoves), engine::TouchPhase::Moved);
    game.Step();
  }
  game.StepSeconds(0.25f);
  input.InjectTouch(0, to, engine::TouchPhase::Ended);
  game.Step();
}

}  // namespace cloudhop::testing
