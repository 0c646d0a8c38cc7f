/*
 * Stores logged events in an outbox on disk from the main thread, while one worker thread opens
 * the database, reads configuration, uploads batches and checkpoints. The main thread leaves
 * requests in Shared under its mutex and wakes the worker; the worker answers by posting State's
 * handlers to the inbox. Each thread has its own connection to the same file. Events logged before
 * the outbox is ready wait in memory and are stored when Init's answer arrives. Uploading needs an
 * open outbox, a collector address and consent; until then events stay local.
 */
#include "platform/services/analytics_service.h"

#include <algorithm>
#include <cassert>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <sstream>
#include <thread>

#include "platform/core/log.h"
#include "platform/services/http_client.h"
#include "platform/services/outbox.h"

namespace engine {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using Json = nlohmann::ordered_json;

// One MiB, for the configuration from a file as well as over HTTP.
constexpr size_t kMaxConfigBytes = 1 << 20;
// The main thread's connection never checkpoints (a checkpoint syncs the
// file), so the uploader's does: after a burst of events has gone quiet, and
// every so many events during a long one, so the WAL stays small.
constexpr uint64_t kCheckpointEvery = 64;
constexpr milliseconds kCheckpointQuiet{1000};

struct UploadConfig {
  std::string url;
  int batchSize = 50;
  milliseconds retryInitial{1000}, retryMax{60000}, timeout{10000};
};

// Doubles the delay for each failure after the first. From 1000 ms with a limit of 60000, failure
// 1 gives 1000, failure 4 gives 8000, and failure 7 reaches 64000 and is cut to 60000. The loop
// stops at the limit, so further failures do not lengthen the delay.
milliseconds Backoff(milliseconds initial, milliseconds longest, int failures) {
  milliseconds delay = initial;
  for (int i = 1; i < failures && delay < longest; ++i) delay *= 2;
  return std::min(delay, longest);
}

// Invalid UTF-8 is replaced, where dump would otherwise throw. The indent of -1 keeps the text on
// one line, which BatchBody relies on.
std::string Dump(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

std::string ParamsJson(std::span<const EventParam> params) {
  Json object = Json::object();
  // Text, reals and integers keep their JSON type. A repeated name overwrites the earlier value
  // but keeps its place in the order.
  for (const EventParam& p : params) std::visit([&](const auto& v) { object[p.name] = v; }, p.value);
  return Dump(object);
}

std::string BatchBody(const std::vector<OutboxRow>& rows) {
  std::string body;
  for (const OutboxRow& row : rows) {
    // Parsing without exceptions gives a discarded value for bad text; the event then goes out
    // with null parameters instead of holding up the batch.
    Json params = Json::parse(row.paramsJson, nullptr, false);
    Json line = {{"event_id", row.eventId},
                 {"channel", row.channel},
                 {"name", row.name},
                 {"params", params.is_discarded() ? Json() : params},
                 {"timestamp_ms", row.timestampMs},
                 {"install_id", row.installId}};
    body += Dump(line);
    body += '\n';
  }
  return body;
}

// A zero status means there was no HTTP answer. Upload also puts an outbox read error into
// `error`, so it is reported the same way.
std::string Why(const HttpClient::Response& response) {
  return response.status ? "HTTP " + std::to_string(response.status) : response.error;
}

std::filesystem::path OutboxPath(const AnalyticsSettings& settings) { return settings.dataDirectory / "analytics.db"; }

int64_t NowUtcMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

enum class FileRead { Ok, Missing, Unreadable, Invalid };
struct ConfigRead {
  FileRead result = FileRead::Missing;
  RemoteConfig values;
  std::string problem;
};

ConfigRead ReadConfigFile(const std::filesystem::path& file) {
  ConfigRead read;
  std::error_code ec;
  auto status = std::filesystem::status(file, ec);
  // A missing file is no failure: Init and Fetch both go on with empty values.
  if (status.type() == std::filesystem::file_type::not_found) return read;
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  // An empty file counts as unreadable, because streaming no characters sets the fail bit. The
  // size is compared after reading, and exactly kMaxConfigBytes still passes.
  if (status.type() != std::filesystem::file_type::regular || !in || !(text << in.rdbuf()) ||
      text.tellp() > static_cast<std::streamoff>(kMaxConfigBytes)) {
    read.result = FileRead::Unreadable;
    read.problem = "cannot read the configuration \"" + file.string() + "\"";
    return read;
  }
  std::string error;
  if (auto values = RemoteConfig::Parse(text.str(), &error)) {
    read.result = FileRead::Ok;
    read.values = std::move(*values);
  } else {
    read.result = FileRead::Invalid;
    read.problem = "the configuration \"" + file.string() + "\" is unusable: " + error;
  }
  return read;
}

struct InitOutcome {
  DependencyStatus status = DependencyStatus::Available;
  std::string problem;
  // Opened on the worker, then handed over for the main thread to use.
  std::unique_ptr<OutboxDb> writer;
  std::string installId;
  RemoteConfig values;
};

struct FetchOutcome {
  FetchAnswer answer;
  std::string problem;
  bool fromFile = false;
  RemoteConfig values;
};

}  // namespace

// Everything the main thread and the worker both touch, under `mutex`.
struct AnalyticsService::Shared {
  std::mutex mutex;
  std::condition_variable wake;
  bool stop = false;
  bool initWanted = false;
  bool fetchWanted = false;
  std::string fetchUrl;
  std::optional<UploadConfig> upload;  // none: keep events local
  // Starts false, so nothing is uploaded before SetConsent grants AnalyticsStorage.
  bool consent = false;
  uint64_t logGeneration = 0;  // bumped after each commit of new events
};

// Main-thread state.
struct AnalyticsService::State {
  AnalyticsSettings settings;
  std::shared_ptr<MainThreadInbox> inbox;
  std::shared_ptr<Shared> shared;
  // The thread that constructs the service counts as the main thread.
  std::thread::id mainThread = std::this_thread::get_id();
  bool ready = false;
  std::unique_ptr<OutboxDb> writer;
  std::string installId;
  // Events not yet in the database, oldest first: the outbox is not ready or an insert failed.
  std::vector<StoredEvent> unstored;
  bool storeFailing = false;
  OutboxCap cap;
  bool toldOfDrops = false;
  // The analytics event logged last, for an attribution repeat to join:
  // name and parameters (empty: none), and its row (-1 while in memory).
  std::string lastAnalytics;
  int64_t lastAnalyticsSeq = -1;
  // fileValues is the base read from the local file; active is what is in force, that base with
  // fetched values laid over it.
  RemoteConfig fileValues, active;
  std::vector<std::function<void(DependencyStatus)>> initWaiting;
  std::vector<std::function<void(FetchAnswer)>> fetchWaiting;
  std::mt19937_64 ids{(uint64_t{std::random_device{}()} << 32) ^ std::random_device{}()};

  bool OnMainThread() const { return std::this_thread::get_id() == mainThread; }

  // Notifies after releasing the lock, so the worker does not wake just to wait for it. The worker
  // checks its conditions under the same mutex, so no change slips past it.
  template <class F>
  void Change(F&& f) {
    {
      std::lock_guard lock(shared->mutex);
      f(*shared);
    }
    shared->wake.notify_all();
  }

  // Writes the waiting events in one Insert. If that fails the list is kept, so the next logged
  // event tries again with all of them.
  void StoreUnstored() {
    if (!ready || unstored.empty()) return;
    std::string error;
    int64_t dropped = 0;
    if (!writer->Insert(unstored, installId, cap, dropped, lastAnalyticsSeq, error)) {
      if (!storeFailing) Log::Warning("analytics: cannot store events yet (" + error + "); keeping them in memory");
      storeFailing = true;
      // The events are still in memory, so there is no row for an attribution repeat to join.
      lastAnalyticsSeq = -1;
      return;
    }
    unstored.clear();
    storeFailing = false;
    if (dropped > 0) ToldOfDrops();
    // Tells the worker that there are new rows to upload and checkpoint, so it must follow a
    // successful insert.
    Change([](Shared& s) { ++s.logGeneration; });
  }

  void ToldOfDrops() {
    if (std::exchange(toldOfDrops, true)) return;
    Log::Info("analytics: the outbox is full; the oldest events make way for new ones");
  }

  void Keep(StoredEvent event) {
    // An outbox that never opens must not fill the memory instead.
    if (static_cast<int64_t>(unstored.size()) >= std::max<int64_t>(settings.outboxMaxRows, 1)) {
      // The limit above is at least 1, since a limit of zero would lead to erasing from an empty
      // list.
      unstored.erase(unstored.begin());
      ToldOfDrops();
    }
    unstored.push_back(std::move(event));
    StoreUnstored();
  }

  // True when `event` (attribution) repeats the analytics event just logged
  // and was joined to it.
  bool JoinLastAnalytics(StoredEvent& event) {
    // Taken and cleared at once, so an analytics event is joined at most once, and a mismatch ends
    // its chance as well.
    const std::string last = std::exchange(lastAnalytics, {});
    if (last.empty() || last != event.name + '\n' + event.paramsJson) return false;
    // A negative row number means the event has not been stored; it is then the newest in memory
    // and is changed there.
    if (lastAnalyticsSeq < 0) {
      if (unstored.empty() || unstored.back().channel != ChannelName(Channel::Analytics)) return false;
      unstored.back().channel = kBothChannels;
      return true;
    }
    std::string error;
    // On failure the caller stores the repeat as an event of its own.
    return writer && writer->AlsoForAttribution(lastAnalyticsSeq, error);
  }

  // Puts a configuration in force: works out the upload settings and the outbox cap, then hands
  // the worker its copy. Keys that are absent fall back to the service's settings.
  void Activate(RemoteConfig values) {
    active = std::move(values);
    UploadConfig upload;
    upload.url = active.GetString("analytics_collector_url", settings.collectorUrl);
    if (!upload.url.empty() && !IsHttpUrl(upload.url)) {
      Log::Warning("analytics: the collector address is not http(s); events stay in the outbox");
      upload.url.clear();
    }
    // Clamped while still 64 bits wide, so a huge value becomes 500 instead of wrapping in the
    // cast to int; 0 becomes 1.
    upload.batchSize =
        static_cast<int>(std::clamp<int64_t>(active.GetInt("analytics_batch_size", settings.batchSize), 1, 500));
    auto ms = [&](const char* key, milliseconds def) {
      return milliseconds(std::max<int64_t>(1, active.GetInt(key, def.count())));
    };
    upload.retryInitial = ms("analytics_retry_initial_ms", settings.retryInitial);
    // Never below the first delay: with 5000 initial and 1000 maximum, the maximum becomes 5000.
    upload.retryMax = std::max(upload.retryInitial, ms("analytics_retry_max_ms", settings.retryMax));
    upload.timeout = ms("analytics_request_timeout_ms", settings.requestTimeout);
    // Without a collector no upload empties the outbox, so the local limits apply.
    cap = upload.url.empty() ? OutboxCap{settings.localMaxRows, settings.localMaxBytes}
                             : OutboxCap{settings.outboxMaxRows, settings.outboxMaxBytes};
    Change([&](Shared& s) {
      if (upload.url.empty())
        s.upload.reset();
      else
        s.upload = upload;
    });
  }

  void OnInitAnswer(InitOutcome outcome) {
    // Moved out first, so a callback that asks again adds to a new list and not to the one being
    // walked.
    auto waiting = std::exchange(initWaiting, {});
    if (outcome.status != DependencyStatus::Available) {
      Log::Warning("analytics: " + outcome.problem);
    } else if (!ready && outcome.writer) {
      // Must be set before StoreUnstored below, which does nothing until the service is ready.
      ready = true;
      writer = std::move(outcome.writer);
      writer->LeaveCheckpointsToOthers();
      installId = std::move(outcome.installId);
      fileValues = std::move(outcome.values);
      // Sets the cap that StoreUnstored passes to its insert, so it comes first.
      Activate(fileValues);
      // Only a prefix: the id must not travel into logs.
      Log::Info("analytics: outbox ready (install " + installId.substr(0, 4) + "...)");
      StoreUnstored();
    }
    // Callbacks run last and find the service in its new state. Failures are passed on too; trying
    // again takes another Initialize call.
    for (auto& done : waiting) done(outcome.status);
  }

  void OnFetchAnswer(FetchOutcome outcome) {
    auto waiting = std::exchange(fetchWaiting, {});
    if (outcome.answer.status == FetchStatus::Success) {
      // Starts from the file's values, not the active ones, so a key that has vanished from the
      // remote answer falls back to the file.
      RemoteConfig values = fileValues;
      if (outcome.fromFile)
        values = fileValues = std::move(outcome.values);
      else
        values.Overlay(outcome.values);
      Activate(std::move(values));
    } else {
      Log::Warning("analytics: " + outcome.problem);
    }
    for (auto& done : waiting) done(outcome.answer);
  }
};

// Does the slow work on one thread. The database connection, timers and counters below belong to
// that thread and need no lock; Stop reaches in from outside to abort a running request.
class AnalyticsService::Worker {
 public:
  Worker(std::shared_ptr<Shared> shared, std::weak_ptr<State> state, const AnalyticsSettings& settings,
         std::shared_ptr<MainThreadInbox> inbox)
      : shared_(std::move(shared)), state_(std::move(state)), settings_(settings), inbox_(std::move(inbox)) {
    // Started in the body, when the members that Run uses are already initialized.
    thread_ = std::thread([this] { Run(); });
  }

  // The flag is set before the request is aborted, so when the interrupted task returns the loop
  // ends instead of picking another. Blocks until that task is done.
  void Stop() {
    {
      std::lock_guard lock(shared_->mutex);
      shared_->stop = true;
    }
    http_.Abort();
    shared_->wake.notify_all();
    thread_.join();
  }

 private:
  // Does one task per pass, in the order start, fetch, upload, checkpoint, or else sleeps. It
  // chooses under the lock and works without it, so every pass looks at the shared state afresh.
  void Run() {
    std::unique_lock lock(shared_->mutex);
    while (!shared_->stop) {
      Shared& s = *shared_;
      const auto now = Clock::now();
      const bool canUpload = db_ && s.upload && s.consent;
      // idleAt_ is the generation at which the outbox was last found empty. While it is unset
      // there may be rows from an earlier run, so an upload is tried even without new events.
      const bool newEvents = !idleAt_ || *idleAt_ != s.logGeneration;
      if (s.logGeneration != lastSeenGeneration_) {
        lastSeenGeneration_ = s.logGeneration;
        lastEventAt_ = now;
      }
      const bool checkpointDue = db_ && s.logGeneration != checkpointedAt_;
      if (s.initWanted && now >= initNotBefore_) {
        // Cleared before the work starts, so a request made meanwhile is kept for a later pass.
        s.initWanted = false;
        Unlocked(lock, [&] { Init(); });
      } else if (s.fetchWanted && now >= fetchNotBefore_) {
        s.fetchWanted = false;
        std::string url = s.fetchUrl;
        Unlocked(lock, [&] { Fetch(url); });
      } else if (canUpload && newEvents && now >= uploadNotBefore_) {
        // Copied under the lock, as the main thread may replace the settings during the upload.
        UploadConfig config = *s.upload;
        uint64_t generation = s.logGeneration;
        Unlocked(lock, [&] { Upload(config, generation); });
      } else if (checkpointDue &&
                 (s.logGeneration - checkpointedAt_ >= kCheckpointEvery || now >= lastEventAt_ + kCheckpointQuiet)) {
        // Noted before the lock is released, so events committed during the checkpoint count
        // towards the next one.
        checkpointedAt_ = s.logGeneration;
        Unlocked(lock, [&] { db_->Checkpoint(); });
      } else {
        // The earliest moment at which something falls due. If it stays empty there is nothing to
        // time, and the worker sleeps until notified.
        std::optional<Clock::time_point> until;
        auto consider = [&](bool wanted, Clock::time_point at) {
          if (wanted && (!until || at < *until)) until = at;
        };
        consider(s.initWanted, initNotBefore_);
        consider(s.fetchWanted, fetchNotBefore_);
        consider(canUpload && newEvents, uploadNotBefore_);
        consider(checkpointDue, lastEventAt_ + kCheckpointQuiet);
        if (until)
          s.wake.wait_until(lock, *until);
        else
          s.wake.wait(lock);
      }
    }
  }

  template <class F>
  static void Unlocked(std::unique_lock<std::mutex>& lock, F&& f) {
    lock.unlock();
    f();
    lock.lock();
  }

  template <class T, class F>
  void Answer(T outcome, F handle) {
    // InitOutcome cannot be copied, so it is held through a shared_ptr, which leaves the posted
    // closure copyable.
    auto holder = std::make_shared<T>(std::move(outcome));
    inbox_->Post([state = state_, holder, handle] {
      if (auto s = state.lock()) ((*s).*handle)(std::move(*holder));
    });
  }

  void PostLog(LogLevel level, std::string text) {
    inbox_->Post([level, text = std::move(text)] { Log::Write(level, text); });
  }

  std::filesystem::path ConfigFile() const {
    return settings_.configFile.empty() ? settings_.dataDirectory / "config.json" : settings_.configFile;
  }

  milliseconds StartBackoff(int failures) const {
    return Backoff(settings_.startRetryInitial, settings_.startRetryMax, failures);
  }

  void Init() {
    InitOutcome outcome;
    // A second request can arrive before the first answer was handled. The outbox is open by then,
    // so the answer is Available without a writer.
    if (db_) return Answer(std::move(outcome), &State::OnInitAnswer);
    const std::filesystem::path file = OutboxPath(settings_);
    std::string error;
    bool damaged = false;
    auto mine = OutboxDb::Open(file, error, &damaged);
    // Only a damaged file is moved aside, followed by one more attempt. Other failures leave the
    // file where it is for a later start.
    if (std::string aside; !mine && damaged && OutboxDb::MoveAside(file, aside)) {
      PostLog(LogLevel::Warning, "analytics: the outbox was damaged; moved aside to \"" + aside + "\"");
      mine = OutboxDb::Open(file, error);
    }
    // A second connection to the same file: `mine` stays on the worker, `theirs` goes to the main
    // thread.
    auto theirs = mine ? OutboxDb::Open(file, error) : nullptr;
    // An empty id stands for a failure of either open or of the id itself, with the reason in
    // `error`.
    std::string installId = theirs ? mine->InstallId(error) : "";
    ConfigRead config = installId.empty() ? ConfigRead{} : ReadConfigFile(ConfigFile());
    if (installId.empty()) {
      outcome.status = DependencyStatus::OutboxUnavailable;
      outcome.problem = "cannot open the outbox \"" + file.string() + "\": " + error;
    } else if (config.result == FileRead::Unreadable || config.result == FileRead::Invalid) {
      outcome.status = DependencyStatus::ConfigUnreadable;
      outcome.problem = config.problem;
    }
    if (outcome.status == DependencyStatus::Available) {
      db_ = std::move(mine);
      initFailures_ = 0;
      outcome.writer = std::move(theirs);
      outcome.installId = std::move(installId);
      outcome.values = std::move(config.values);
    } else {
      // Holds back the next start but does not request one: initWanted stays false until
      // Initialize is called again.
      initNotBefore_ = Clock::now() + StartBackoff(++initFailures_);
    }
    Answer(std::move(outcome), &State::OnInitAnswer);
  }

  void Fetch(const std::string& url) {
    FetchOutcome outcome;
    auto fail = [&](FetchFailureReason reason, std::string problem) {
      outcome.answer = {FetchStatus::Failure, reason};
      outcome.problem = std::move(problem);
    };
    // With no address, the local file is read again.
    if (url.empty()) {
      ConfigRead read = ReadConfigFile(ConfigFile());
      outcome.fromFile = true;
      if (read.result == FileRead::Unreadable)
        fail(FetchFailureReason::Unreadable, read.problem);
      else if (read.result == FileRead::Invalid)
        fail(FetchFailureReason::Invalid, read.problem);
      else
        outcome.values = std::move(read.values);
    } else if (!IsHttpUrl(url)) {
      fail(FetchFailureReason::Invalid, "the remote configuration address is not http(s)");
    } else {
      HttpClient::Response response = http_.Get(url, settings_.requestTimeout, kMaxConfigBytes);
      std::string error;
      if (!response.ok()) {
        fail(FetchFailureReason::Network, "remote configuration fetch failed (" + Why(response) + ")");
      } else if (auto values = RemoteConfig::Parse(response.body, &error)) {
        outcome.values = std::move(*values);
      } else {
        fail(FetchFailureReason::Invalid, "the remote configuration is unusable: " + error);
      }
    }
    // As with Init, a failure only delays the next fetch that is asked for.
    if (outcome.answer.status == FetchStatus::Success)
      fetchFailures_ = 0;
    else
      fetchNotBefore_ = Clock::now() + StartBackoff(++fetchFailures_);
    Answer(std::move(outcome), &State::OnFetchAnswer);
  }

  // Sends one batch per call; Run calls again until the outbox is empty. With 120 rows and a batch
  // size of 50 it sends 50, 50 and 20, and the fourth call finds nothing and sets idleAt_.
  void Upload(const UploadConfig& config, uint64_t generation) {
    std::string error;
    std::vector<OutboxRow> rows = db_->Oldest(config.batchSize, error);
    if (error.empty() && rows.empty()) {
      idleAt_ = generation;  // nothing stored before `generation`; later events bump it
      return;
    }
    HttpClient::Response response;
    if (error.empty())
      response = http_.Post(config.url, BatchBody(rows), "application/x-ndjson", config.timeout);
    else
      response.error = "cannot read the outbox: " + error;
    // Rows are deleted after the collector has accepted them, so a stop in between repeats events
    // under the same event_id rather than losing them.
    if (response.ok()) {
      if (!db_->DeleteRange(rows.front().seq, rows.back().seq, error)) {
        PostLog(LogLevel::Warning,
                "analytics: sent events could not be removed (" + error + "); they will be sent again");
      }
      if (uploadFailures_ > 0) PostLog(LogLevel::Info, "analytics: uploads resumed");
      uploadFailures_ = 0;
      return;
    }
    // An aborted request comes from Stop, so it counts as no failure and is not logged.
    if (response.aborted) return;
    // For the third failure in a row from 1000 ms the backoff is 4000, and the wait is drawn from
    // 2000 to 4000 ms.
    milliseconds delay = Backoff(config.retryInitial, config.retryMax, ++uploadFailures_);
    // Equal jitter: at least half the backoff, so devices that failed together spread out.
    std::uniform_int_distribution<int64_t> spread(delay.count() / 2, delay.count());
    uploadNotBefore_ = Clock::now() + milliseconds(spread(jitter_));
    // One warning per run of failures; the next success reports that uploads resumed.
    if (uploadFailures_ == 1) {
      PostLog(LogLevel::Warning, "analytics: upload failed (" + Why(response) + "); retrying with backoff");
    }
  }

  std::shared_ptr<Shared> shared_;
  // Weak, so an answer still in the inbox when the service is gone does nothing.
  std::weak_ptr<State> state_;
  const AnalyticsSettings settings_;
  std::shared_ptr<MainThreadInbox> inbox_;
  HttpClient http_;
  // Set once Init has succeeded as a whole; uploads and checkpoints wait for it.
  std::unique_ptr<OutboxDb> db_;
  int initFailures_ = 0, fetchFailures_ = 0, uploadFailures_ = 0;
  Clock::time_point initNotBefore_{}, fetchNotBefore_{}, uploadNotBefore_{};
  std::optional<uint64_t> idleAt_;
  uint64_t checkpointedAt_ = 0, lastSeenGeneration_ = 0;
  Clock::time_point lastEventAt_{};
  std::mt19937_64 jitter_{std::random_device{}()};
  std::thread thread_;
};

AnalyticsService::AnalyticsService(AnalyticsSettings settings, std::shared_ptr<MainThreadInbox> inbox)
    : shared_(std::make_shared<Shared>()), state_(std::make_shared<State>()) {
  assert(inbox && "the service needs an inbox to answer through");
  state_->settings = std::move(settings);
  state_->inbox = inbox;
  state_->shared = shared_;
  // Comes last because the thread starts here. The settings are taken from state_, as the
  // parameter has been moved from.
  worker_ = std::make_unique<Worker>(shared_, state_, state_->settings, std::move(inbox));
}

// The worker is joined before the last attempt to store waiting events. If the outbox never became
// ready, that attempt does nothing and they are lost.
AnalyticsService::~AnalyticsService() {
  worker_->Stop();
  state_->StoreUnstored();
}

void AnalyticsService::Initialize(std::function<void(DependencyStatus)> done) {
  assert(state_->OnMainThread());
  if (state_->ready) {
    // Goes through the inbox even when the answer is known, so the callback does not run inside
    // this call.
    state_->inbox->Post([done = std::move(done)] { done(DependencyStatus::Available); });
    return;
  }
  state_->initWaiting.push_back(std::move(done));
  state_->Change([](Shared& s) { s.initWanted = true; });
}

void AnalyticsService::SetConsent(ConsentKind kind, bool granted) {
  assert(state_->OnMainThread());
  // The other three kinds have no effect here. Withdrawing consent stops further uploads, while
  // events are still stored.
  if (kind == ConsentKind::AnalyticsStorage) state_->Change([&](Shared& s) { s.consent = granted; });
}

void AnalyticsService::LogEvent(Channel channel, std::string_view name, std::span<const EventParam> params) {
  State& s = *state_;
  assert(s.OnMainThread());
  StoredEvent event{RandomUuid(s.ids(), s.ids()), std::string(ChannelName(channel)), std::string(name),
                    ParamsJson(params), NowUtcMs()};
  // A joined repeat needs no row of its own.
  if (channel == Channel::Attribution && s.JoinLastAnalytics(event)) return;
  // An attribution event stored by itself clears this, so only an analytics event directly before
  // can be joined.
  s.lastAnalytics = channel == Channel::Analytics ? event.name + '\n' + event.paramsJson : std::string();
  s.Keep(std::move(event));
  // Still in memory, so JoinLastAnalytics has to look there and not at a row number.
  if (!s.unstored.empty()) s.lastAnalyticsSeq = -1;
}

void AnalyticsService::FetchRemoteConfig(std::function<void(FetchAnswer)> done) {
  State& s = *state_;
  assert(s.OnMainThread());
  s.fetchWaiting.push_back(std::move(done));
  // The active configuration can itself move the address for the next fetch. Calls made before the
  // worker gets to it share one fetch, with the newest address.
  std::string url = s.active.GetString("remote_config_url", s.settings.remoteConfigUrl);
  s.Change([&](Shared& shared) {
    shared.fetchWanted = true;
    shared.fetchUrl = std::move(url);
  });
}

// Read without a lock, since `active` belongs to the main thread and changes there when an answer
// is handled.
ConfigValue AnalyticsService::GetValue(std::string_view key) const { return state_->active.GetValue(key); }
const RemoteConfig& AnalyticsService::config() const { return state_->active; }
bool AnalyticsService::ready() const { return state_->ready; }
std::filesystem::path AnalyticsService::outboxFile() const { return OutboxPath(state_->settings); }

}  // namespace engine
