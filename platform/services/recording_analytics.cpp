/*
 * Four calls write a line to the journal before anything else, so the journal shows their order
 * even when the answers come later. The two that take a callback pick their answer at once but
 * post it to the inbox, so the callback never runs inside the call.
 */
#include "platform/services/recording_analytics.h"

namespace engine {

void RecordingAnalytics::Initialize(std::function<void(DependencyStatus)> done) {
  journal_.push_back("Initialize");
  DependencyStatus answer = DependencyStatus::Available;
  if (!initAnswers.empty()) {
    answer = initAnswers.front();
    initAnswers.pop_front();
  }
  // The answer is copied into the task, so changing the script before the drain does not alter it.
  inbox_->Post([done = std::move(done), answer] { done(answer); });
}

void RecordingAnalytics::SetConsent(ConsentKind kind, bool granted) {
  journal_.push_back("Consent " + std::string(ConsentKindName(kind)) + (granted ? " granted" : " denied"));
}

void RecordingAnalytics::LogEvent(Channel channel, std::string_view name, std::span<const EventParam> params) {
  journal_.push_back(std::string(ChannelName(channel)) + " " + std::string(name));
  events_.push_back({channel, std::string(name), {params.begin(), params.end()}});
}

void RecordingAnalytics::FetchRemoteConfig(std::function<void(FetchAnswer)> done) {
  journal_.push_back("FetchRemoteConfig");
  FetchAnswer answer;
  if (!fetchAnswers.empty()) {
    answer = fetchAnswers.front();
    fetchAnswers.pop_front();
  }
  inbox_->Post([done = std::move(done), answer] { done(answer); });
}

std::vector<RecordingAnalytics::Event> RecordingAnalytics::EventsOn(Channel channel) const {
  std::vector<Event> out;
  for (const Event& e : events_)
    if (e.channel == channel) out.push_back(e);
  return out;
}

}  // namespace engine
