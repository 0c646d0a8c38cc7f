/*
 * Tests single tweens and the manager that runs them. A tween reads its start through a getter,
 * writes through a setter, and is controlled by a light handle that may outlive both the tween and
 * the manager. The fixture routes getter and setter to one float and counts writes, starts and
 * completions, so most tests can tell what ran from those counters. The later tests concentrate on
 * what may happen in the middle of an update: targets dying, and callbacks that kill, complete,
 * create or replace.
 */
#include "platform/tween/tween.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/log.h"

namespace engine {
namespace {

class TweenTest : public ::testing::Test {
 protected:
  // Passes the same time as scaled and unscaled. Tests that need the two to differ call
  // manager.Update directly.
  void Step(float dt, int times = 1) {
    for (int i = 0; i < times; ++i) manager.Update(dt, dt);
  }
  TweenGetter<float> Get() {
    return [this] { return value; };
  }
  TweenSetter<float> Set() {
    return [this](float v) {
      // Each write is counted, even one that leaves the value unchanged, so a test can prove that
      // nothing was written.
      value = v;
      ++sets;
    };
  }
  // value -> end over `duration`, linear, counting callbacks.
  Tween Move(float end, float duration) {
    return manager.To(Get(), Set(), end, duration)
        .SetEase(Ease::Linear)
        .OnStart([this] { ++starts; })
        .OnComplete([this] { ++completes; });
  }

  TweenManager manager;
  float value = 0;
  int sets = 0, starts = 0, completes = 0;
};

TEST_F(TweenTest, DefaultEaseIsOutQuadAndTheEndIsExact) {
  Tween t = manager.To(Get(), Set(), 10, 1);
  EXPECT_EQ(sets, 0) << "nothing happens before the first update";
  // OutQuad at half time is 1 - 0.5^2 = 0.75, so the value is 7.5; a linear default would give 5.
  Step(0.5f);
  EXPECT_FLOAT_EQ(value, 7.5f) << "OutQuad at half time";
  EXPECT_TRUE(t.IsActive());
  Step(0.5f);
  EXPECT_EQ(value, 10.0f);
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(manager.ActiveCount(), 0) << "finished tweens leave the manager";
}

TEST_F(TweenTest, EndedTweensReleaseWhatTheyCaptured) {
  auto held = std::make_shared<int>(0);
  auto target = std::make_unique<Lifetime>();
  manager.To([held] { return 0.f; }, [held](float) {}, 1, 0.5f);
  // Five seconds long, so within this test only the dead target can end it.
  manager.To([held] { return 0.f; }, [held](float) {}, 1, 5).SetTarget(target.get(), target->token());
  Sequence s = manager.CreateSequence();
  s.Append(manager.To([held] { return 0.f; }, [held](float) {}, 1, 0.5f));
  // One reference is the local variable and three tweens add two each: 1 + 3 * 2 = 7.
  EXPECT_EQ(held.use_count(), 7) << "a getter and a setter per tween";
  target.reset();
  // One update ends all three in different ways: by time, by the dead target and through the
  // sequence. The handle s is still alive at this point and must not keep the captures.
  Step(0.5f);
  EXPECT_EQ(held.use_count(), 1) << "finished, orphaned and nested tweens are freed after the update";
}

TEST_F(TweenTest, StartValueIsReadWhenTheDelayEnds) {
  Tween t = Move(10, 1).SetDelay(0.5f);
  Step(0.25f);
  EXPECT_EQ(sets, 0) << "no writes during the delay";
  EXPECT_EQ(starts, 0);
  value = 4;  // someone else moves the value while the tween waits
  // The delay ends exactly here with no time left over, so the tween starts and its first write is
  // the start value it has just read, 4.
  Step(0.25f);
  EXPECT_EQ(starts, 1);
  EXPECT_FLOAT_EQ(value, 4);
  Step(0.5f);
  EXPECT_FLOAT_EQ(value, 7) << "halfway from 4, not from the value at creation";
}

TEST_F(TweenTest, EveryValueTypeMovesThroughItsSetter) {
  Vec2 v2{0, 0};
  Vec3 v3{0, 0, 0};
  Color color{0, 0, 0, 0};
  Color faded{0.2f, 0.4f, 0.6f, 1};
  manager.To([&] { return v2; }, [&](Vec2 v) { v2 = v; }, Vec2{2, -4}, 1).SetEase(Ease::Linear);
  manager.To([&] { return v3; }, [&](Vec3 v) { v3 = v; }, Vec3{2, 4, 6}, 1).SetEase(Ease::Linear);
  manager.To([&] { return color; }, [&](Color c) { color = c; }, Color{1, 0.5f, 0, 1}, 1).SetEase(Ease::Linear);
  manager.ToAlpha([&] { return faded; }, [&](Color c) { faded = c; }, 0, 1).SetEase(Ease::Linear);
  Step(0.5f);
  // Changed between two updates, so the alpha tween has to take the other channels from the
  // current colour on each write instead of from the colour at its start.
  faded.r = 0.9f;  // another tween or behaviour changes the colour meanwhile
  Step(0.25f);
  EXPECT_EQ(v2, (Vec2{1.5f, -3}));
  EXPECT_EQ(v3, (Vec3{1.5f, 3, 4.5f}));
  EXPECT_FLOAT_EQ(color.r, 0.75f);
  EXPECT_FLOAT_EQ(color.g, 0.375f);
  EXPECT_FLOAT_EQ(color.a, 0.75f);
  EXPECT_FLOAT_EQ(faded.a, 0.25f);
  EXPECT_FLOAT_EQ(faded.r, 0.9f) << "an alpha tween leaves the other channels alone";
  EXPECT_FLOAT_EQ(faded.b, 0.6f);
}

TEST_F(TweenTest, ColoursStayDrawableUnderOvershootingEases) {
  Color color{0.9f, 0.9f, 0.9f, 0.9f};
  // OutBack at half time is about 1.0877, which would give 0.9 + 0.1 * 1.0877 = 1.0088 without a
  // limit.
  manager.To([&] { return color; }, [&](Color c) { color = c; }, Color{1, 1, 1, 1}, 1).SetEase(Ease::OutBack);
  Step(0.5f);
  EXPECT_LE(color.r, 1.0f);
  EXPECT_LE(color.a, 1.0f);
}

TEST_F(TweenTest, RelativeAndFromResolveAgainstTheValueAtStart) {
  value = 2;
  // The value changes from 2 to 5 during the delay. Resolving the end on creation would give 2 + 3
  // = 5; resolving it at the start gives 8.
  Move(3, 1).SetRelative().SetDelay(0.5f);
  Step(0.25f);
  value = 5;
  Step(1.25f);
  EXPECT_FLOAT_EQ(value, 8) << "relative end = start + 3";

  value = 2;
  // From swaps the ends: the given 8 becomes the start and the current 2 the end, so a quarter of
  // the way is 8 - 0.25 * 6 = 6.5.
  Move(8, 1).From();
  Step(0.25f);
  EXPECT_FLOAT_EQ(value, 6.5f) << "from 8 towards the current 2";
  Step(0.75f);
  EXPECT_FLOAT_EQ(value, 2);
}

struct LoopCase {
  const char* name;
  int loops;
  LoopType type;
  float checkAt;
  float expected;
  bool activeAfter;
  // Completion is counted once for the whole tween and not per loop, so endless tweens stay at 0.
  int completes;
};

TEST_F(TweenTest, LoopsRestartYoyoFiniteAndEndless) {
  // At 101.25 s the endless yoyo has finished 101 passes. The next one runs backwards, and a
  // quarter of the way down from 10 is 7.5.
  const LoopCase cases[] = {
      {"restart x2, second loop", 2, LoopType::Restart, 1.25f, 2.5f, true, 0},
      {"restart x2, end", 2, LoopType::Restart, 2, 10, false, 1},
      {"yoyo x2, backwards loop", 2, LoopType::Yoyo, 1.25f, 7.5f, true, 0},
      {"yoyo x2 ends at the start", 2, LoopType::Yoyo, 2, 0, false, 1},
      {"yoyo x3 ends at the end", 3, LoopType::Yoyo, 3, 10, false, 1},
      {"endless restart", -1, LoopType::Restart, 100.25f, 2.5f, true, 0},
      {"endless yoyo", -1, LoopType::Yoyo, 101.25f, 7.5f, true, 0},
  };
  for (const LoopCase& c : cases) {
    TweenManager m;
    float v = 0;
    int done = 0;
    Tween t = m.To([&] { return v; }, [&](float x) { v = x; }, 10, 1)
                  .SetEase(Ease::Linear)
                  .SetLoops(c.loops, c.type)
                  .OnComplete([&] { ++done; });
    // Steps of 0.25 s add up exactly in a float, so the number of updates is exactly checkAt /
    // 0.25, for instance 401 for 100.25 s.
    for (float now = 0; now < c.checkAt; now += 0.25f) m.Update(0.25f, 0.25f);
    EXPECT_NEAR(v, c.expected, 1e-4f) << c.name;
    EXPECT_EQ(t.IsActive(), c.activeAfter) << c.name;
    EXPECT_EQ(done, c.completes) << c.name;
  }
}

TEST_F(TweenTest, LeftoverTimeCarriesIntoTheNextLoop) {
  // The delay is spent once, before the first loop, so the whole tween lasts 0.25 + 3 * 1 = 3.25
  // s.
  Tween t = Move(10, 1).SetLoops(3).SetDelay(0.25f);
  Step(0.75f);
  EXPECT_FLOAT_EQ(value, 5) << "the delay's leftover plays";
  Step(0.75f);
  EXPECT_FLOAT_EQ(value, 2.5f) << "0.25 s into the second loop";
  Step(1.5f);
  EXPECT_FLOAT_EQ(value, 7.5f) << "one step across a loop boundary keeps the remainder";
  EXPECT_EQ(completes, 0);
  Step(0.25f);
  EXPECT_EQ(completes, 1) << "completes on the step that reaches 3.25 s, not a frame late";
  EXPECT_EQ(value, 10.0f);
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, UnscaledTweensIgnoreTheTimeScaleAndPausedOnesWait) {
  float real = 0, paused = 0;
  // SetUpdate(true) makes this tween follow the second argument of Update, the unscaled time.
  manager.To([&] { return real; }, [&](float v) { real = v; }, 10, 1).SetEase(Ease::Linear).SetUpdate(true);
  Tween p = manager.To([&] { return paused; }, [&](float v) { paused = v; }, 10, 1).SetEase(Ease::Linear);
  Move(10, 1);
  p.Pause();
  manager.Update(0, 0.5f);  // the game is frozen (time scale 0)
  EXPECT_FLOAT_EQ(real, 5);
  EXPECT_EQ(value, 0) << "scaled tween holds while the time scale is 0";
  manager.Update(0.25f, 0.25f);
  EXPECT_EQ(paused, 0);
  EXPECT_TRUE(p.IsActive());
  EXPECT_FALSE(p.IsPlaying());
  p.Play();
  // The paused tween has now played 0.25 s and the scaled one 0.5 s. Time that passed during the
  // pause is not caught up.
  manager.Update(0.25f, 0.25f);
  EXPECT_FLOAT_EQ(paused, 2.5f);
  EXPECT_FLOAT_EQ(value, 5);
}

struct StopCase {
  const char* name;
  // A plain function pointer is enough because the lambdas in the table capture nothing.
  void (*stop)(Tween&);
  float expected;
  int completes;
};

TEST_F(TweenTest, KillLeavesTheValueAndCompleteJumpsToTheEnd) {
  const StopCase cases[] = {
      {"Kill()", [](Tween& t) { t.Kill(); }, 5, 0},
      {"Kill(true)", [](Tween& t) { t.Kill(true); }, 10, 1},
      {"Complete()", [](Tween& t) { t.Complete(); }, 10, 1},
  };
  for (const StopCase& c : cases) {
    value = 0;
    completes = 0;
    Tween t = Move(10, 1);
    Step(0.5f);
    c.stop(t);
    EXPECT_FLOAT_EQ(value, c.expected) << c.name;
    EXPECT_EQ(completes, c.completes) << c.name;
    EXPECT_FALSE(t.IsActive()) << c.name;
    int setsBefore = sets;
    c.stop(t);  // a second stop does nothing
    Step(0.5f);
    EXPECT_EQ(sets, setsBefore) << c.name << ": nothing runs after the stop";
    EXPECT_EQ(completes, c.completes) << c.name;
  }
}

TEST_F(TweenTest, CompleteBeforeStartReadsTheStartAndEndlessCompletesItsLoop) {
  // Completing inside the delay still has to run the start step first, so OnStart and OnComplete
  // both fire although no update has happened.
  Tween waiting = Move(10, 1).SetDelay(5);
  value = 3;
  waiting.Complete();
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(value, 10);

  value = 0;
  Tween endless = Move(10, 1).SetLoops(-1, LoopType::Yoyo);
  Step(1.5f);  // inside a backwards loop
  // An endless tween has no last loop, so Complete finishes the current one. The completion count
  // below is 2 because it still includes the first tween.
  endless.Complete();
  EXPECT_EQ(value, 0) << "a backwards yoyo loop ends at the start value";
  EXPECT_EQ(completes, 2);
  EXPECT_FALSE(endless.IsActive());
}

TEST_F(TweenTest, HandlesAreSafeAfterTheEndAndAfterTheManager) {
  Tween empty;
  EXPECT_FALSE(empty.IsActive());
  // A handle that refers to no tween accepts the whole chain of calls and ignores it, so callers
  // need no check of their own.
  empty.SetEase(Ease::InBack).OnComplete([this] { ++completes; }).Kill(true);
  EXPECT_EQ(completes, 0);

  Tween done = Move(10, 0.5f);
  Step(0.5f);
  ASSERT_FALSE(done.IsActive());
  // Settings made after the end must not revive the tween or attach the new callback, which would
  // add 100 to the count.
  done.SetDelay(1).SetLoops(3).OnComplete([this] { completes += 100; });
  done.Complete();
  Step(1);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(sets, 1);

  Tween orphan;
  {
    // The manager lives only inside this block, while the handle declared outside survives it and
    // has to notice that its manager is gone.
    auto scoped = std::make_unique<TweenManager>();
    TweenManager::SetCurrent(scoped.get());
    orphan = scoped->To(Get(), Set(), 5, 1);
    EXPECT_TRUE(orphan.IsActive());
  }
  EXPECT_EQ(TweenManager::Current(), nullptr) << "a destroyed manager is no longer current";
  EXPECT_FALSE(orphan.IsActive());
  orphan.Kill(true);
  EXPECT_EQ(sets, 1);
}

struct Target {
  // The tweens below take their token from this member, so it expires together with the object.
  Lifetime life;
  float x = 0;
};

TEST_F(TweenTest, TweensOnADestroyedTargetStopSafely) {
  // The setters write through raw pointers: any write after the target is gone is a
  // use-after-free the sanitizer reports.
  auto a = std::make_unique<Target>();
  auto b = std::make_unique<Target>();
  auto waiting = std::make_unique<Target>();
  Target* pa = a.get();
  Target* pb = b.get();
  Target* pw = waiting.get();
  int calls = 0;
  Tween ta = manager.To([pa] { return pa->x; }, [pa](float v) { pa->x = v; }, 10, 1)
                 .SetTarget(pa, pa->life.token())
                 .OnUpdate([&] { ++calls; })
                 .OnComplete([&] { ++calls; });
  Tween tw = manager.To([pw] { return pw->x; }, [pw](float v) { pw->x = v; }, 10, 1)
                 .SetDelay(0.5f)
                 .SetTarget(pw, pw->life.token())
                 .OnStart([&] { ++calls; });
  // A tween earlier in the frame destroys b before b's tween runs.
  Tween killer = Move(1, 1).OnUpdate([&] {
    if (value >= 0.5f) b.reset();
  });
  Tween tb = manager.To([pb] { return pb->x; }, [pb](float v) { pb->x = v; }, 10, 1).SetTarget(pb, pb->life.token());
  Step(0.25f);
  // Taken after a's tween has already called back once, so the later comparison shows that the
  // calls stop and not that they never began.
  int callsBefore = calls;
  a.reset();
  waiting.reset();
  Step(0.25f);
  // Long enough to pass the rest of the 0.5 s delay, when the waiting tween would read its start
  // through the freed object.
  Step(1);
  EXPECT_EQ(calls, callsBefore) << "no callbacks after the target died";
  EXPECT_FALSE(ta.IsActive());
  EXPECT_FALSE(tb.IsActive());
  EXPECT_FALSE(tw.IsActive());
  ta.Complete();  // completing a tween on a dead target does nothing either
  EXPECT_EQ(calls, callsBefore);
}

TEST_F(TweenTest, ASetterThatDestroysItsTargetEndsTheTweenThere) {
  // Fading out to nothing removes the object from inside the setter.
  auto target = std::make_unique<Target>();
  Target* p = target.get();
  int updates = 0, done = 0;
  manager
      .To([p] { return p->x; },
          [&target](float v) {
            // With the default ease the first step writes 0.75 and takes the other branch. Only
            // the final write of 1 frees the target, so the tween has to check the token again
            // after its setter returns and before it calls OnUpdate or OnComplete.
            if (v >= 1)
              target.reset();
            else
              target->x = v;
          },
          1, 0.5f)
      .SetTarget(p, p->life.token())
      .OnUpdate([&] { ++updates; })
      .OnComplete([&] { ++done; });
  Step(0.25f);
  EXPECT_EQ(updates, 1);
  Step(0.25f);
  EXPECT_EQ(target, nullptr);
  EXPECT_EQ(updates, 1) << "no update callback after the setter destroyed the target";
  EXPECT_EQ(done, 0);
}

TEST_F(TweenTest, KillByTargetStopsOnlyThatTargetsTweens) {
  int keyA = 0, keyB = 0;
  float a1 = 0, a2 = 0, b = 0;
  int bDone = 0;
  // Two tweens share the key, so a kill that stopped at the first match would leave t2 running.
  Tween t1 = manager.To([&] { return a1; }, [&](float v) { a1 = v; }, 10, 1).SetEase(Ease::Linear).SetTarget(&keyA);
  Tween t2 = manager.To([&] { return a2; }, [&](float v) { a2 = v; }, 10, 1).SetEase(Ease::Linear).SetTarget(&keyA);
  Tween tb = manager.To([&] { return b; }, [&](float v) { b = v; }, 10, 1)
                 .SetEase(Ease::Linear)
                 .SetTarget(&keyB)
                 .OnComplete([&] { ++bDone; });
  Step(0.5f);
  manager.KillByTarget(&keyA);
  Step(0.25f);
  EXPECT_FLOAT_EQ(a1, 5);
  EXPECT_FLOAT_EQ(a2, 5);
  EXPECT_FALSE(t1.IsActive());
  EXPECT_FALSE(t2.IsActive());
  EXPECT_FLOAT_EQ(b, 7.5f);
  // With completion requested, the value jumps to its end and OnComplete runs inside this call,
  // without another update.
  manager.KillByTarget(&keyB, true);
  EXPECT_EQ(b, 10);
  EXPECT_EQ(bDone, 1);
  EXPECT_FALSE(tb.IsActive());
}

TEST_F(TweenTest, CallbacksMayCreateTweensThatStartNextUpdate) {
  float other = 0;
  Tween created;
  Move(10, 0.5f).OnComplete([&] {
    ++completes;
    // The handle is assigned from inside the running update. The new tween must not receive the
    // rest of this step, or value would already have moved on from 10.
    created = manager.To([&] { return value; }, [&](float v) { value = v; }, 20, 1).SetEase(Ease::Linear);
    // Enough tweens to make the manager's storage grow in the middle of its update.
    for (int i = 0; i < 100; ++i) manager.To([&] { return other; }, [&](float v) { other = v; }, 1, 1);
  });
  Step(0.5f);
  EXPECT_EQ(completes, 1);
  EXPECT_TRUE(created.IsActive());
  EXPECT_EQ(value, 10) << "a tween made during an update waits for the next one";
  Step(0.5f);
  EXPECT_FLOAT_EQ(value, 15);
  // The 100 tweens and the created one are halfway through their second; the tween that made them
  // has left.
  EXPECT_EQ(manager.ActiveCount(), 101);
}

TEST_F(TweenTest, CallbacksMayKillOrCompleteAnyTweenIncludingTheirOwn) {
  float later = 0, self = 0, quitter = 0;
  int laterSets = 0, selfDone = 0, quitterDone = 0;
  Tween laterTween;
  Tween selfTween;
  Tween quitterTween;
  // Runs first in the frame and kills a tween that comes later in the same frame.
  Move(10, 1).OnUpdate([&] { laterTween.Kill(); });
  laterTween = manager.To([&] { return later; },
                          [&](float v) {
                            later = v;
                            ++laterSets;
                          },
                          10, 1);
  selfTween = manager.To([&] { return self; }, [&](float v) { self = v; }, 10, 1)
                  .OnUpdate([&] {
                    // Completing inside OnUpdate re-enters the tween while it is being updated.
                    // The update must then notice that it has ended, or OnComplete would run a
                    // second time.
                    if (self > 0) selfTween.Complete();
                  })
                  .OnComplete([&] { ++selfDone; });
  quitterTween = manager.To([&] { return quitter; }, [&](float v) { quitter = v; }, 10, 1)
                     .OnUpdate([&] { quitterTween.Kill(); })
                     .OnComplete([&] { ++quitterDone; });
  Step(0.25f);
  float quitterAt = quitter;
  Step(0.25f);
  EXPECT_EQ(laterSets, 0);
  EXPECT_EQ(self, 10);
  EXPECT_EQ(selfDone, 1) << "completing from its own update completes once";
  EXPECT_EQ(quitter, quitterAt);
  EXPECT_EQ(quitterDone, 0);
  EXPECT_FALSE(quitterTween.IsActive());
}

TEST_F(TweenTest, ACallbackMayReplaceItself) {
  std::array<int, 64> big{};  // too big for the small-function buffer: the closure lives on the heap
  big[0] = 7;
  int seen = 0, replacements = 0;
  Tween t = Move(10, 1);
  t.OnUpdate([&t, &seen, &replacements, big] {
    // Assigning the new callback would destroy the closure that is still executing if the tween
    // did not keep it alive until it returns. The next line reads the captured array to prove that
    // it still exists.
    t.OnUpdate([&replacements] { ++replacements; });
    seen += big[0];  // still runs inside the replaced closure
  });
  Step(0.25f);
  Step(0.25f);
  // The old closure runs in the first step only, adding 7 once; the second step runs its
  // replacement.
  EXPECT_EQ(seen, 7);
  EXPECT_EQ(replacements, 1);
}

TEST_F(TweenTest, CallbacksMayKillEverything) {
  float other = 0;
  // KillAll runs while the manager is still inside its update, before the second tween's first
  // write, so that loop has to cope with all its tweens ending under it.
  Tween first = Move(10, 0.25f).OnComplete([&] { manager.KillAll(); });
  Tween second = manager.To([&] { return other; }, [&](float v) { other = v; }, 10, 1);
  Step(0.25f);
  EXPECT_FALSE(second.IsActive());
  EXPECT_EQ(other, 0);
  EXPECT_EQ(manager.ActiveCount(), 0);
}

TEST_F(TweenTest, StaticFunctionsUseTheCurrentManager) {
  TweenManager::SetCurrent(&manager);
  Tween t = Tween::To(Get(), Set(), 10, 1).SetEase(Ease::Linear);
  // A sequence with nothing in it counts as active from its creation until an update reaches it.
  Sequence s = Sequence::Create();
  EXPECT_TRUE(s.IsActive());
  Step(0.5f);
  EXPECT_FLOAT_EQ(value, 5);

  // With no current manager the static To has nowhere to put the tween: it logs an error and
  // returns an inactive handle.
  TweenManager::SetCurrent(nullptr);
  LogCapture log;
  Log::SetEcho(false);
  Tween none = Tween::To(Get(), Set(), 99, 1);
  Log::SetEcho(true);
  EXPECT_FALSE(none.IsActive());
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  // Finishes the first tween, which belongs to the fixture's manager and does not need a current
  // one. A value of 10 and not 99 shows that the rejected tween never ran.
  Step(1);
  EXPECT_EQ(value, 10);
}

TEST_F(TweenTest, InvalidDurationsAreLoggedAndPlayedAsInstant) {
  LogCapture log;
  Log::SetEcho(false);
  Tween t = Move(10, -1);
  Log::SetEcho(true);
  EXPECT_TRUE(log.ContainsPart("invalid duration"));
  // A step of zero time is enough, since an instant tween has no time to wait for; it still
  // starts, writes its end and completes through the normal update.
  Step(0.0f);
  EXPECT_EQ(value, 10);
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(t.IsActive());
}

}  // namespace
}  // namespace engine
