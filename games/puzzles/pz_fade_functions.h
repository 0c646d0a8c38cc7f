#pragma once
// Animation-event receivers. The fade's "ChangeLayer" event (the screen is
// covered) lets the manager build what comes next and its "Disable" event
// (the end) hides the fade; the fade is also its image's colour for the
// alpha track. The tutorial hand's "HandFingerDown" and "HandFingerUp"
// events press and lift its finger.
#include <memory>

#include "platform/anim/color_target.h"
#include "platform/core/engine.h"
#include "platform/render/texture.h"
#include "platform/ui/graphic.h"

namespace cloudhop {

class PZ_FadeFunctions : public engine::Behaviour, public engine::IColorTarget {
 public:
  void ChangeLayer();
  void Disable();

  engine::Color GetColor() const override;
  void SetColor(engine::Color color) override;

 protected:
  void Awake() override;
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
