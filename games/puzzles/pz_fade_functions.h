#pragma once
// The fade and the tutorial hand. Each showing of the fade covers the screen,
// lets the manager build what comes next while it is covered (ChangeLayer),
// uncovers it and hides itself (Disable). The tutorial hand's
// "HandFingerDown" and "HandFingerUp" animation events press and lift its
// finger.
#include <memory>

#include "platform/core/engine.h"
#include "platform/render/texture.h"
#include "platform/ui/graphic.h"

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

class PZ_TutorialScript : public engine::Behaviour {
 public:
  engine::Handle<engine::Image> Hand;
  std::shared_ptr<engine::Texture> HandUpSprite, HandDownSprite;

  void HandFingerDown();
  void HandFingerUp();

 protected:
  void Awake() override;
};

// The behaviour the scene's animations hang on; it does nothing of its own.
class PZ_AnimationFunctions : public engine::Behaviour {};

}  // namespace cloudhop
