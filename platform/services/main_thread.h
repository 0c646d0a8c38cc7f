#pragma once
// Hands the answers of background services to the main thread.
//
// Workers Post() closures from any thread; the main thread runs them in
// posting order when it drains the inbox. ServiceAnswerSystem drains it in the
// input phase of each frame, before any behaviour runs, so game-visible state
// changes on the main thread only. An inbox is shared (shared_ptr) between the
// services that post to it and the system that drains it; either may go first.
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/core/engine.h"

namespace engine {

class MainThreadInbox {
 public:
  // Any thread.
  void Post(std::function<void()> task);
  // Main thread. Runs the tasks posted before the call (tasks they post wait
  // for the next drain) and returns how many ran.
  int Drain();

 private:
  std::mutex mutex_;
  std::vector<std::function<void()>> tasks_;
};

class ServiceAnswerSystem : public EngineSystem {
 public:
  explicit ServiceAnswerSystem(std::shared_ptr<MainThreadInbox> inbox) : inbox_(std::move(inbox)) {}
  // Ahead of input, so a frame's input already sees the services' answers.
  int order() const override { return -2000; }
  void OnInput() override { inbox_->Drain(); }
  MainThreadInbox& inbox() { return *inbox_; }

 private:
  std::shared_ptr<MainThreadInbox> inbox_;
};

}  // namespace engine
