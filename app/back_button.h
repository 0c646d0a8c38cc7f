#pragma once
// The device's back key (Escape on the desktop) as one global notification,
// and the main menu's quit pop-up.
//
// BackButtonManager: the first one created keeps Instance and survives scene
// loads; a later one destroys its own object at once. Each frame in which the
// key goes down it calls every handler of OnBackButtonPressed, in the order
// they were added, then logs "Back button pressed!". Screens add their handler
// while enabled (with themselves as owner) and remove it when disabled.
#include "platform/core/engine.h"
#include "platform/core/notification.h"

namespace cloudhop {

class BackButtonManager : public engine::Behaviour {
 public:
  static BackButtonManager* Instance();
  static engine::Notification<>& OnBackButtonPressed();

 protected:
  void Awake() override;
  void Update() override;
};

// The pop-up that asks whether to leave the game. Enabled, it closes on the
// back key; its buttons call Quit and Close.
class QuitPopup : public engine::Behaviour {
 public:
  // Ends the application (the engine stops after this frame).
  void Quit();
  // Hides the pop-up's object.
  void Close();

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace cloudhop
