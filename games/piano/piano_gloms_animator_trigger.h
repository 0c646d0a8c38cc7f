#pragma once
// The dancing Gloms: each time this behaviour is enabled (its object shown),
// every animator in its list gets the trigger "tocando". Animators not owned.
#include <vector>

#include "platform/anim/animator.h"
#include "platform/core/engine.h"

namespace cloudhop {

struct Piano_GlomsAnimatorTriggerSettings {
  std::vector<engine::Handle<engine::Animator>> _animators;
};

class Piano_GlomsAnimatorTrigger : public engine::Behaviour, public Piano_GlomsAnimatorTriggerSettings {
 public:
  static constexpr const char* kTrigger = "tocando";

  Piano_GlomsAnimatorTrigger() = default;
  explicit Piano_GlomsAnimatorTrigger(Piano_GlomsAnimatorTriggerSettings settings)
      : Piano_GlomsAnimatorTriggerSettings(std::move(settings)) {}

 protected:
  void OnEnable() override {
    for (auto& animator : _animators)
      if (animator) animator->SetTrigger(kTrigger);
  }
};

}  // namespace cloudhop
