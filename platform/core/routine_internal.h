#pragma once
// Scheduler state of one started routine (private to platform/core).
#include <memory>
#include <vector>

#include "platform/core/lifetime.h"
#include "platform/core/routine.h"

namespace engine {

class Behaviour;

struct RoutineEntry {
  uint64_t id = 0;
  Behaviour* owner = nullptr;
  LifeTokenPtr ownerToken;
  std::vector<Routine::Handle> stack;  // innermost last; owned
  RoutineWait wait;
  bool childPushed = false;
  bool running = false;
  bool stopped = false;
  int64_t lastStepFrame = -1;
  int64_t waitSetFrame = -1;
  bool waitSetAtEndOfFrame = false;
  std::shared_ptr<bool> done = std::make_shared<bool>(false);

  ~RoutineEntry() {
    for (auto h : stack) h.destroy();
    *done = true;
  }
};

// The routine being resumed right now (awaiters record their wait in it).
RoutineEntry*& CurrentRoutine();

}  // namespace engine
