/*
 * Routes game code to the installed analytics backend and turns the seam's enums into text.
 * Current() reads the pointer that Use() stored and falls back to a private backend that keeps
 * nothing, so callers get a usable reference either way. Passing null to Use() goes back to that
 * fallback.
 */
#include "platform/services/analytics.h"

#include "platform/core/log.h"

namespace engine {
namespace {

class Unwired final : public AnalyticsBackend {
 public:
  void Initialize(std::function<void(DependencyStatus)>) override { WarnOnce(); }
  void SetConsent(ConsentKind, bool) override {}
  void LogEvent(Channel, std::string_view, std::span<const EventParam>) override { WarnOnce(); }
  void FetchRemoteConfig(std::function<void(FetchAnswer)>) override { WarnOnce(); }
  ConfigValue GetValue(std::string_view) const override { return {}; }

 private:
  // The three callers share one flag, so whichever comes first takes the only warning.
  void WarnOnce() {
    if (!warned_) Log::Warning("analytics: no service installed; events are not kept");
    warned_ = true;
  }
  bool warned_ = false;
};

AnalyticsBackend*& Chosen() {
  static AnalyticsBackend* backend = nullptr;
  return backend;
}

}  // namespace

// The service stores this text as an event's channel and compares against it when joining events.
std::string_view ChannelName(Channel channel) { return channel == Channel::Attribution ? "attribution" : "analytics"; }

std::string_view ConsentKindName(ConsentKind kind) {
  switch (kind) {
    case ConsentKind::AnalyticsStorage:
      return "AnalyticsStorage";
    case ConsentKind::AdStorage:
      return "AdStorage";
    case ConsentKind::AdUserData:
      return "AdUserData";
    case ConsentKind::AdPersonalization:
      return "AdPersonalization";
  }
  // Reached only by a value outside the enum; with no default label, compilers can warn about an
  // enumerator that lacks a case.
  return "";
}

std::string_view DependencyStatusName(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available:
      return "Available";
    case DependencyStatus::OutboxUnavailable:
      return "OutboxUnavailable";
    case DependencyStatus::ConfigUnreadable:
      return "ConfigUnreadable";
  }
  return "";
}

std::string_view FetchStatusName(FetchStatus status) {
  switch (status) {
    case FetchStatus::Success:
      return "Success";
    case FetchStatus::Failure:
      return "Failure";
    case FetchStatus::Pending:
      return "Pending";
  }
  return "";
}

std::string_view FetchFailureReasonName(FetchFailureReason reason) {
  switch (reason) {
    case FetchFailureReason::None:
      return "None";
    case FetchFailureReason::Unreadable:
      return "Unreadable";
    case FetchFailureReason::Invalid:
      return "Invalid";
    case FetchFailureReason::Network:
      return "Network";
  }
  return "";
}

void Analytics::Use(AnalyticsBackend* backend) { Chosen() = backend; }

AnalyticsBackend& Analytics::Current() {
  // Lives until the process ends, so the reference stays valid and the warning flag lasts between
  // calls.
  static Unwired unwired;
  return Chosen() ? *Chosen() : unwired;
}

}  // namespace engine
