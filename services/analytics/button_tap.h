#pragma once
// Behaviours that send a tap event when the engine::Button on their object
// is clicked. Main thread only.
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/ui/selectable.h"
#include "services/analytics/analytics_names.h"
#include "services/analytics/event_manager.h"

namespace cloudhop {

struct LumenParameter {
  std::string paramName;
  std::string paramValue;
};

// Sends `eventName` with the pairs set on it, all as text, in order.
class ButtonTapEvent : public engine::Behaviour {
 public:
  struct Settings {
    std::string eventName = analytics::kButtonTap;
    std::vector<LumenParameter> parameters = {{analytics::kButtonName, ""}, {analytics::kButtonScreenName, ""}};
  };
  ButtonTapEvent() = default;
  explicit ButtonTapEvent(Settings settings) : settings(std::move(settings)) {}
  Settings settings;

  void LogEvent();
  const std::vector<EventManager::Parameter>& parameters() const { return parameters_; }

 protected:
  // Converts the pairs and listens to the button, before the first frame.
  void Start() override;
  void OnDestroy() override;

 private:
  std::vector<EventManager::Parameter> parameters_;
  engine::Handle<engine::Button> button_;
};

// Sends "button_tap" with "button_name" and "screen_name" (not
// "button_screen_name"), both taken from the settings when it is created.
class LumenButtonTap : public engine::Behaviour {
 public:
  struct Settings {
    std::string button_name;
    std::string screen_name;
  };
  LumenButtonTap() = default;
  explicit LumenButtonTap(Settings settings) : settings(std::move(settings)) {}
  Settings settings;

  void LogEvent();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  std::vector<EventManager::Parameter> parameters_;
  engine::Handle<engine::Button> button_;
};

}  // namespace cloudhop
