#include "services/behaviours/road_controller.h"

#include <cmath>

namespace cloudhop {

void RoadController::Update() {
  const float velocity = downSpeed ? -downSpeed() : speed;
  float step = velocity * engine::Time::deltaTime();
  if (!std::isfinite(step)) return;
  travelled_ += step;
  if (period > 0 && std::abs(travelled_) >= period) {
    // Back by whole periods: the repeating picture looks the same, and the object never leaves its place.
    const float back = std::trunc(travelled_ / period) * period;
    travelled_ -= back;
    step -= back;
  }
  // Relative to where the object is, so a layout that moves it keeps its say.
  engine::Transform& t = transform();
  const engine::Vec3 p = t.position();
  t.SetPosition({p.x, p.y + step, p.z});
}

}  // namespace cloudhop
