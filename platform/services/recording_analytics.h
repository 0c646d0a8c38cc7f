#pragma once
// An analytics backend that keeps every call in memory, for tests and
// headless runs. Answers go through the inbox like a real service's, so they
// arrive at the next drain; each Initialize / FetchRemoteConfig takes the next
// scripted answer, and Available / Success once the script runs out.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/services/analytics.h"
#include "platform/services/main_thread.h"

namespace engine {

class RecordingAnalytics final : public AnalyticsBackend {
 public:
  struct Event {
    Channel channel;
    std::string name;
    std::vector<EventParam> params;
  };

  explicit RecordingAnalytics(std::shared_ptr<MainThreadInbox> inbox) : inbox_(std::move(inbox)) {}

  void Initialize(std::function<void(DependencyStatus)> done) override;
  void SetConsent(ConsentKind kind, bool granted) override;
  void LogEvent(Channel channel, std::string_view name, std::span<const EventParam> params) override;
  void FetchRemoteConfig(std::function<void(FetchAnswer)> done) override;
  ConfigValue GetValue(std::string_view key) const override { return values.GetValue(key); }

  std::deque<DependencyStatus> initAnswers;
  std::deque<FetchAnswer> fetchAnswers;
  RemoteConfig values;

  // Every call in order: "Initialize", "Consent AnalyticsStorage granted",
  // "analytics screen_view", "attribution screen_view", "FetchRemoteConfig".
  const std::vector<std::string>& journal() const { return journal_; }
  const std::vector<Event>& events() const { return events_; }
  std::vector<Event> EventsOn(Channel channel) const;

 private:
  std::shared_ptr<MainThreadInbox> inbox_;
  std::vector<std::string> journal_;
  std::vector<Event> events_;
};

}  // namespace engine
