#pragma once
// The fade and the tutorial hand. Each showing of the fade covers the screen,
// lets the manager build what comes next while it is covered (ChangeLayer),
// uncovers it and hides itself (Disable). The tutorial hand is the kit's
// finger hand.
#include "platform/core/engine.h"
#include "services/behaviours/scene_kit.h"

namespace cloudhop {

class PZ_FadeFunctions : public engine::Behaviour {
 public:
  float coverSeconds = 0.3f, holdSeconds = 0.15f, uncoverSeconds = 0.35f;

  void ChangeLayer();
  void Disable();

 protected:
  void OnEnable() override;

 private:
  engine::Routine Run();
  void SetCover(float alpha);
};

class PZ_TutorialScript : public kit::FingerHand {};

// The behaviour the scene's animations hang on; it does nothing of its own.
class PZ_AnimationFunctions : public engine::Behaviour {};

}  // namespace cloudhop
