#pragma once
// Timed sequences of the match-3 board, written as C++20 coroutines and run by
// a Timeline that the board steps. Waits are kept in exact board time: a
// sequence resumed at the moment its wait ran out starts its next wait from
// that moment, and everything it starts begins then too. So what happens does
// not depend on how long the frames are, only on when the caller looks.
//
//   Sequence Blink(Timeline& t) { for (;;) { Toggle(); co_await t.Wait(0.5f); } }
//   timeline.Start(Blink(timeline));   // runs at once up to its first wait
//   timeline.Advance(dt);              // resumes, in time order, all that fall due
//
// Sequences due at the same moment resume in the order they were started.
// Pitfall (as with engine routines): never make a sequence of a capturing
// lambda; use member functions taking their arguments by value.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <limits>
#include <utility>
#include <vector>

namespace cloudhop::match3 {

class Sequence {
 public:
  struct promise_type {
    double wakeAt = 0;
    uint64_t waitingFor = 0;  // id of the sequence this one waits for, 0: none
    Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : handle_(h) {}
  Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() {
    if (handle_) handle_.destroy();
  }
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  Handle handle_;
};

class Timeline {
 public:
  Timeline() = default;
  Timeline(const Timeline&) = delete;
  Timeline& operator=(const Timeline&) = delete;
  ~Timeline() { StopAll(); }

  // Board time in seconds: the moment being run while a sequence runs, else
  // the end of the last Advance.
  double now() const { return now_; }

  // Runs the sequence at once up to its first wait; the id stays valid.
  uint64_t Start(Sequence s);
  bool Running(uint64_t id) const;
  // Resumes everything due up to now() + dt, then sets now() there.
  void Advance(double dt);
  // Ends every sequence where it stands (their locals are destroyed).
  void StopAll();
  int running() const;

  struct WaitAwaiter {
    Timeline* timeline;
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept { h.promise().wakeAt = timeline->now_ + seconds; }
    void await_resume() const noexcept {}
  };
  struct JoinAwaiter {
    Timeline* timeline;
    uint64_t id;
    bool await_ready() const noexcept { return !timeline->Running(id); }
    void await_suspend(Sequence::Handle h) const noexcept {
      h.promise().waitingFor = id;
      h.promise().wakeAt = std::numeric_limits<double>::infinity();
    }
    void await_resume() const noexcept {}
  };
  // co_await timeline.Wait(s): resume s seconds of board time later.
  WaitAwaiter Wait(double seconds) { return {this, seconds}; }
  // co_await timeline.Join(timeline.Start(child)): resume when the child ends.
  JoinAwaiter Join(uint64_t id) { return {this, id}; }

 private:
  struct Entry {
    uint64_t id;
    Sequence::Handle handle;  // empty once ended
  };
  void Resume(size_t entry);
  void Finish(size_t entry);
  void Compact();

  std::vector<Entry> entries_;
  double now_ = 0;
  uint64_t nextId_ = 1;
  int depth_ = 0;  // > 0 while a sequence runs; ended entries are removed at 0
};

}  // namespace cloudhop::match3
