/*
 * Checks on which frame routines resume and when they end. Runner's coroutines append marks such
 * as "end@4", and the tests compare the whole list, so a step that comes too early, too late or
 * twice fails. SetUp takes one step of 0.1 s, so a routine started at the top of a test begins in
 * frame 1 at t=0.1, and Frames(n) then runs on to frame n+1.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.h"

namespace engine {
namespace {

// Records on which frame each step of its routines ran.
struct Runner : Behaviour {
  std::vector<std::string> marks;
  void Mark(const std::string& what) { marks.push_back(what + "@" + std::to_string(Time::frameCount())); }

  Routine Seconds(float s) {
    Mark("begin");
    co_await WaitSeconds(s);
    Mark("end");
  }
  Routine RealSeconds(float s) {
    co_await WaitRealSeconds(s);
    Mark("real");
  }
  Routine Frames() {
    co_await NextFrame();
    Mark("f1");
    co_await NextFrame();
    Mark("f2");
  }
  // The condition reads through the pointer each time it is checked, so the flag must live as long
  // as the routine waits.
  Routine UntilFlag(const bool* flag) {
    co_await WaitUntil([flag] { return *flag; });
    Mark("flag");
  }
  Routine Inner() {
    Mark("inner-begin");
    co_await NextFrame();
    Mark("inner-end");
  }
  Routine Outer() {
    Mark("outer-begin");
    co_await Inner();
    Mark("outer-after-inner");
    co_await Inner();
    Mark("outer-end");
  }
  Routine AwaitOther(RoutineHandle other) {
    co_await other;
    Mark("other-done");
  }
  Routine Forever() {
    for (;;) {
      co_await NextFrame();
      Mark("tick");
    }
  }
};

struct RoutineFixture : ::testing::Test {
  Engine e;
  Runner* r = nullptr;
  void SetUp() override {
    r = e.CreateObject("runner")->AddComponent<Runner>();
    e.Step(0.1f);  // frame 1
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) e.Step(0.1f);
  }
};

TEST_F(RoutineFixture, WaitSecondsResumesOnTheFirstFrameAtOrPastTheTime) {
  r->StartRoutine(r->Seconds(0.3f));  // started at t=0.1: ready at t=0.4, frame 4
  Frames(4);
  EXPECT_EQ(r->marks, (std::vector<std::string>{"begin@1", "end@4"})) << "the routine runs at once to its first wait";
}

TEST_F(RoutineFixture, ScaledAndRealWaitsFollowTheirClocks) {
  // A step of 0.1 now adds 0.05 to scaled time: the scaled wait of 0.2 takes four steps and ends
  // in frame 5, the real one two steps and ends in frame 3.
  e.time().timeScale = 0.5f;
  r->StartRoutine(r->Seconds(0.2f));
  r->StartRoutine(r->RealSeconds(0.2f));
  Frames(4);
  EXPECT_EQ(r->marks, (std::vector<std::string>{"begin@1", "real@3", "end@5"}));
}

TEST_F(RoutineFixture, NextFrameAndConditions) {
  bool flag = false;
  r->StartRoutine(r->Frames());
  r->StartRoutine(r->UntilFlag(&flag));
  Frames(3);
  // Set between frames 4 and 5, so frame 5 is the first whose check can see it.
  flag = true;
  Frames(1);
  EXPECT_EQ(r->marks, (std::vector<std::string>{"f1@2", "f2@3", "flag@5"}));
}

TEST_F(RoutineFixture, NestedRoutinesRunInlineAndInOrder) {
  // Awaiting Inner costs no frame of its own: it begins in the frame of the await, and Outer goes
  // on in the frame where it ends. That is why frame 2 holds the end of the first Inner and the
  // start of the second.
  r->StartRoutine(r->Outer());
  Frames(3);
  EXPECT_EQ(r->marks, (std::vector<std::string>{"outer-begin@1", "inner-begin@1", "inner-end@2", "outer-after-inner@2",
                                                "inner-begin@2", "inner-end@3", "outer-end@3"}));
}

TEST_F(RoutineFixture, AwaitingAStartedRoutineWaitsForItsEnd) {
  RoutineHandle slow = r->StartRoutine(r->Seconds(0.2f));
  r->StartRoutine(r->AwaitOther(slow));
  Frames(4);
  EXPECT_TRUE(slow.done());
  EXPECT_EQ(r->marks, (std::vector<std::string>{"begin@1", "end@3", "other-done@3"}))
      << "the waiter, started later, resumes in the same pass";
}

TEST_F(RoutineFixture, StoppedRoutinesNeverResume) {
  RoutineHandle h = r->StartRoutine(r->Forever());
  RoutineHandle waiter = r->StartRoutine(r->AwaitOther(h));
  Frames(2);
  // Frames 2 and 3 have ticked. The stop falls between frames, and the waiter resumes in frame 4.
  r->StopRoutine(h);
  Frames(2);
  EXPECT_TRUE(h.done());
  EXPECT_EQ(r->marks, (std::vector<std::string>{"tick@2", "tick@3", "other-done@4"}))
      << "a stopped routine counts as ended for those awaiting it";
  EXPECT_TRUE(waiter.done());
}

TEST_F(RoutineFixture, DeactivatingOrDestroyingTheOwnerStopsItsRoutines) {
  RoutineHandle h = r->StartRoutine(r->Forever());
  Frames(1);
  r->gameObject().SetActive(false);
  Frames(1);
  EXPECT_TRUE(h.done());
  r->gameObject().SetActive(true);
  Frames(1);
  EXPECT_EQ(r->marks, (std::vector<std::string>{"tick@2"})) << "reactivating does not revive it";

  // The object is active again, so a new routine can start on it; this one is ended by destroying
  // the owner instead.
  h = r->StartRoutine(r->Forever());
  e.Destroy(&r->gameObject());
  Frames(2);
  EXPECT_TRUE(h.done());
  EXPECT_EQ(e.runningRoutineCount(), 0);
}

TEST_F(RoutineFixture, EndOfFrameRunsAfterRender) {
  // Writes into the same list as the routine, so the order of rendering and resuming can be read
  // from it.
  struct Stamp : EngineSystem {
    std::vector<std::string>* marks;
    explicit Stamp(std::vector<std::string>* m) : marks(m) {}
    void OnRender() override { marks->push_back("render"); }
  };
  e.AddSystem<Stamp>(&r->marks);
  // C++ has no local functions, so a static member holds the coroutine. Its pointer parameter is
  // copied into the coroutine frame and stays valid across the waits.
  struct Local {
    static Routine AtEnd(Runner* runner) {
      co_await EndOfFrame();
      runner->Mark("end-of-frame");
      co_await EndOfFrame();
      runner->Mark("end-of-frame");
    }
  };
  // Frame 1 is already over, so the first end of frame it meets is that of frame 2.
  r->StartRoutine(Local::AtEnd(r));
  Frames(2);
  EXPECT_EQ(r->marks, (std::vector<std::string>{"render", "end-of-frame@2", "render", "end-of-frame@3"}));
}

TEST_F(RoutineFixture, DelayedCallsAndRepeats) {
  int once = 0, repeated = 0;
  // Counted from t=0.1, the call is due at 0.35 and runs in the frame at t=0.4.
  r->Invoke([&] { ++once; }, 0.25f);
  r->InvokeRepeating([&] { ++repeated; }, 0.1f, 0.2f);
  Frames(5);  // t = 0.2 .. 0.6
  EXPECT_EQ(once, 1);
  EXPECT_EQ(repeated, 3) << "at 0.2, 0.4 and 0.6";
  r->CancelInvokes();
  // Goes on to t=0.9, past 0.8 where the next repeat would have come.
  Frames(3);
  EXPECT_EQ(repeated, 3);
}

}  // namespace
}  // namespace engine
