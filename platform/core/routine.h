#pragma once
// Routines: timed sequences written as C++20 coroutines, owned by a behaviour
// and stepped by the engine once a frame (after Update). A routine runs at
// once until its first wait, like any function call.
//
//   Routine Blink(Sprite* s) {
//     for (int i = 0; i < 3; ++i) { s->Toggle(); co_await WaitSeconds(0.5f); }
//   }
//   StartRoutine(Blink(sprite));
//
// Pitfall: never make a routine of a capturing lambda whose closure is a
// temporary; the captures die before the routine resumes. Use member
// functions or free functions taking their arguments by value.
#include <coroutine>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

class Routine;
struct RoutineEntry;

// What a suspended routine waits for.
struct RoutineWait {
  enum class Kind { NextFrame, Seconds, RealSeconds, EndOfFrame, Until, Handle, Child };
  Kind kind = Kind::NextFrame;
  double until = 0;                      // clock value for Seconds / RealSeconds
  std::function<bool()> condition;       // Until: resume once it returns true
  std::shared_ptr<const bool> doneFlag;  // Handle: resume once *doneFlag
};

class Routine {
 public:
  struct promise_type {
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  bool valid() const { return static_cast<bool>(handle_); }
  Handle Release() { return std::exchange(handle_, {}); }

  // Awaiting a routine runs it inline as a child, to its end.
  bool await_ready() const noexcept { return !handle_; }
  void await_suspend(std::coroutine_handle<>);
  void await_resume() const noexcept {}

 private:
  Handle handle_;
};

// A started routine; reads done once it ended or was stopped. Safe to keep.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(uint64_t id, std::shared_ptr<const bool> done) : id_(id), done_(std::move(done)) {}
  bool done() const { return !done_ || *done_; }
  uint64_t id() const { return id_; }
  explicit operator bool() const { return done_ != nullptr; }

  // Awaiting a started routine waits for its end.
  bool await_ready() const noexcept { return done(); }
  void await_suspend(std::coroutine_handle<>) const;
  void await_resume() const noexcept {}

 private:
  uint64_t id_ = 0;
  std::shared_ptr<const bool> done_;
};

struct WaitAwaiter {
  RoutineWait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<>);
  void await_resume() const noexcept {}
};

// Resume after `seconds` of scaled game time (time scale applies).
WaitAwaiter WaitSeconds(float seconds);
// Resume after `seconds` of real time, whatever the time scale.
WaitAwaiter WaitRealSeconds(float seconds);
// Resume in the next frame, after Update.
WaitAwaiter NextFrame();
// Resume at the end of this frame, after rendering.
WaitAwaiter EndOfFrame();
// Resume in the first frame (checked after Update) where `condition` holds.
WaitAwaiter WaitUntil(std::function<bool()> condition);
WaitAwaiter WaitWhile(std::function<bool()> condition);

}  // namespace engine
