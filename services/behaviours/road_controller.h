#pragma once
// RoadController: scrolls its object vertically each frame, the road of the
// lane-change game. By default it moves by
// `speed` world units per second (negative: down); a game that paces the
// scroll itself gives `downSpeed`, and the object then moves down by that
// much per second. With a `period`, the object jumps back by one period each
// time it has travelled that far from where it started, so a picture that
// repeats with that period scrolls without end.
#include <functional>

#include "platform/core/engine.h"

namespace cloudhop {

class RoadController : public engine::Behaviour {
 public:
  float speed = 10;                  // world units per second along y
  std::function<float()> downSpeed;  // when set: world units per second downwards, instead of speed
  float period = 0;                  // world units; 0: no wrap

 protected:
  void Update() override;

 private:
  float travelled_ = 0;  // from the start, within one period when there is one
};

}  // namespace cloudhop
