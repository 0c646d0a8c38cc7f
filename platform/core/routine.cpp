/*
 * Turns a co_await inside a started routine into state the scheduler can read. The await_suspend
 * functions find the entry being resumed through CurrentRoutine() and store a wait in it or push a
 * child routine onto its stack. CurrentRoutine() must therefore point at that entry while its
 * coroutine runs.
 */
#include "platform/core/routine.h"

#include <cassert>
#include <exception>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/routine_internal.h"

namespace engine {

RoutineEntry*& CurrentRoutine() {
  static RoutineEntry* current = nullptr;
  return current;
}

void Routine::promise_type::unhandled_exception() {
  try {
    // Rethrown to sort it by type; once a handler returns, the coroutine goes on to its final
    // suspend instead of throwing into its resumer.
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("routine ended by an exception: ") + e.what());
  } catch (...) {
    Log::Error("routine ended by an unknown exception");
  }
}

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = std::exchange(other.handle_, {});
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

void Routine::await_suspend(std::coroutine_handle<>) {
  RoutineEntry* entry = CurrentRoutine();
  assert(entry && "a routine can only be awaited inside a started routine");
  // The entry takes over the child's frame, so the awaited Routine's destructor finds an empty
  // handle and leaves the coroutine alive to run.
  entry->stack.push_back(Release());
  entry->childPushed = true;
}

void RoutineHandle::await_suspend(std::coroutine_handle<>) const {
  RoutineEntry* entry = CurrentRoutine();
  assert(entry && "a routine handle can only be awaited inside a started routine");
  entry->wait = {RoutineWait::Kind::Handle, 0, {}, done_};
}

void WaitAwaiter::await_suspend(std::coroutine_handle<>) {
  RoutineEntry* entry = CurrentRoutine();
  assert(entry && "waits can only be awaited inside a started routine");
  const TimeState& t = Engine::Current().time();
  // The awaiter holds a duration until here; adding the clock makes it a deadline, so
  // WaitSeconds(0.5f) awaited at time 2 is due at 2.5.
  if (wait.kind == RoutineWait::Kind::Seconds) wait.until += t.time;
  if (wait.kind == RoutineWait::Kind::RealSeconds) wait.until += t.unscaledTime;
  entry->wait = std::move(wait);
}

WaitAwaiter WaitSeconds(float seconds) { return {{RoutineWait::Kind::Seconds, seconds, {}, {}}}; }
WaitAwaiter WaitRealSeconds(float seconds) { return {{RoutineWait::Kind::RealSeconds, seconds, {}, {}}}; }
WaitAwaiter NextFrame() { return {{RoutineWait::Kind::NextFrame, 0, {}, {}}}; }
WaitAwaiter EndOfFrame() { return {{RoutineWait::Kind::EndOfFrame, 0, {}, {}}}; }
WaitAwaiter WaitUntil(std::function<bool()> condition) {
  return {{RoutineWait::Kind::Until, 0, std::move(condition), {}}};
}
WaitAwaiter WaitWhile(std::function<bool()> condition) {
  return {{RoutineWait::Kind::Until, 0, [c = std::move(condition)] { return !c(); }, {}}};
}

}  // namespace engine
