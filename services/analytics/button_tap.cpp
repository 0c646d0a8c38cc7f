/*
 * Connects two tap behaviours to the button on their own object. Parameters are copied from the
 * settings at start-up, and each click sends that copy through the event manager.
 */
#include "services/analytics/button_tap.h"

#include "platform/core/log.h"

namespace cloudhop {
namespace {

template <class T>
engine::Handle<engine::Button> ListenToButton(T& tap) {
  auto* button = tap.template GetComponent<engine::Button>();
  if (!button) {
    engine::Log::Warning("\"" + tap.name() + "\" has no button to send its tap event from");
    return {};
  }
  // The callback holds a handle rather than a pointer, so a click after the behaviour is gone does
  // nothing.
  engine::Handle<T> self(&tap);
  button->onClick.Add(
      [self] {
        if (self) self->LogEvent();
      },
      &tap);
  return button;
}

// The handle is empty if no button was found or it has been destroyed.
void StopListening(engine::Handle<engine::Button>& button, const void* tap) {
  if (button) button->onClick.RemoveOwner(tap);
}

}  // namespace

void ButtonTapEvent::Start() {
  parameters_.clear();
  for (const LumenParameter& pair : settings.parameters) parameters_.emplace_back(pair.paramName, pair.paramValue);
  button_ = ListenToButton(*this);
}

void ButtonTapEvent::OnDestroy() { StopListening(button_, this); }

// The event name is read at each send, unlike the parameters.
void ButtonTapEvent::LogEvent() { EventManager::Instance()->Send(settings.eventName, parameters_); }

void LumenButtonTap::Awake() {
  parameters_ = {{analytics::kButtonName, settings.button_name}, {analytics::kScreenName, settings.screen_name}};
  button_ = ListenToButton(*this);
}

void LumenButtonTap::OnDestroy() { StopListening(button_, this); }

void LumenButtonTap::LogEvent() { EventManager::Instance()->Send(analytics::kButtonTap, parameters_); }

}  // namespace cloudhop
