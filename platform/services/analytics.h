#pragma once
// The analytics seam: what the game's event sender needs from an analytics,
// remote-configuration and attribution service. Main thread only; answers of
// the background work arrive as callbacks on the main thread.
//
// AnalyticsService (analytics_service.h) is the real one: an outbox on disk
// and an uploader. RecordingAnalytics (recording_analytics.h) stands in for
// tests and headless runs.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "platform/services/remote_config.h"

namespace engine {

// A named event parameter: text, a 64-bit real or a 64-bit integer.
using EventValue = std::variant<std::string, double, int64_t>;
struct EventParam {
  std::string name;
  EventValue value;
  bool operator==(const EventParam&) const = default;
};

// Both channels share one outbox and one uploader.
enum class Channel { Analytics, Attribution };
std::string_view ChannelName(Channel channel);  // "analytics", "attribution"

enum class ConsentKind { AnalyticsStorage, AdStorage, AdUserData, AdPersonalization };
std::string_view ConsentKindName(ConsentKind kind);

// The answer to Initialize.
enum class DependencyStatus { Available, OutboxUnavailable, ConfigUnreadable };
std::string_view DependencyStatusName(DependencyStatus status);  // "Available", ...

// The answer to FetchRemoteConfig: the status of the last fetch and, when it
// failed, why.
enum class FetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { None, Unreadable, Invalid, Network };
struct FetchAnswer {
  FetchStatus status = FetchStatus::Success;
  FetchFailureReason reason = FetchFailureReason::None;
  bool operator==(const FetchAnswer&) const = default;
};
std::string_view FetchStatusName(FetchStatus status);                // "Success", "Failure", "Pending"
std::string_view FetchFailureReasonName(FetchFailureReason reason);  // "None", "Unreadable", ...

class AnalyticsBackend {
 public:
  virtual ~AnalyticsBackend() = default;
  // Starts the service in the background; `done` runs later, on the main thread.
  virtual void Initialize(std::function<void(DependencyStatus)> done) = 0;
  virtual void SetConsent(ConsentKind kind, bool granted) = 0;
  // Parameters keep their order; no parameters is an event by name alone.
  virtual void LogEvent(Channel channel, std::string_view name, std::span<const EventParam> params) = 0;
  // Fetches and activates the current values; `done` runs later, on the main thread.
  virtual void FetchRemoteConfig(std::function<void(FetchAnswer)> done) = 0;
  // The active value of `key` (missing when unknown).
  virtual ConfigValue GetValue(std::string_view key) const = 0;
};

// The backend game code uses. `Use` does not take ownership. With none set,
// a built-in one answers nothing (it warns once), so a sender stays waiting.
namespace Analytics {
void Use(AnalyticsBackend* backend);
AnalyticsBackend& Current();
}  // namespace Analytics

}  // namespace engine
