#pragma once
// Behaviours that vary their object by chance before its first frame, from
// the engine's random source.
#include "platform/core/engine.h"

namespace cloudhop {

// Shows one of its children, chosen uniformly.
class RandomChildSelector : public engine::Behaviour {
 protected:
  void Start() override;
};

struct SetRandomRotScaleSettings {
  float min = 2, max = 5;               // uniform scale range
  bool rotAngle = false;                // also turn it about the view axis
  float minAngle = -14, maxAngle = 14;  // degrees
};

// Both draws (scale, then angle) are made whether or not the angle is used,
// so a seeded game draws the same numbers either way.
class SetRandomRotScale : public engine::Behaviour, public SetRandomRotScaleSettings {
 public:
  SetRandomRotScale() = default;
  explicit SetRandomRotScale(SetRandomRotScaleSettings settings) : SetRandomRotScaleSettings(settings) {}

 protected:
  void Start() override;
};

}  // namespace cloudhop
