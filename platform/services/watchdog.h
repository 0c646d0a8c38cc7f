#pragma once
// Health reports of the application: main-thread stalls and low memory.
// Reports reach `onReport` on the main thread, through the inbox; the app
// wires them to the analytics sender.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/core/engine.h"
#include "platform/services/main_thread.h"

namespace engine {

// "ANR" with `count` = stalls detected so far, this one included; or
// "low_memory" (count 1).
struct ServiceReport {
  std::string name;
  int count = 1;
};
using ReportCallback = std::function<void(const ServiceReport&)>;

struct WatchdogSettings {
  std::chrono::milliseconds threshold{5000};  // no frame for this long is a stall
};

// A thread that notices the main thread has not ticked for `threshold` and
// reports "ANR" once per stall (the report lands when the main thread runs
// again). As an engine system it ticks at each frame's input phase.
class StallWatchdog : public EngineSystem {
 public:
  StallWatchdog(WatchdogSettings settings, std::shared_ptr<MainThreadInbox> inbox, ReportCallback onReport);
  ~StallWatchdog() override;
  StallWatchdog(const StallWatchdog&) = delete;
  StallWatchdog& operator=(const StallWatchdog&) = delete;

  void OnInput() override { Tick(); }
  // The main thread is alive. Any thread, but meant for the main one.
  void Tick();
  // While paused (the app is in the background) no stall is counted.
  void SetPaused(bool paused);

 private:
  void Run();
  int64_t NowTicks() const;

  const WatchdogSettings settings_;
  std::shared_ptr<MainThreadInbox> inbox_;
  ReportCallback onReport_;
  std::atomic<int64_t> lastTick_;
  std::atomic<bool> paused_{false};
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::thread thread_;
};

// Reports "low_memory" for the first low-memory notice of the run: either
// SDL's SDL_APP_LOWMEMORY event (watched from construction; create it after
// SDL is initialised) or a call to Notify().
class LowMemoryNotice {
 public:
  LowMemoryNotice(std::shared_ptr<MainThreadInbox> inbox, ReportCallback onReport);
  ~LowMemoryNotice();
  LowMemoryNotice(const LowMemoryNotice&) = delete;
  LowMemoryNotice& operator=(const LowMemoryNotice&) = delete;

  void Notify();  // any thread

 private:
  std::shared_ptr<MainThreadInbox> inbox_;
  ReportCallback onReport_;
  std::atomic<bool> noticed_{false};
};

}  // namespace engine
