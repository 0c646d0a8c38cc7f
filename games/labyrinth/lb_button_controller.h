#pragma once
// A direction arrow: its button's click raises OnLBButtonClicked with the
// arrow's direction (as the int of LB_Direction). The ball itself carries the
// empty LB_BallController, which marks the ball's root.
#include "games/labyrinth/lb_static_info.h"
#include "platform/core/engine.h"
#include "platform/core/notification.h"

namespace cloudhop {

class LB_ButtonController : public engine::Behaviour {
 public:
  explicit LB_ButtonController(LB_Direction dir = LB_Direction::top) : direction(dir) {}

  LB_Direction direction;

  static inline engine::Notification<int> OnLBButtonClicked;

  void OnButtonClick() { OnLBButtonClicked.Dispatch(static_cast<int>(direction)); }
};

class LB_BallController : public engine::Behaviour {};

}  // namespace cloudhop
