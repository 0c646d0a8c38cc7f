/*
 * Tests the advertising log, the stall watchdog and the low-memory notice. The watchdog and the
 * notice hand their reports to a MainThreadInbox, so a test has to drain it before a report shows
 * up in its vector. The watchdog tests run on real time; where a slow machine could cause a true
 * stall, they measure the gaps between ticks and allow for them instead of expecting no report.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/services/ads.h"
#include "platform/services/tests/test_support.h"
#include "platform/services/watchdog.h"

namespace engine {
namespace {

using namespace std::chrono_literals;
using testing::PumpUntil;

TEST(AdsTest, EachCallLogsOneLineAndCounts) {
  LogCapture log;
  Log::SetEcho(false);
  LoggingAds ads;
  Advertising::Use(&ads);
  Ads* current = Advertising::Instance();
  ASSERT_EQ(current, &ads);
  current->RemoveBanner();
  current->ShowInterstitial();
  current->ShowBanner();
  current->ShowBanner();
  current->HideBanner();
  EXPECT_EQ(ads.counts(), (AdCounts{.showBanner = 2, .hideBanner = 1, .removeBanner = 1, .showInterstitial = 1}));
  EXPECT_EQ(log.lines().size(), 5u);
  EXPECT_TRUE(log.ContainsPart("show interstitial"));
  // Unregistered before ads goes out of scope, so that no later caller finds a pointer to a dead
  // object.
  Advertising::Use(nullptr);
  EXPECT_EQ(Advertising::Instance(), nullptr) << "callers can tell there is none";
  Log::SetEcho(true);
}

// Shares one inbox and one report list between a test and its watchdog. The callback captures the
// fixture, so reports must only be delivered while the fixture lives.
class WatchdogTest : public ::testing::Test {
 protected:
  std::unique_ptr<StallWatchdog> Watch(std::chrono::milliseconds threshold) {
    return std::make_unique<StallWatchdog>(WatchdogSettings{threshold}, inbox,
                                           [this](const ServiceReport& r) { reports.push_back(r); });
  }
  // Drains for a while without ticking: the main thread "hangs" meanwhile.
  void Stall(std::chrono::milliseconds length) {
    std::this_thread::sleep_for(length);
    inbox->Drain();
  }
  std::shared_ptr<MainThreadInbox> inbox = std::make_shared<MainThreadInbox>();
  std::vector<ServiceReport> reports;
};

TEST_F(WatchdogTest, ReportsOneAnrPerStallWithARunningCount) {
  auto watchdog = Watch(30ms);
  ASSERT_TRUE(PumpUntil(
      *inbox, [&] { return !reports.empty(); }, 5s));
  // No tick has come since the first report, so this is still the same stall, although 150 ms is
  // five times the threshold.
  Stall(150ms);
  ASSERT_EQ(reports.size(), 1u) << "a long stall is one report";
  EXPECT_EQ(reports[0].name, "ANR");
  EXPECT_EQ(reports[0].count, 1);

  // A tick ends the first stall; the silence that follows is a new one and may be reported again.
  watchdog->Tick();
  ASSERT_TRUE(PumpUntil(
      *inbox, [&] { return reports.size() == 2; }, 5s));
  EXPECT_EQ(reports[1].count, 2) << "the count includes this stall";
}

// Ticks for `length`, as frames would; returns how many gaps between ticks
// reached `threshold` (a loaded machine may starve the test itself).
int KeepTicking(std::chrono::milliseconds length, std::chrono::milliseconds threshold,
                const std::function<void()>& tick) {
  auto now = std::chrono::steady_clock::now(), until = now + length, last = now;
  int gaps = 0;
  while ((now = std::chrono::steady_clock::now()) < until) {
    // The comparison adds 0 or 1. With ticks at 0, 2 and 210 ms and a threshold of 200 ms, only
    // the last step of 208 ms counts, giving one gap.
    gaps += now - last >= threshold;
    last = now;
    tick();
    std::this_thread::sleep_for(2ms);
  }
  return gaps;
}

TEST_F(WatchdogTest, NoReportWhileTickingOrPaused) {
  auto watchdog = Watch(200ms);
  int gaps = KeepTicking(450ms, 200ms, [&] {
    watchdog->Tick();
    inbox->Drain();
  });
  EXPECT_LE(static_cast<int>(reports.size()), gaps) << "frames keep coming";
  // A starved run may have left reports within the allowance above; they would fail the check for
  // the paused time.
  reports.clear();
  watchdog->SetPaused(true);
  Stall(450ms);
  EXPECT_TRUE(reports.empty()) << "time in the background is no stall";
  watchdog->SetPaused(false);
  ASSERT_TRUE(PumpUntil(
      *inbox, [&] { return !reports.empty(); }, 5s))
      << "after resuming, stalls count again";
}

TEST_F(WatchdogTest, TicksWithTheFrameLoop) {
  Engine engine;
  engine.AddSystem<ServiceAnswerSystem>(inbox);
  engine.AddSystem<StallWatchdog>(WatchdogSettings{200ms}, inbox,
                                  [this](const ServiceReport& r) { reports.push_back(r); });
  // Only Step is called here, with no Tick or Drain of its own, so both are left to the systems
  // added above.
  int gaps = KeepTicking(450ms, 200ms, [&] { engine.Step(0.02f); });
  EXPECT_LE(static_cast<int>(reports.size()), gaps) << "each frame ticks the watchdog";
  // Starved frames may already have produced reports, so the wait below looks for one more than
  // this and not for the first.
  size_t before = reports.size();
  ASSERT_TRUE(PumpUntil(
      *inbox, [&] { return reports.size() > before; }, 5s))
      << "no frames: a stall";
}

TEST(LowMemoryTest, OnlyTheFirstNoticeOfTheRunIsReported) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
  auto inbox = std::make_shared<MainThreadInbox>();
  std::vector<ServiceReport> reports;
  {
    LowMemoryNotice notice(inbox, [&](const ServiceReport& r) { reports.push_back(r); });
    SDL_Event event{};
    event.type = SDL_APP_LOWMEMORY;
    // No event loop runs in this test; pushing the event has to be enough for the notice to hear
    // it.
    SDL_PushEvent(&event);
    EXPECT_TRUE(reports.empty()) << "reports wait for the main thread";
    inbox->Drain();
    ASSERT_EQ(reports.size(), 1u) << "the SDL event is heard";
    EXPECT_EQ(reports[0].name, "low_memory");
    // Both ways in are tried again, and neither may add a second report for this object.
    notice.Notify();
    SDL_PushEvent(&event);
    inbox->Drain();
    EXPECT_EQ(reports.size(), 1u);
  }
  // A new object starts its own count of one, which brings the shared list to two.
  LowMemoryNotice called(inbox, [&](const ServiceReport& r) { reports.push_back(r); });
  called.Notify();
  inbox->Drain();
  EXPECT_EQ(reports.size(), 2u) << "the app's own call reports too";
  // Nothing polled the pushed events, so they are removed before another test can meet them.
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

}  // namespace
}  // namespace engine
