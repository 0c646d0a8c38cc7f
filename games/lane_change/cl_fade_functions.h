#pragma once
// The receivers of the scene's animation events. The fade's "ChangeLayer"
// (the screen is covered) asks the manager to change what shows, and its
// "Disable" (the end) hides the fade. The tutorial hand's "HandFingerDown"
// and "HandFingerUp" press and lift its finger.
#include "platform/core/engine.h"
#include "services/behaviours/scene_kit.h"

namespace cloudhop {

class CL_FadeFunctions : public engine::Behaviour {
 public:
  void ChangeLayer();
  void Disable();

 protected:
  void Awake() override;
};

class CL_TutorialScript : public kit::FingerHand {
 protected:
  void Awake() override;
};

// The behaviour the scene's animations hang on; it does nothing of its own.
class CL_AnimationFunctions : public engine::Behaviour {};

}  // namespace cloudhop
