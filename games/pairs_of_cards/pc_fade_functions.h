#pragma once
// Links the fade overlay's animation back to the game: its "ChangeLayer"
// event (the screen is covered) asks the manager to change what is shown, and
// its "Disable" event (the end) hides the overlay. It is also the overlay
// image's colour for the animation's alpha track.
#include "platform/anim/color_target.h"
#include "platform/core/engine.h"
#include "platform/ui/graphic.h"

namespace cloudhop {

class PC_FadeFunctions : public engine::Behaviour, public engine::IColorTarget {
 public:
  void ChangeLayer();
  void Disable();

  engine::Color GetColor() const override;
  void SetColor(engine::Color color) override;

 protected:
  void Awake() override;
};

}  // namespace cloudhop
