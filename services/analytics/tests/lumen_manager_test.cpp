/*
 * Follows LumenManager through its start, its retries and its remote configuration fetch. Most
 * tests script the recording service's answers and step frames one at a time, so that each status
 * can be seen between a request and its answer. The last test runs the real service against files
 * on disk and has to wait in real time. Throughout, the journal and the error count show the order
 * of calls and the number of attempts.
 */
#include "services/analytics/lumen_manager.h"

#include <thread>

#include "platform/services/analytics_service.h"
#include "platform/services/tests/test_support.h"
#include "services/analytics/tests/analytics_fixture.h"

namespace cloudhop {
namespace {

using engine::DependencyStatus;
using engine::FetchAnswer;
using engine::FetchFailureReason;
using engine::FetchStatus;
using Journal = std::vector<std::string>;

class LumenManagerTest : public testing::AnalyticsFixture {};

TEST_F(LumenManagerTest, EventsBeforeReadyWaitInOrderAndGoOutBeforeRemoteConfigStarts) {
  LumenManager& lumen = AddLumen();
  lumen.LogEvent("screen_view", Text({{"screen_name", "SplashPimola"}}));
  lumen.LogEvent("no_parameters");
  // Nothing starts at creation: the status stays NONE until a frame is stepped, and events logged
  // meanwhile are queued.
  EXPECT_EQ(lumen.lumenStatus(), InitializationStatus::NONE);
  Frames(1);
  EXPECT_EQ(lumen.lumenStatus(), InitializationStatus::PENDING) << "started before its first frame";
  lumen.LogEvent("button_tap", "button_name", "home_button");
  // This listener runs when the status is already PASS, so its event skips the queue. That is why
  // from_listener comes before screen_view in the journal below, although it is logged last.
  lumen.OnLumenSDKInitialized.Add([&] { lumen.LogEvent("from_listener"); });
  EXPECT_EQ(service.journal(), (Journal{"Initialize"})) << "nothing reaches the service before it is ready";
  ASSERT_EQ(lumen.eventList().size(), 3u);

  Frames(1);
  EXPECT_TRUE(lumen.isLumenReady());
  EXPECT_EQ(service.journal(), (Journal{
                                   "Initialize",
                                   "Consent AnalyticsStorage granted",
                                   "Consent AdStorage granted",
                                   "Consent AdUserData granted",
                                   "Consent AdPersonalization granted",
                                   "analytics from_listener",
                                   "analytics screen_view",
                                   "analytics no_parameters",
                                   "analytics button_tap",
                                   "FetchRemoteConfig",
                               }));
  EXPECT_TRUE(lumen.eventList().empty());
  const auto& sent = service.events();
  // Index 0 is from_listener, so the three queued events are at 1 to 3.
  EXPECT_EQ(sent[1].params, Text({{"screen_name", "SplashPimola"}}));
  EXPECT_TRUE(sent[2].params.empty());
  EXPECT_EQ(sent[3].params, Text({{"button_name", "home_button"}}));

  EXPECT_EQ(lumen.remoteConfigStatus(), InitializationStatus::PENDING);
  lumen.LogEvent("later");
  EXPECT_EQ(service.journal().back(), "analytics later") << "once ready, events go at once";
  // The fetch was requested in the previous frame, so its answer needs one more.
  Frames(1);
  EXPECT_TRUE(lumen.isRemoteReady());
}

TEST_F(LumenManagerTest, FailedStartIsLoggedAndRetriedNotificationsFireOnce) {
  // Two scripted failures; the third attempt finds no scripted answer left and succeeds.
  service.initAnswers = {DependencyStatus::OutboxUnavailable, DependencyStatus::ConfigUnreadable};
  LumenManager& lumen = AddLumen();
  int lumenCalls = 0, remoteCalls = 0;
  lumen.OnLumenSDKInitialized.Add([&] { ++lumenCalls; });
  lumen.OnRemoteConfigInitialized.Add([&] { ++remoteCalls; });
  lumen.LogEvent("screen_view", "screen_name", "SplashPimola");

  // The first frame starts the service and the second brings the first failure. The retry happens
  // inside that answer, so the status reads PENDING again and FAIL is never seen from here.
  Frames(2);
  EXPECT_TRUE(log.Contains("Could not resolve all Lumen dependencies: OutboxUnavailable"));
  EXPECT_EQ(lumen.lumenStatus(), InitializationStatus::PENDING) << "restarted at once";
  Frames(1);
  EXPECT_TRUE(log.Contains("Could not resolve all Lumen dependencies: ConfigUnreadable"));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 2);
  EXPECT_EQ(lumenCalls, 0);
  ASSERT_EQ(lumen.eventList().size(), 1u) << "failures drop nothing";

  Frames(1);
  EXPECT_TRUE(lumen.isLumenReady());
  // Two failed attempts and the one that passed make three. The queued event still goes out once,
  // because the queue is flushed only on success.
  EXPECT_EQ(std::count(service.journal().begin(), service.journal().end(), "Initialize"), 3);
  EXPECT_EQ(service.EventsOn(engine::Channel::Analytics).size(), 1u);
  Frames(1);
  EXPECT_TRUE(lumen.isRemoteReady());
  EXPECT_EQ(lumen.OnLumenSDKInitialized.size(), 0) << "listeners are dropped once called";
  EXPECT_EQ(lumen.OnRemoteConfigInitialized.size(), 0);
  // The dispatch has already happened and the lists were cleared, so these listeners stay
  // registered with nothing left to call them.
  int late = 0;
  lumen.OnLumenSDKInitialized.Add([&] { ++late; });
  lumen.OnRemoteConfigInitialized.Add([&] { ++late; });
  Frames(3);
  EXPECT_EQ(lumenCalls, 1);
  EXPECT_EQ(remoteCalls, 1);
  EXPECT_EQ(late, 0) << "a listener added after the notification fired is never called";
}

TEST_F(LumenManagerTest, WithoutRetryAFailedStartStaysFailedAndKeepsItsEvents) {
  service.initAnswers = {DependencyStatus::OutboxUnavailable};
  LumenManager& lumen = AddLumen({.retryInitializationOnFail = false});
  lumen.LogEvent("screen_view", "screen_name", "SplashPimola");
  // More frames than a retry would need, so a second Initialize would show up in the journal if
  // one were made.
  Frames(5);
  EXPECT_EQ(lumen.lumenStatus(), InitializationStatus::FAIL);
  // The fetch is started from the successful answer, so without one its status never leaves NONE.
  EXPECT_EQ(lumen.remoteConfigStatus(), InitializationStatus::NONE) << "remote values wait for the analytics service";
  EXPECT_EQ(service.journal(), (Journal{"Initialize"}));
  EXPECT_EQ(lumen.eventList().size(), 1u);
}

TEST_F(LumenManagerTest, RemoteConfigFailuresAreLoggedInTheirWordsAndRetried) {
  struct Case {
    FetchAnswer answer;
    const char* line;
  };
  // The first two cases differ in the reason alone. The third shows that a Pending answer is also
  // logged and retried, without a reason line.
  const Case cases[] = {
      {{FetchStatus::Failure, FetchFailureReason::Network}, "RemoteConfig status: Failure\nFailure Reason:Network"},
      {{FetchStatus::Failure, FetchFailureReason::Invalid}, "RemoteConfig status: Failure\nFailure Reason:Invalid"},
      {{FetchStatus::Pending, FetchFailureReason::None}, "RemoteConfig status: Pending"},
  };
  for (const Case& c : cases) service.fetchAnswers.push_back(c.answer);
  service.values.Set("AdSettings", engine::ConfigValue::Text("{}"));
  LumenManager& lumen = AddLumen();
  int remoteCalls = 0;
  lumen.OnRemoteConfigInitialized.Add([&] { ++remoteCalls; });
  // Ends with the service ready and the first fetch requested. Each frame in the loop then
  // delivers one scripted answer and sends the next request, hence PENDING after every failure.
  MakeReady();
  for (const Case& c : cases) {
    Frames(1);
    EXPECT_TRUE(log.Contains(c.line)) << c.line;
    EXPECT_EQ(lumen.remoteConfigStatus(), InitializationStatus::PENDING);
  }
  // The scripted answers are used up, so the fourth fetch succeeds. The three error lines counted
  // below are one for each failure.
  Frames(1);
  EXPECT_TRUE(lumen.isRemoteReady());
  EXPECT_EQ(remoteCalls, 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 3);
  EXPECT_EQ(lumen.GetValue("AdSettings").AsString(), "{}");
}

TEST_F(LumenManagerTest, AgainstTheRealServiceAFailingStartRetriesWithoutSpinning) {
  engine::testing::ScratchDir dir;
  // A plain file stands where the service expects its data directory, so every start fails until
  // the file is replaced below.
  engine::testing::WriteFile(dir.path() / "data", "not a directory");
  engine::AnalyticsSettings settings;
  settings.dataDirectory = dir.path() / "data";
  // Equal first and longest delays keep the backoff at 20 ms, which makes the bound on the number
  // of retries below simple to compute.
  settings.startRetryInitial = std::chrono::milliseconds(20);
  settings.startRetryMax = std::chrono::milliseconds(20);
  engine::AnalyticsService real(settings, inbox);
  engine::Analytics::Use(&real);
  LumenManager& lumen = AddLumen();
  lumen.LogEvent("screen_view", "screen_name", "SplashPimola");

  auto failures = [&] { return log.Count(engine::LogLevel::Error); };
  auto began = std::chrono::steady_clock::now();
  auto until = began + std::chrono::seconds(10);
  // Answers now depend on real time, so the loop steps frames with short sleeps until four
  // failures are logged. The ten-second limit keeps a broken retry from hanging the test.
  while (failures() < 4 && std::chrono::steady_clock::now() < until) {
    Frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  auto elapsed = std::chrono::steady_clock::now() - began;
  ASSERT_GE(failures(), 4) << "each failure is retried";
  // Dividing two durations gives a whole count. After 65 ms the quotient is 3, so at most 4
  // failures are allowed: the immediate first one and three retries. A retry loop without a delay
  // would log far more.
  EXPECT_LE(failures(), elapsed / settings.startRetryInitial + 1) << "retries are at least a backoff apart";

  // Removes the cause of the failure while the manager keeps retrying; the test does not restart
  // anything itself.
  std::filesystem::remove(dir.path() / "data");
  std::filesystem::create_directory(dir.path() / "data");
  until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Waiting for the remote configuration is enough for the event too, since the queue is flushed
  // before the fetch is requested.
  while (!lumen.isRemoteReady() && std::chrono::steady_clock::now() < until) {
    Frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(lumen.isRemoteReady());
  std::vector<engine::OutboxRow> rows = engine::ReadOutbox(real.outboxFile());
  ASSERT_EQ(rows.size(), 1u) << "the event held back during the failures is stored";
  EXPECT_EQ(rows[0].name, "screen_view");
  EXPECT_EQ(rows[0].paramsJson, R"({"screen_name":"SplashPimola"})");
  // The manager goes first, while the service it talks to still exists. The global pointer is then
  // moved off real, which is destroyed at the end of this scope.
  engine.DestroyImmediate(&lumen.gameObject());
  engine::Analytics::Use(&service);
}

}  // namespace
}  // namespace cloudhop
