#pragma once
// Behaviours that act on a button's clicks. ButtonOnClick joins the button's
// click listeners when created and leaves them when destroyed; ButtonPlayClip
// plays a clip on each click. The button is not owned.
#include "platform/ui/selectable.h"
#include "services/audio/audio_manager.h"

namespace cloudhop {

class ButtonOnClick : public engine::Behaviour {
 public:
  ButtonOnClick() = default;
  explicit ButtonOnClick(engine::Handle<engine::Button> target) : button(std::move(target)) {}

  engine::Handle<engine::Button> button;  // empty: the button on this object

  virtual void OnClick() = 0;

 protected:
  void Awake() override;
  void OnDestroy() override;
};

class ButtonPlayClip : public ButtonOnClick {
 public:
  ButtonPlayClip() = default;
  explicit ButtonPlayClip(engine::AudioClipPtr clip, engine::Handle<engine::Button> target = {})
      : ButtonOnClick(std::move(target)), audioClip(std::move(clip)) {}

  engine::AudioClipPtr audioClip;

  void OnClick() override;
};

}  // namespace cloudhop
