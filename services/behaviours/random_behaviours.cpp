/*
 * Makes random choices once, at Start: one child is switched on while its siblings are left as
 * they are, or the object gets a random scale and perhaps a tilt.
 */
#include "services/behaviours/random_behaviours.h"

#include "platform/core/random.h"

namespace cloudhop {

void RandomChildSelector::Start() {
  const int count = transform().childCount();
  if (count == 0) return;
  transform().GetChild(engine::Random::Range(0, count))->gameObject().SetActive(true);
}

void SetRandomRotScale::Start() {
  const float scale = engine::Random::Range(min, max);
  const float angle = engine::Random::Range(minAngle, maxAngle);
  transform().SetLocalScale({scale, scale, scale});
  if (rotAngle) transform().SetLocalRotation(angle);
}

}  // namespace cloudhop
