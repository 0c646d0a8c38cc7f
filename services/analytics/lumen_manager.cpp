/*
 * Runs two asynchronous starts in sequence, the analytics service and then its remote
 * configuration, each with its own status. An answer either moves the chain forward or, if the
 * settings ask for it, starts the same step again. Events logged before the first step passes
 * collect in eventList_, which is emptied between the ready notification and the remote
 * configuration fetch. The backend is looked up through Service() at each use, so no pointer to it
 * is kept.
 */
#include "services/analytics/lumen_manager.h"

#include "platform/core/log.h"

namespace cloudhop {
namespace {

engine::AnalyticsBackend& Service() { return engine::Analytics::Current(); }

constexpr engine::ConsentKind kConsentOrder[] = {
    engine::ConsentKind::AnalyticsStorage,
    engine::ConsentKind::AdStorage,
    engine::ConsentKind::AdUserData,
    engine::ConsentKind::AdPersonalization,
};

}  // namespace

void LumenManager::Start() { StartLumen(); }

void LumenManager::StartLumen() {
  lumenStatus_ = InitializationStatus::PENDING;
  // The answer may arrive after this component is gone. The callback holds a handle and tests it,
  // where a captured this could dangle.
  engine::Handle<LumenManager> self(this);
  Service().Initialize([self](engine::DependencyStatus answer) {
    if (self) self->OnLumenAnswer(answer);
  });
}

void LumenManager::OnLumenAnswer(engine::DependencyStatus answer) {
  if (answer != engine::DependencyStatus::Available) {
    engine::Log::Error("Could not resolve all Lumen dependencies: " +
                       std::string(engine::DependencyStatusName(answer)));
    lumenStatus_ = InitializationStatus::FAIL;
    // With retry on, StartLumen sets the status back to PENDING, so FAIL lasts only when retry is
    // off. Queued events are left untouched either way.
    if (settings.retryInitializationOnFail) StartLumen();
    return;
  }
  for (engine::ConsentKind kind : kConsentOrder) Service().SetConsent(kind, true);
  // PASS must be set before the dispatch and the flush. LogEvent would otherwise put the events
  // back in the queue. It also means that an event logged by a listener goes out ahead of the
  // older queued ones.
  lumenStatus_ = InitializationStatus::PASS;
  OnLumenSDKInitialized.Dispatch();
  OnLumenSDKInitialized.Clear();
  // The exchange empties eventList_ before the loop, so the loop walks a list that LogEvent cannot
  // change.
  for (LumenEvent& e : std::exchange(eventList_, {})) {
    if (e.parameters)
      LogEvent(e.eventName, std::move(*e.parameters));
    else
      LogEvent(e.eventName);
  }
  StartRemoteConfig();
}

void LumenManager::StartRemoteConfig() {
  remoteConfigStatus_ = InitializationStatus::PENDING;
  engine::Handle<LumenManager> self(this);
  Service().FetchRemoteConfig([self](engine::FetchAnswer answer) {
    if (self) self->OnRemoteConfigAnswer(answer);
  });
}

void LumenManager::OnRemoteConfigAnswer(engine::FetchAnswer answer) {
  // Anything but Success counts as a failed fetch, a Pending answer included. The reason is added
  // to the log text for Failure alone.
  if (answer.status != engine::FetchStatus::Success) {
    std::string text = "RemoteConfig status: " + std::string(engine::FetchStatusName(answer.status));
    if (answer.status == engine::FetchStatus::Failure) {
      text += "\nFailure Reason:" + std::string(engine::FetchFailureReasonName(answer.reason));
    }
    engine::Log::Error(text);
    remoteConfigStatus_ = InitializationStatus::FAIL;
    if (settings.retryInitializationOnFail) StartRemoteConfig();
    return;
  }
  remoteConfigStatus_ = InitializationStatus::PASS;
  OnRemoteConfigInitialized.Dispatch();
  OnRemoteConfigInitialized.Clear();
}

void LumenManager::LogEvent(std::string_view eventName, std::vector<engine::EventParam> parameters) {
  if (isLumenReady())
    Service().LogEvent(engine::Channel::Analytics, eventName, parameters);
  else
    Queue(eventName, std::move(parameters));
}

void LumenManager::LogEvent(std::string_view eventName) {
  if (isLumenReady())
    Service().LogEvent(engine::Channel::Analytics, eventName, {});
  else
    Queue(eventName, std::nullopt);
}

void LumenManager::LogEvent(std::string_view eventName, std::string_view parameterName,
                            std::string_view parameterValue) {
  LogEvent(eventName, {engine::EventParam{std::string(parameterName), std::string(parameterValue)}});
}

void LumenManager::Queue(std::string_view eventName, std::optional<std::vector<engine::EventParam>> parameters) {
  // The name is copied because the caller's view need not outlive this call, while the entry may
  // wait for many frames.
  eventList_.push_back({std::string(eventName), std::move(parameters)});
}

engine::ConfigValue LumenManager::GetValue(std::string_view key) const { return Service().GetValue(key); }

}  // namespace cloudhop
