/*
 * Turns presses of the Escape key into a notification that does not depend on any one manager, and
 * closes the quit pop-up when one arrives. The slot and the notification are function-local
 * statics, so a handler can be added before any manager exists.
 */
#include "app/back_button.h"

#include "platform/core/log.h"
#include "platform/input/input.h"

namespace cloudhop {
namespace {

engine::Handle<BackButtonManager>& Slot() {
  static engine::Handle<BackButtonManager> slot;
  return slot;
}

}  // namespace

BackButtonManager* BackButtonManager::Instance() { return Slot().get(); }

engine::Notification<>& BackButtonManager::OnBackButtonPressed() {
  static engine::Notification<> notification;
  return notification;
}

void BackButtonManager::Awake() {
  // An empty slot makes this manager the one that stays.
  if (!Slot()) {
    Slot() = this;
    engine::DontDestroyOnLoad(&gameObject());
  } else if (Slot().get() != this) {
    // At once: a second manager must not see this frame's key as well.
    engine::DestroyImmediate(&gameObject());
  }
}

void BackButtonManager::Update() {
  if (!engine::Input::GetKeyDown(engine::Key::Escape)) return;
  OnBackButtonPressed().Dispatch();
  engine::Log::Info("Back button pressed!");
}

void QuitPopup::Quit() { gameObject().engine().RequestQuit(); }

void QuitPopup::Close() { gameObject().SetActive(false); }

void QuitPopup::OnEnable() {
  engine::Handle<QuitPopup> self(this);
  // The owner passed last is what OnDisable removes by. Without that pairing, each reopening would
  // leave one more handler behind.
  BackButtonManager::OnBackButtonPressed().Add(
      [self] {
        if (self) self->Close();
      },
      this);
}

void QuitPopup::OnDisable() { BackButtonManager::OnBackButtonPressed().RemoveOwner(this); }

}  // namespace cloudhop
