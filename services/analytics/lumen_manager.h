#pragma once
// LumenManager: starts the analytics service and then the remote
// configuration, reports their state, holds back the events that arrive
// before the analytics service is ready and sends them, in arrival order,
// once it is. Global through Singleton<T>; main thread only. It talks to
// engine::Analytics::Current().
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/notification.h"
#include "platform/services/analytics.h"
#include "services/behaviours/singleton.h"

namespace cloudhop {

enum class InitializationStatus { NONE = 0, PASS = 1, FAIL = 2, PENDING = 3 };

// An event waiting for the analytics service; no parameters is an event by name alone.
struct LumenEvent {
  std::string eventName;
  std::optional<std::vector<engine::EventParam>> parameters;
};

class LumenManager : public Singleton<LumenManager> {
 public:
  struct Settings {
    // Restart a failed start at once (the service itself waits a backoff).
    bool retryInitializationOnFail = true;
  };
  LumenManager() = default;
  explicit LumenManager(Settings settings) : settings(settings) {}
  Settings settings;

  InitializationStatus lumenStatus() const { return lumenStatus_; }
  InitializationStatus remoteConfigStatus() const { return remoteConfigStatus_; }
  bool isLumenReady() const { return lumenStatus_ == InitializationStatus::PASS; }
  bool isRemoteReady() const { return remoteConfigStatus_ == InitializationStatus::PASS; }

  // One-shot: called once, when the service becomes ready, then emptied. A
  // listener added later is never called; test isLumenReady / isRemoteReady first.
  engine::Notification<> OnLumenSDKInitialized;
  engine::Notification<> OnRemoteConfigInitialized;

  void LogEvent(std::string_view eventName, std::vector<engine::EventParam> parameters);
  void LogEvent(std::string_view eventName);
  void LogEvent(std::string_view eventName, std::string_view parameterName, std::string_view parameterValue);

  // The remote-configuration value of `key`, as the service gives it.
  engine::ConfigValue GetValue(std::string_view key) const;

  const std::vector<LumenEvent>& eventList() const { return eventList_; }

 protected:
  void Start() override;

 private:
  void Queue(std::string_view eventName, std::optional<std::vector<engine::EventParam>> parameters);
  void StartLumen();
  void OnLumenAnswer(engine::DependencyStatus answer);
  void StartRemoteConfig();
  void OnRemoteConfigAnswer(engine::FetchAnswer answer);

  InitializationStatus lumenStatus_ = InitializationStatus::NONE;
  InitializationStatus remoteConfigStatus_ = InitializationStatus::NONE;
  std::vector<LumenEvent> eventList_;
};

}  // namespace cloudhop
