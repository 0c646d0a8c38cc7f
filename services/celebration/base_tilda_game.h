#pragma once
// The base of minigame managers that wait for the tutorial to close before
// the child may play.
#include <functional>

#include "platform/core/engine.h"

namespace cloudhop {

class BaseTildaGame : public engine::Behaviour {
 public:
  bool InputEnabled() const { return InputEnabled_; }

  // Once no tutorial is open (checked each frame; at once when the scene has
  // none): calls `callback`, then takes input.
  void EnableInputWhenTutorialCloses(std::function<void()> callback = {});
  // The same wait, then input stays off.
  void WaitForTutorialToClose(std::function<void()> callback = {});

 protected:
  void SetInputEnabled(bool enabled) { InputEnabled_ = enabled; }

 private:
  engine::Routine WaitForTutorial(std::function<void()> callback, bool inputAfter);

  bool InputEnabled_ = false;
};

}  // namespace cloudhop
