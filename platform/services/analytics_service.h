#pragma once
// The analytics, remote-configuration and attribution service: events go to
// an outbox on disk and one worker thread uploads them.
//
// Outbox: "analytics.db" in the data directory, one row per event (event id,
// channel, name, parameters as a JSON object in order, UTC timestamp in ms,
// the install id: a random id made once per install, kept in the outbox, the
// only identity an event carries). An event logged after initialisation
// passed is in the file when LogEvent returns; one logged before waits in
// memory and is written when it passes.
//
// Upload: when a collector URL is configured and analytics-storage consent is
// granted, the worker posts the oldest events in batches as newline-delimited
// JSON (one object a line: event_id, channel ("analytics", "attribution" or
// "analytics+attribution"), name, params, timestamp_ms, install_id;
// Content-Type application/x-ndjson). A row is deleted only after
// a 2xx answer; a failure waits a doubling, jittered backoff before the next
// try. Without a collector the events stay in the outbox (see ReadOutbox).
//
// Bounds: the outbox keeps at most `outboxMaxRows` events and
// `outboxMaxBytes` of their text while a collector is configured, and the
// smaller ring of `localMaxRows` / `localMaxBytes` without one; beyond
// either, the oldest events are dropped first, down to a tenth below the
// cap, and counted (OutboxTotals).
// Events waiting in memory for the outbox are bounded by `outboxMaxRows`.
// An attribution event that repeats the analytics event logged just before
// it (same name and parameters) is kept on that event's row, whose channel
// becomes "analytics+attribution", instead of a second row.
//
// Configuration: a JSON object read from `configFile` at initialisation and,
// on FetchRemoteConfig, from `remoteConfigUrl` (or the file again when no URL
// is set); fetched keys override the file's. A missing file means no values.
// Keys the service itself reads (the settings below give their defaults):
//   "analytics_collector_url"      string, http(s); empty: keep events local
//   "analytics_batch_size"         integer, events per request (1..500)
//   "analytics_retry_initial_ms"   integer, first upload backoff
//   "analytics_retry_max_ms"       integer, longest upload backoff
//   "analytics_request_timeout_ms" integer
//   "remote_config_url"            string, http(s); where FetchRemoteConfig reads
//
// Threads: every public call is main-thread only; all file and network work
// runs on the worker, and every answer (callbacks, newly active values, log
// lines) is handed over through the inbox, so nothing the game sees changes
// off the main thread. A failed initialisation or fetch may be asked again at
// once: the worker waits a backoff first (startRetryInitial doubling to
// startRetryMax) instead of spinning.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/services/analytics.h"
#include "platform/services/main_thread.h"

namespace engine {

struct AnalyticsSettings {
  std::filesystem::path dataDirectory;  // holds analytics.db
  std::filesystem::path configFile;     // empty: dataDirectory / "config.json"
  std::string remoteConfigUrl;
  std::string collectorUrl;
  int batchSize = 50;
  std::chrono::milliseconds retryInitial{1000};
  std::chrono::milliseconds retryMax{60000};
  std::chrono::milliseconds requestTimeout{10000};
  std::chrono::milliseconds startRetryInitial{500};
  std::chrono::milliseconds startRetryMax{30000};
  // About a week of play waiting for an unreachable collector.
  int64_t outboxMaxRows = 10000;
  int64_t outboxMaxBytes = 4 << 20;
  // Without a collector: the latest events, for inspection only.
  int64_t localMaxRows = 1000;
  int64_t localMaxBytes = 256 << 10;
};

// One stored event, as ReadOutbox gives it.
struct OutboxRow {
  int64_t seq = 0;  // storage order
  std::string eventId;
  std::string channel;
  std::string name;
  std::string paramsJson;
  int64_t timestampMs = 0;
  std::string installId;
};

// What an outbox holds, kept in step with every insert and delete. Bytes
// count each row's texts (event id, channel, name, parameters, install id)
// plus 8 for its timestamp.
struct OutboxTotals {
  int64_t rows = 0;
  int64_t bytes = 0;
  int64_t dropped = 0;  // events removed unsent to stay inside the bounds, ever
};

// An outbox file's totals (read-only; zeros when there is no file).
OutboxTotals ReadOutboxTotals(const std::filesystem::path& outboxFile);

// The events waiting in an outbox file, oldest first (read-only; empty when
// there is no file). For inspection and tests; any thread.
std::vector<OutboxRow> ReadOutbox(const std::filesystem::path& outboxFile);

class AnalyticsService final : public AnalyticsBackend {
 public:
  AnalyticsService(AnalyticsSettings settings, std::shared_ptr<MainThreadInbox> inbox);
  // Stops the worker at once; an upload in flight is abandoned and its events stay.
  ~AnalyticsService() override;
  AnalyticsService(const AnalyticsService&) = delete;
  AnalyticsService& operator=(const AnalyticsService&) = delete;

  // Opens the outbox and reads the configuration file. After a pass, asking
  // again answers Available without reopening.
  void Initialize(std::function<void(DependencyStatus)> done) override;
  // Uploads start once analytics storage is granted; the other kinds are kept only.
  void SetConsent(ConsentKind kind, bool granted) override;
  void LogEvent(Channel channel, std::string_view name, std::span<const EventParam> params) override;
  void FetchRemoteConfig(std::function<void(FetchAnswer)> done) override;
  ConfigValue GetValue(std::string_view key) const override;

  const RemoteConfig& config() const;
  bool ready() const;  // initialisation passed
  std::filesystem::path outboxFile() const;

 private:
  struct Shared;
  struct State;
  class Worker;
  std::shared_ptr<Shared> shared_;
  std::shared_ptr<State> state_;
  std::unique_ptr<Worker> worker_;
};

}  // namespace engine
