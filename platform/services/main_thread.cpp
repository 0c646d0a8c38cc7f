/*
 * Queues closures under a mutex and runs them in batches.
 */
#include "platform/services/main_thread.h"

namespace engine {

void MainThreadInbox::Post(std::function<void()> task) {
  std::lock_guard lock(mutex_);
  tasks_.push_back(std::move(task));
}

int MainThreadInbox::Drain() {
  std::vector<std::function<void()>> ready;
  {
    std::lock_guard lock(mutex_);
    // Emptying the queue here lets tasks run unlocked, so they can Post.
    ready.swap(tasks_);
  }
  for (auto& task : ready) task();
  return static_cast<int>(ready.size());
}

}  // namespace engine
