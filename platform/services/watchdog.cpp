/*
 * Two independent monitors that hand their reports to the main-thread inbox. The watchdog's own
 * thread compares the time of the last tick with the threshold, while the low-memory notice waits
 * for an SDL event or a direct call. Neither runs the report callback itself: each posts a
 * closure, so a stall is reported only once the inbox is drained again.
 */
#include "platform/services/watchdog.h"

#include <SDL.h>

#include <algorithm>

namespace engine {

StallWatchdog::StallWatchdog(WatchdogSettings settings, std::shared_ptr<MainThreadInbox> inbox, ReportCallback onReport)
    : settings_(settings), inbox_(std::move(inbox)), onReport_(std::move(onReport)), lastTick_(NowTicks()) {
  // Started in the body, once every member is initialised, because Run() uses them at once.
  thread_ = std::thread([this] { Run(); });
}

StallWatchdog::~StallWatchdog() {
  {
    std::lock_guard lock(mutex_);
    // Set under the mutex so the flag cannot change between Run()'s check and its sleep, which
    // would lose the wake-up.
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

int64_t StallWatchdog::NowTicks() const { return std::chrono::steady_clock::now().time_since_epoch().count(); }

void StallWatchdog::Tick() { lastTick_.store(NowTicks()); }

void StallWatchdog::SetPaused(bool paused) {
  // Time spent paused is not a stall: resuming starts a fresh wait.
  Tick();
  paused_.store(paused);
}

void StallWatchdog::Run() {
  using namespace std::chrono;
  const auto threshold = duration_cast<steady_clock::duration>(settings_.threshold);
  // The default 5000 ms threshold polls every 1250 ms, so a stall is noticed roughly 5 to 6.25 s
  // after the last tick. The 1 ms floor keeps a tiny threshold from spinning.
  const auto poll = std::max<steady_clock::duration>(threshold / 4, milliseconds(1));
  int64_t reportedTick = -1;  // the tick whose silence was reported already
  int count = 0;
  std::unique_lock lock(mutex_);
  while (!wake_.wait_for(lock, poll, [&] { return stop_; })) {
    const int64_t tick = lastTick_.load();
    // An unchanged tick means the same stall, already reported; the next Tick() arms the check
    // again.
    if (paused_.load() || tick == reportedTick || NowTicks() - tick < threshold.count()) continue;
    reportedTick = tick;
    ++count;
    // The closure copies the callback and count instead of capturing `this`, so it does not depend
    // on the watchdog still existing.
    inbox_->Post([callback = onReport_, count] {
      if (callback) callback({"ANR", count});
    });
  }
}

namespace {
int WatchLowMemory(void* user, SDL_Event* event) {
  if (event->type == SDL_APP_LOWMEMORY) static_cast<LowMemoryNotice*>(user)->Notify();
  return 0;
}
}  // namespace

LowMemoryNotice::LowMemoryNotice(std::shared_ptr<MainThreadInbox> inbox, ReportCallback onReport)
    : inbox_(std::move(inbox)), onReport_(std::move(onReport)) {
  SDL_AddEventWatch(WatchLowMemory, this);
}

LowMemoryNotice::~LowMemoryNotice() { SDL_DelEventWatch(WatchLowMemory, this); }

void LowMemoryNotice::Notify() {
  // The exchange lets exactly one caller through, even when several threads notify at once.
  if (noticed_.exchange(true)) return;
  inbox_->Post([callback = onReport_] {
    if (callback) callback({"low_memory", 1});
  });
}

}  // namespace engine
