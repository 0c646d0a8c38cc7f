#pragma once
// CL_obstaculo: a spawned object of the road, a coin to catch or an obstacle
// to avoid; the template holds both pictures and shows one.
#include "platform/core/engine.h"

namespace cloudhop {

struct CL_obstaculoSettings {
  engine::Handle<engine::GameObject> coin, obstacle;
};

class CL_obstaculo : public engine::Behaviour, public CL_obstaculoSettings {
 public:
  explicit CL_obstaculo(CL_obstaculoSettings settings = {}) : CL_obstaculoSettings(settings) {}

  bool obstaculo_ = false;

  void Setup(bool isObstacle) {
    obstaculo_ = isObstacle;
    if (coin) coin->SetActive(!isObstacle);
    if (obstacle) obstacle->SetActive(isObstacle);
  }
};

}  // namespace cloudhop
