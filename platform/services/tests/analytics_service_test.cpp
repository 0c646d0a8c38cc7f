/*
 * Runs the analytics service against a scratch directory and a test collector, then checks both
 * ends: the rows in the outbox file and the requests that arrived. The service's callbacks run
 * only when the inbox is drained, so tests wait for them with PumpUntil, while arrivals at the
 * collector are awaited with its own WaitFor. Most tests get a ready, consenting service from the
 * fixture's Start; those about early events, missing answers or failing starts build theirs by
 * hand. The last test checks where the inbox drains within an engine frame.
 */
#include "platform/services/analytics_service.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

#include "platform/core/log.h"
#include "platform/services/tests/collector.h"
#include "platform/services/tests/test_support.h"

namespace engine {
namespace {

using namespace std::chrono_literals;
using testing::Collector;
using testing::PumpUntil;
using testing::ScratchDir;
using testing::WriteFile;
using Json = nlohmann::ordered_json;

// Wall-clock time since the epoch, to bracket the events' timestamp_ms. A steady clock has no such
// common zero.
int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// A service over a scratch data directory, answering through its own inbox.
class ServiceTest : public ::testing::Test {
 protected:
  // Echo is a static setting, so the destructor turns it on again for whatever test runs next.
  ServiceTest() { Log::SetEcho(false); }
  ~ServiceTest() override { Log::SetEcho(true); }

  AnalyticsSettings Settings() {
    AnalyticsSettings s;
    s.dataDirectory = dir.path();
    // The waits are short so that tests with several retries end quickly. The retry pair paces
    // uploads and the startRetry pair paces initialisation; the tests on backing off reckon with
    // these numbers, so change them together.
    s.retryInitial = 20ms;
    s.retryMax = 80ms;
    s.startRetryInitial = 20ms;
    s.startRetryMax = 80ms;
    s.requestTimeout = 5s;
    return s;
  }

  // Expects Available, so it suits healthy setups; tests of failing starts call Initialize
  // themselves. The callback writes to a local variable, which is why the answer has to arrive
  // before this returns.
  std::unique_ptr<AnalyticsService> Start(AnalyticsSettings settings, bool consent = true) {
    auto service = std::make_unique<AnalyticsService>(std::move(settings), inbox);
    std::optional<DependencyStatus> answer;
    service->Initialize([&](DependencyStatus s) { answer = s; });
    EXPECT_TRUE(PumpUntil(*inbox, [&] { return answer.has_value(); })) << "initialisation answers";
    EXPECT_EQ(answer, DependencyStatus::Available);
    if (consent) service->SetConsent(ConsentKind::AnalyticsStorage, true);
    return service;
  }

  // Within the fixture this name hides the Log class for plain calls. Log::SetEcho above still
  // finds the class, because a name before :: is looked up without regard to functions.
  static void Log(AnalyticsService& service, const std::string& name, std::vector<EventParam> params = {},
                  Channel channel = Channel::Analytics) {
    service.LogEvent(channel, name, params);
  }

  std::filesystem::path OutboxFile() const { return dir.path() / "analytics.db"; }

  LogCapture log;
  // Services are locals of the test bodies, so they are destroyed before this directory is.
  ScratchDir dir;
  std::shared_ptr<MainThreadInbox> inbox = std::make_shared<MainThreadInbox>();
};

std::vector<std::string> Names(const std::vector<Json>& lines) {
  std::vector<std::string> names;
  // A line without a name becomes "?", so it shows up as a mismatch in the comparison instead of
  // shortening the list.
  for (const Json& line : lines) names.push_back(line.value("name", "?"));
  return names;
}

// 46 events go through: five logged before Initialize, one with typed parameters and forty after.
// At 7 to a batch they need at least seven requests, so the order is also checked across batches.
TEST_F(ServiceTest, HealthyCollectorGetsEveryEventOnceInOrder) {
  Collector collector;
  AnalyticsSettings settings = Settings();
  settings.collectorUrl = collector.Url();
  settings.batchSize = 7;
  const int64_t before = NowMs();

  // Built without Start, so that events can be logged before Initialize is called.
  auto service = std::make_unique<AnalyticsService>(settings, inbox);
  std::vector<std::string> sent;
  for (int i = 0; i < 5; ++i) {
    sent.push_back("early_" + std::to_string(i));
    Log(*service, sent.back());
  }
  bool ready = false;
  service->Initialize([&](DependencyStatus s) { ready = s == DependencyStatus::Available; });
  service->SetConsent(ConsentKind::AnalyticsStorage, true);
  ASSERT_TRUE(PumpUntil(*inbox, [&] { return ready; }));
  Log(*service, "typed", {{"text", std::string("a")}, {"real", 2.5}, {"whole", int64_t{-7}}});
  sent.push_back("typed");
  for (int i = 0; i < 40; ++i) {
    sent.push_back("late_" + std::to_string(i));
    // i % 3 is zero for 0, 3, 6 and so on, which sends late_0 to attribution and late_1 to
    // analytics. The checks on lines[6] and lines[7] below rest on this.
    Log(*service, sent.back(), {{"i", std::to_string(i)}}, i % 3 ? Channel::Analytics : Channel::Attribution);
  }

  ASSERT_TRUE(collector.WaitFor([&] { return collector.Received().size() >= sent.size(); }, 10s));
  // Rows are deleted after the collector has answered, so they can outlive the arrival for a
  // moment; hence the polling rather than a single read.
  ASSERT_TRUE(PumpUntil(*inbox, [&] { return ReadOutbox(OutboxFile()).empty(); })) << "sent rows are deleted";
  const OutboxTotals totals = ReadOutboxTotals(OutboxFile());
  EXPECT_EQ(totals.rows, 0) << "the totals follow the uploads";
  EXPECT_EQ(totals.bytes, 0);
  EXPECT_EQ(totals.dropped, 0);
  std::vector<Json> lines = collector.Received();
  EXPECT_EQ(Names(lines), sent) << "every event once, in the order logged";

  std::set<std::string> ids;
  for (const Json& line : lines) {
    ids.insert(line.value("event_id", ""));
    EXPECT_EQ(line["install_id"], lines[0]["install_id"]);
    EXPECT_GE(line.value("timestamp_ms", int64_t{0}), before);
    EXPECT_LE(line.value("timestamp_ms", int64_t{0}), NowMs());
  }
  EXPECT_EQ(ids.size(), sent.size()) << "event ids are distinct";
  // Index 5 is "typed", right after the five early events. ordered_json keeps keys in the order
  // received, so comparing the dump checks the order of the parameters as well as their types.
  EXPECT_EQ(lines[5]["params"].dump(), R"({"text":"a","real":2.5,"whole":-7})") << "typed, in order";
  EXPECT_EQ(lines[6]["channel"], "attribution");
  EXPECT_EQ(lines[7]["channel"], "analytics");
  EXPECT_EQ(lines[7]["params"].dump(), R"({"i":"1"})");

  for (const Collector::Request& r : collector.Requests()) {
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.contentType, "application/x-ndjson");
    // NDJSON puts one event on each line, so counting newlines counts the events in a request.
    EXPECT_LE(std::count(r.body.begin(), r.body.end(), '\n'), 7) << "no batch is larger than asked";
  }
}

TEST_F(ServiceTest, WithoutCollectorEventsStayInTheOutboxWithOneInstallId) {
  std::string installId;
  {
    auto service = Start(Settings());
    Log(*service, "screen_view", {{"screen_name", std::string("MainMenu_Cloudhop")}});
    Log(*service, "low_memory", {}, Channel::Attribution);
    // Read straight from the file with no pumping in between, so the rows must have been committed
    // by the time LogEvent returned.
    std::vector<OutboxRow> rows = ReadOutbox(OutboxFile());
    ASSERT_EQ(rows.size(), 2u) << "stored when LogEvent returns";
    EXPECT_EQ(rows[0].name, "screen_view");
    EXPECT_EQ(rows[0].channel, "analytics");
    EXPECT_EQ(rows[0].paramsJson, R"({"screen_name":"MainMenu_Cloudhop"})");
    EXPECT_EQ(rows[1].channel, "attribution");
    EXPECT_EQ(rows[1].paramsJson, "{}");
    EXPECT_NE(rows[0].eventId, rows[1].eventId);
    EXPECT_EQ(rows[0].eventId.size(), 36u);
    EXPECT_EQ(rows[0].installId, rows[1].installId);
    installId = rows[0].installId;
  }
  // The first service is gone by now, so this one can get the earlier rows and the install id only
  // from the disk.
  auto again = Start(Settings());
  Log(*again, "screen_view");
  std::vector<OutboxRow> rows = ReadOutbox(OutboxFile());
  ASSERT_EQ(rows.size(), 3u) << "nothing is dropped across runs";
  EXPECT_EQ(rows[2].installId, installId) << "one id per install, kept in the outbox";
  // The log must hold the first four characters of the id but not the first eight. With an id of
  // four characters or fewer both prefixes would be the same text and the two checks would
  // contradict each other.
  ASSERT_GE(installId.size(), 8u);
  EXPECT_TRUE(log.ContainsPart(installId.substr(0, 4)));
  EXPECT_FALSE(log.ContainsPart(installId.substr(0, 8))) << "the install id stays out of the log";
}

// The bytes the totals count for the rows, as OutboxTotals says.
int64_t StoredBytes(const std::vector<OutboxRow>& rows) {
  // Tests compare this with the stored totals for equality, so it must count just as the outbox
  // does. A row with a 36-character event id, "analytics", "screen_view", "{}" and a 36-character
  // install id counts 36 + 9 + 11 + 2 + 36 + 8 = 102.
  int64_t bytes = 0;
  for (const OutboxRow& r : rows)
    bytes += static_cast<int64_t>(r.eventId.size() + r.channel.size() + r.name.size() + r.paramsJson.size() +
                                  r.installId.size() + 8);
  return bytes;
}

TEST_F(ServiceTest, TheOutboxStaysInsideItsBoundsDroppingTheOldestFirst) {
  struct Case {
    const char* what;
    bool failingCollector;
    int64_t maxRows, maxBytes;
    size_t paddingBytes;  // in each event's parameters
  };
  // Each case lets one limit bite: 30 small rows stay far below 1 << 20 bytes, and 150 events
  // never reach 1000 rows. With 200 bytes of padding in each event, 4000 bytes hold fewer than 20
  // of them.
  const Case cases[] = {
      {"no collector, rows", false, 30, 1 << 20, 0},
      {"no collector, bytes", false, 1000, 4000, 200},
      {"failing collector, rows", true, 30, 1 << 20, 0},
      {"failing collector, bytes", true, 1000, 4000, 200},
  };
  constexpr int kEvents = 150;
  for (const Case& c : cases) {
    ScratchDir here;
    // Answering 500 to every request keeps uploads from deleting rows, so whatever is missing from
    // the file was dropped by the limit.
    Collector collector([](const Collector::Request&, int) { return Collector::Answer{500}; });
    AnalyticsSettings settings = Settings();
    settings.dataDirectory = here.path();
    if (c.failingCollector) settings.collectorUrl = collector.Url();
    // Both pairs get the same limits, because which pair applies depends on whether there is a
    // collector.
    settings.localMaxRows = settings.outboxMaxRows = c.maxRows;
    settings.localMaxBytes = settings.outboxMaxBytes = c.maxBytes;
    auto service = Start(settings);
    const std::filesystem::path file = here.path() / "analytics.db";
    for (int i = 0; i < kEvents; ++i) {
      Log(*service, "event_" + std::to_string(i), {{"pad", std::string(c.paddingBytes, 'x')}});
      // The file is read after each event, since the limit has to hold after every insert and not
      // just at the end.
      const std::vector<OutboxRow> rows = ReadOutbox(file);
      ASSERT_LE(static_cast<int64_t>(rows.size()), c.maxRows) << c.what << " after event " << i;
      ASSERT_LE(StoredBytes(rows), c.maxBytes) << c.what << " after event " << i;
    }
    const std::vector<OutboxRow> rows = ReadOutbox(file);
    ASSERT_FALSE(rows.empty()) << c.what;
    EXPECT_EQ(rows.back().name, "event_" + std::to_string(kEvents - 1)) << c.what << ": the newest stays";
    // Skips the six characters of "event_". As numbering starts at zero, the first number kept is
    // also the number of events dropped: event_125 in front means 125 dropped and 150 - 125 = 25
    // rows left. A gap in the middle would make the row count too small.
    const int firstKept = std::stoi(rows.front().name.substr(6));
    EXPECT_EQ(static_cast<int>(rows.size()), kEvents - firstKept) << c.what << ": only the oldest went";
    const OutboxTotals totals = ReadOutboxTotals(file);
    EXPECT_EQ(totals.rows, static_cast<int64_t>(rows.size())) << c.what;
    EXPECT_EQ(totals.bytes, StoredBytes(rows)) << c.what;
    EXPECT_EQ(totals.dropped, firstKept) << c.what << ": every dropped event is counted";
  }
}

TEST_F(ServiceTest, WithoutCollectorTheSmallRingApplies) {
  AnalyticsSettings settings = Settings();
  settings.localMaxRows = 10;
  settings.outboxMaxRows = 1000;
  auto service = Start(settings);
  for (int i = 0; i < 25; ++i) Log(*service, "screen_view", {{"i", int64_t{i}}});
  // The 11th event goes past the cap and the rows are cut to 9; the 12th makes 10, the 13th cuts
  // to 9 again, and so on, so 25 events should leave 9 and drop 16. Had the 1000-row limit
  // applied, all 25 would still be there.
  const auto kept = static_cast<int64_t>(ReadOutbox(OutboxFile()).size());
  EXPECT_LE(kept, 10);
  EXPECT_GE(kept, 9) << "a full ring trims to a tenth below its cap";
  EXPECT_EQ(ReadOutboxTotals(OutboxFile()).dropped, 25 - kept);
}

TEST_F(ServiceTest, AnAttributionRepeatOfTheEventJustLoggedSharesItsRow) {
  Collector collector;
  AnalyticsSettings settings = Settings();
  settings.collectorUrl = collector.Url();
  // Built by hand and left without consent for now: the first pair has to be logged before
  // Initialize, and no upload may delete rows before they are read below.
  auto early = std::make_unique<AnalyticsService>(settings, inbox);
  const std::vector<EventParam> home = {{"screen_name", std::string("home")}};
  Log(*early, "screen_view", home);  // waits in memory
  Log(*early, "screen_view", home, Channel::Attribution);
  bool ready = false;
  early->Initialize([&](DependencyStatus s) { ready = s == DependencyStatus::Available; });
  ASSERT_TRUE(PumpUntil(*inbox, [&] { return ready; }));
  Log(*early, "game_start", {{"game_name", std::string("Laberinto")}});
  Log(*early, "game_start", {{"game_name", std::string("Laberinto")}}, Channel::Attribution);
  // This event comes between the two Laberinto ones, so the attribution event that follows differs
  // in its parameters from the event just logged and gets a row of its own.
  Log(*early, "game_start", {{"game_name", std::string("Piano")}});
  Log(*early, "game_start", {{"game_name", std::string("Laberinto")}}, Channel::Attribution);  // not a repeat
  Log(*early, "low_memory", {}, Channel::Attribution);
  Log(*early, "low_memory", {}, Channel::Attribution);  // only an analytics event is joined

  // Eight calls give six rows, because the first two pairs are joined.
  const std::vector<std::string> channels = {"analytics+attribution", "analytics+attribution", "analytics",
                                             "attribution",           "attribution",           "attribution"};
  std::vector<OutboxRow> rows = ReadOutbox(OutboxFile());
  std::vector<std::string> stored;
  for (const OutboxRow& r : rows) stored.push_back(r.channel);
  EXPECT_EQ(stored, channels);
  // Joining lengthens the stored channel from 9 to 21 characters, so the byte total has to take in
  // 12 more for each joined row.
  EXPECT_EQ(ReadOutboxTotals(OutboxFile()).bytes, StoredBytes(rows)) << "the totals follow the joined channel";

  early->SetConsent(ConsentKind::AnalyticsStorage, true);
  ASSERT_TRUE(collector.WaitFor([&] { return collector.Received().size() == channels.size(); }, 10s));
  std::vector<std::string> sent;
  for (const Json& line : collector.Received()) sent.push_back(line.value("channel", "?"));
  EXPECT_EQ(sent, channels);
}

TEST_F(ServiceTest, OnlyHttpCollectorsAreUsed) {
  Collector collector;
  const std::string refused[] = {
      "ftp://127.0.0.1:" + std::to_string(collector.port()) + "/collect",
      "file:///tmp/collect",
      "127.0.0.1:" + std::to_string(collector.port()) + "/collect",
  };
  for (const std::string& url : refused) {
    // All turns share the fixture's directory, so each leaves one event in the same outbox. Those
    // three are what the last service has to send.
    WriteFile(dir.path() / "config.json", Json{{"analytics_collector_url", url}}.dump());
    // Cleared so that the message found below belongs to this address and not to an earlier one.
    log.Clear();
    auto service = Start(Settings());
    Log(*service, "screen_view");
    EXPECT_TRUE(log.ContainsPart("collector address is not http(s)")) << url;
  }
  WriteFile(dir.path() / "config.json", Json{{"analytics_collector_url", collector.Url()}}.dump());
  auto service = Start(Settings());
  ASSERT_TRUE(collector.WaitFor([&] { return collector.Received().size() == std::size(refused); }, 10s))
      << "the events kept back go out once the address is http";
  EXPECT_EQ(collector.Requests().front().path, "/collect");
}

TEST_F(ServiceTest, NothingLeavesBeforeAnalyticsConsent) {
  Collector collector;
  AnalyticsSettings settings = Settings();
  settings.collectorUrl = collector.Url();
  auto service = Start(settings, /*consent=*/false);
  Log(*service, "screen_view");
  service->SetConsent(ConsentKind::AdStorage, true);
  // Nothing signals that a request did not come, so the test gives one 100 ms to turn up. The
  // event is already stored and the address is set, so consent is all that holds it back.
  std::this_thread::sleep_for(100ms);
  EXPECT_TRUE(collector.Requests().empty()) << "other kinds of consent do not start uploads";
  service->SetConsent(ConsentKind::AnalyticsStorage, true);
  EXPECT_TRUE(collector.WaitFor([&] { return collector.Received().size() == 1; }, 10s));
}

TEST_F(ServiceTest, FailedUploadsBackOffDoublingAndLoseNothing) {
  // The index counts requests from zero: the first five fail and the sixth succeeds.
  Collector collector([](const Collector::Request&, int index) { return Collector::Answer{index < 5 ? 500 : 200}; });
  AnalyticsSettings settings = Settings();
  settings.collectorUrl = collector.Url();
  auto service = Start(settings);
  Log(*service, "screen_view");
  ASSERT_TRUE(collector.WaitFor([&] { return collector.Received().size() == 1; }, 10s));
  ASSERT_TRUE(PumpUntil(*inbox, [&] { return ReadOutbox(OutboxFile()).empty(); }));

  std::vector<Collector::Request> requests = collector.Requests();
  ASSERT_EQ(requests.size(), 6u) << "one request per try, no extra ones";
  // 20 ms doubling to 80 ms, each wait at least half its backoff.
  const int minimumGapMs[] = {10, 20, 40, 40, 40};
  // The backoffs are 20, 40, 80, 80 and 80 ms, and half of each gives the floors above. There is
  // no upper bound, because a busy machine can lengthen any wait.
  for (int k = 0; k < 5; ++k) {
    auto gap = std::chrono::duration_cast<std::chrono::milliseconds>(requests[k + 1].at - requests[k].at);
    EXPECT_GE(gap.count(), minimumGapMs[k]) << "wait after failure " << k + 1;
  }
  // The whole body is compared, event_id and timestamp_ms included, so these have to come from the
  // stored row and not be made anew for each try.
  EXPECT_EQ(requests[0].body, requests[5].body) << "the same batch is sent again";
  EXPECT_TRUE(log.ContainsPart("upload failed (HTTP 500)"));
}

TEST_F(ServiceTest, StoppingAbandonsAnUnansweredBatchAndKeepsIt) {
  Collector collector([](const Collector::Request&, int) { return Collector::Answer{.hold = true}; });
  AnalyticsSettings settings = Settings();
  settings.collectorUrl = collector.Url();
  // Far above the 5 s allowed below, so a quick stop cannot be the request timing out on its own.
  settings.requestTimeout = 60s;
  auto service = Start(settings);
  Log(*service, "screen_view");
  ASSERT_TRUE(collector.WaitFor([&] { return collector.Requests().size() == 1; }, 10s));
  auto stopping = std::chrono::steady_clock::now();
  // Destroying the service has to end the upload that is still waiting for its answer.
  service.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - stopping, 5s) << "the request in flight is cut short";
  ASSERT_EQ(ReadOutbox(OutboxFile()).size(), 1u) << "no answer, no delete";
}

// breakIt prepares the directory before the service is built; mendIt removes the fault while that
// same service is alive. Both failing requests must give the expected status.
struct InitFailure {
  const char* what;
  std::function<void(const std::filesystem::path&dir)> breakIt, mendIt;
  DependencyStatus expected;
};

TEST_F(ServiceTest, InitialisationFailuresAnswerAndRetryOnlyAfterABackoff) {
  const InitFailure cases[] = {
      {"data directory is a file", [](auto& d) { WriteFile(d / "data", "x"); },
       [](auto& d) {
         std::filesystem::remove(d / "data");
         std::filesystem::create_directory(d / "data");
       },
       DependencyStatus::OutboxUnavailable},
      {"outbox is a directory", [](auto& d) { std::filesystem::create_directories(d / "data" / "analytics.db"); },
       [](auto& d) { std::filesystem::remove(d / "data" / "analytics.db"); }, DependencyStatus::OutboxUnavailable},
      {"configuration is not JSON",
       [](auto& d) {
         std::filesystem::create_directory(d / "data");
         WriteFile(d / "data" / "config.json", "{oops");
       },
       [](auto& d) { WriteFile(d / "data" / "config.json", "{}"); }, DependencyStatus::ConfigUnreadable},
      {"configuration is a directory", [](auto& d) { std::filesystem::create_directories(d / "data" / "config.json"); },
       [](auto& d) { std::filesystem::remove(d / "data" / "config.json"); }, DependencyStatus::ConfigUnreadable},
  };
  for (const InitFailure& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir scratch;
    c.breakIt(scratch.path());
    AnalyticsSettings settings = Settings();
    settings.dataDirectory = scratch.path() / "data";
    AnalyticsService service(settings, inbox);

    std::vector<DependencyStatus> answers;
    // Taken before the first request, so the span measured below covers the first attempt as well
    // as the wait. Extra time can only lengthen it, never make the check fail.
    auto firstAsk = std::chrono::steady_clock::now();
    service.Initialize([&](DependencyStatus s) { answers.push_back(s); });
    ASSERT_TRUE(PumpUntil(*inbox, [&] { return answers.size() == 1; }));
    EXPECT_EQ(answers[0], c.expected);
    EXPECT_FALSE(service.ready());
    service.Initialize([&](DependencyStatus s) { answers.push_back(s); });
    ASSERT_TRUE(PumpUntil(*inbox, [&] { return answers.size() == 2; }));
    EXPECT_GE(std::chrono::steady_clock::now() - firstAsk, settings.startRetryInitial)
        << "an immediate retry waits out the backoff";
    EXPECT_EQ(answers[1], c.expected);

    // The same service has to recover once the fault is gone, without being built again.
    c.mendIt(scratch.path());
    service.Initialize([&](DependencyStatus s) { answers.push_back(s); });
    ASSERT_TRUE(PumpUntil(*inbox, [&] { return answers.size() == 3; }));
    EXPECT_EQ(answers[2], DependencyStatus::Available);
    EXPECT_TRUE(service.ready());
  }
}

// A file that cannot be opened gives an empty string and no error, so callers must check the size,
// as the next test does before it uses the content.
std::string FoundInput(const std::string& name) {
  std::ifstream in(std::string(FUZZ_INPUTS) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST_F(ServiceTest, ADamagedOutboxIsMovedAsideAndAFreshOneStarts) {
  struct Case {
    const char* name;
    std::string content;
  };
  const std::vector<Case> cases = {
      {"not a database", std::string(8192, 'x')},
      // Opens and takes events, but its events page cannot be read back.
      {"events page damaged", FoundInput("outbox_file/events_page_damaged.db")},
      // Readable, but its header asks for a writer newer than any SQLite: read-only for ever.
      {"a header that forbids writes", FoundInput("outbox_file/writers_need_a_newer_sqlite.db")},
      // Sound pages, but the events table's first column is "Uvent_id": no event fits.
      {"a column renamed", FoundInput("outbox_file/events_column_renamed.db")},
      // Opens and reads back, but refuses every insert.
      {"inserts refused", FoundInput("outbox_file/insert_refused.db")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_GT(c.content.size(), 0u);
    AnalyticsSettings settings = Settings();
    // Each case has a directory of its own, so the count of files moved aside is not mixed with
    // that of another case.
    settings.dataDirectory = dir.path() / c.name;
    std::filesystem::create_directories(settings.dataDirectory);
    const std::filesystem::path outbox = settings.dataDirectory / "analytics.db";
    WriteFile(outbox, c.content);
    log.Clear();
    auto service = Start(settings);
    Log(*service, "screen_view");
    // One row in the file at the old path means that the event which met the damage was stored in
    // the fresh outbox, and that nothing from the damaged one came along.
    EXPECT_EQ(ReadOutbox(outbox).size(), 1u);
    EXPECT_TRUE(log.ContainsPart("outbox was damaged"));
    service.reset();
    // One file with this prefix is expected. None would mean the old outbox was deleted or
    // overwritten; two would mean something was moved aside twice.
    int aside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(settings.dataDirectory))
      aside += entry.path().filename().string().starts_with("analytics.db.damaged-");
    EXPECT_EQ(aside, 1) << "the damaged file is kept for a look, not deleted";
  }
}

TEST_F(ServiceTest, AnswersChangeWhatTheGameSeesOnlyWhenDrained) {
  WriteFile(dir.path() / "config.json", R"({"AdSettings": {"banner": false}, "level": 1})");
  auto service = std::make_unique<AnalyticsService>(Settings(), inbox);
  bool answered = false;
  service->Initialize([&](DependencyStatus) { answered = true; });
  // The inbox is not drained during this wait, so even a finished background start must leave no
  // trace: no answer, no ready state and no values.
  std::this_thread::sleep_for(100ms);
  EXPECT_FALSE(answered);
  EXPECT_FALSE(service->ready());
  EXPECT_FALSE(service->GetValue("level").exists()) << "values wait for the main thread";
  ASSERT_TRUE(PumpUntil(*inbox, [&] { return answered; }));
  EXPECT_EQ(service->GetValue("level").AsInt(), 1);
  // The value is written out again from the parsed JSON, which is why the space after the colon in
  // the file is gone.
  EXPECT_EQ(service->GetValue("AdSettings").AsString(), R"({"banner":false})");

  WriteFile(dir.path() / "config.json", R"({"level": 2})");
  std::optional<FetchAnswer> fetched;
  service->FetchRemoteConfig([&](FetchAnswer a) { fetched = a; });
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(service->config().GetInt("level"), 1);
  ASSERT_TRUE(PumpUntil(*inbox, [&] { return fetched.has_value(); }));
  EXPECT_EQ(*fetched, FetchAnswer{});
  EXPECT_EQ(service->config().GetInt("level"), 2) << "without an address the file is read again";
  // Reading the file again replaces the whole set of values: a key left out of the new file is
  // gone, not kept from the old one.
  EXPECT_FALSE(service->GetValue("AdSettings").exists());
}

TEST_F(ServiceTest, FetchedValuesOverrideTheFileAndSteerUploads) {
  Collector collector;
  // The handler refers to the collector, which is declared first and therefore destroyed after
  // this server.
  Collector server([&](const Collector::Request& r, int) {
    if (r.path == "/config") {
      return Collector::Answer{200, Json{{"b", 3}, {"c", "four"}, {"analytics_collector_url", collector.Url()}}.dump()};
    }
    if (r.path == "/broken") return Collector::Answer{500};
    if (r.path == "/text") return Collector::Answer{200, "not json"};
    return Collector::Answer{404};
  });
  WriteFile(dir.path() / "config.json", Json{{"a", 1}, {"b", 2}, {"remote_config_url", server.Url("/config")}}.dump());
  auto service = Start(Settings());
  // No collector address is known yet, so this event waits in the outbox until the fetched
  // configuration supplies one.
  Log(*service, "before_fetch");

  std::optional<FetchAnswer> answer;
  service->FetchRemoteConfig([&](FetchAnswer a) { answer = a; });
  ASSERT_TRUE(PumpUntil(*inbox, [&] { return answer.has_value(); }));
  EXPECT_EQ(answer->status, FetchStatus::Success);
  // "a" is only in the file and stays, "b" is in both and takes the fetched value, and "c" comes
  // from the fetch alone.
  EXPECT_EQ(service->config().GetInt("a"), 1);
  EXPECT_EQ(service->config().GetInt("b"), 3);
  EXPECT_EQ(service->config().GetString("c"), "four");
  EXPECT_TRUE(collector.WaitFor([&] { return collector.Received().size() == 1; }, 10s))
      << "the fetched collector address is used";

  // An HTTP error counts as a network failure, while an answer of 200 whose body is not JSON
  // counts as invalid.
  const std::pair<const char*, FetchAnswer> failures[] = {
      {"/broken", {FetchStatus::Failure, FetchFailureReason::Network}},
      {"/text", {FetchStatus::Failure, FetchFailureReason::Invalid}},
  };
  for (const auto& [path, expected] : failures) {
    AnalyticsSettings settings = Settings();
    settings.remoteConfigUrl = server.Url(path);
    WriteFile(dir.path() / "config.json", R"({"a": 1})");
    auto other = Start(settings);
    // Without this the answer of the previous fetch would still be set, and the pump would return
    // at once with it.
    answer.reset();
    other->FetchRemoteConfig([&](FetchAnswer a) { answer = a; });
    ASSERT_TRUE(PumpUntil(*inbox, [&] { return answer.has_value(); }));
    EXPECT_EQ(*answer, expected) << path;
    EXPECT_EQ(other->config().GetInt("a"), 1) << "a failed fetch keeps the values";
  }
}

TEST(MainThreadInboxTest, AnswersLandBeforeTheFramesBehaviours) {
  struct Reader : Behaviour {
    int* value = nullptr;
    // -1 tells an Update that never ran from one that ran before the drain, which would see 0.
    int seen = -1;
    void Update() override { seen = *value; }
  };
  Engine engine;
  auto inbox = std::make_shared<MainThreadInbox>();
  engine.AddSystem<ServiceAnswerSystem>(inbox);
  int value = 0;
  auto* reader = engine.CreateObject("reader")->AddComponent<Reader>();
  reader->value = &value;
  std::thread worker([&] {
    inbox->Post([&] {
      value = 1;
      // Posted while the inbox is being drained, so it has to wait for the next frame. Otherwise a
      // task that keeps posting itself could hold one frame for ever.
      inbox->Post([&] { value = 2; });
    });
  });
  // Joined before the first step, so the task is surely in the inbox and the result does not
  // depend on timing.
  worker.join();
  engine.Step(0.02f);
  EXPECT_EQ(reader->seen, 1) << "drained in the input phase; what a task posts waits a frame";
  engine.Step(0.02f);
  EXPECT_EQ(reader->seen, 2);
}

}  // namespace
}  // namespace engine
