/*
 * Tests sequences, which place tweens, callbacks and pauses on one timeline and drive them as a
 * single tween. The fixture keeps its own clock next to the manager; Mark and Probe write into a
 * shared event list, so a test can compare what happened, in which order and at what time. The
 * derived fixture builds one timeline with all the layout calls, which is then played in small
 * steps and in one big step. The other tests cover loops, nesting, killing, dead targets and
 * easing of the whole timeline.
 */
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/tween/tween.h"

namespace engine {
namespace {

struct Event {
  double time;
  std::string what;
  // Times are compared exactly. That works because the compared runs use steps of 0.125 or 0.25 s,
  // which binary floating point adds without error.
  bool operator==(const Event&) const = default;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to print an event when a
// comparison fails.
void PrintTo(const Event& e, std::ostream* os) { *os << e.what << "@" << e.time; }

// Records what happens and when, on a clock advanced by Step.
class SequenceTest : public ::testing::Test {
 protected:
  void Step(float dt) {
    // The clock moves before the update, so an event carries the time at the end of the step it
    // ran in, not the moment inside it.
    now += dt;
    manager.Update(dt, dt);
  }
  // The end is a point on the fixture's clock, not a length: running to 1.0 and then to 3.0 plays
  // two more seconds. The small slack prevents an extra step when the sum lands just under the
  // end.
  void RunUntil(double end, float dt) {
    while (now < end - 1e-9) Step(dt);
  }
  // The text is copied into the closure, while the clock is read only when the callback runs.
  std::function<void()> Mark(std::string what) {
    return [this, what] { events.push_back({now, what}); };
  }
  // A linear tween of `v` to `end` that records its start and end.
  Tween Probe(const std::string& name, float& v, float end, float duration) {
    return manager.To([&v] { return v; }, [&v](float x) { v = x; }, end, duration)
        .SetEase(Ease::Linear)
        .OnStart(Mark(name + " start"))
        .OnComplete(Mark(name + " end"));
  }

  TweenManager manager;
  double now = 0;
  std::vector<Event> events;
  float a = 0, b = 0, c = 0, d = 0, e = 0, f = 0;
};

// Every layout call once; PrependInterval shifts it all by 0.5 s, and F joins E after it:
//   A [0.5, 1.5]  B [0.5, 1.0]  D [0.75, 1.0]  cb2 @1.75  E, F [1.75, 2.0]  cb1 @2.0  C [2.0, 2.5]
class SequenceTimeline : public SequenceTest {
 protected:
  Sequence Build() {
    // Before the shift, A and B start at 0, the interval moves the end to 1.5, cb1 sits there and
    // C runs from 1.5 to 2.0. Join uses the start of the element added last, here cb2 at 1.25, so
    // E starts there. PrependInterval moves that join point too, which is why F starts at 1.75 and
    // not at 1.25.
    Sequence s = manager.CreateSequence();
    s.Append(Probe("A", a, 10, 1))
        .Join(Probe("B", b, 10, 0.5f))
        .AppendInterval(0.5f)
        .AppendCallback(Mark("cb1"))
        .Append(Probe("C", c, 10, 0.5f))
        .Insert(0.25f, Probe("D", d, 10, 0.25f))
        .InsertCallback(1.25f, Mark("cb2"))
        .Join(Probe("E", e, 10, 0.25f))
        .PrependInterval(0.5f)
        .Join(Probe("F", f, 10, 0.25f));
    s.OnStart(Mark("seq start")).OnComplete(Mark("seq end"));
    return s;
  }
};

TEST_F(SequenceTimeline, EveryElementStartsAndEndsAtItsExactTime) {
  Sequence s = Build();
  EXPECT_FLOAT_EQ(s.Duration(), 2.5f);
  RunUntil(1.0, 0.125f);
  EXPECT_FLOAT_EQ(a, 5) << "A is halfway at 1.0 s";
  RunUntil(3.0, 0.125f);
  // The sequence starts on the first update, 0.125 s in, although its first child waits until 0.5
  // s. At 2.0 s the ends of E and F come before cb1, even though cb1 was added earlier than both.
  const std::vector<Event> expected = {
      {0.125, "seq start"}, {0.5, "A start"}, {0.5, "B start"},  {0.75, "D start"}, {1.0, "B end"}, {1.0, "D end"},
      {1.5, "A end"},       {1.75, "cb2"},    {1.75, "E start"}, {1.75, "F start"}, {2.0, "E end"}, {2.0, "F end"},
      {2.0, "cb1"},         {2.0, "C start"}, {2.5, "C end"},    {2.5, "seq end"},
  };
  EXPECT_EQ(events, expected);
  EXPECT_FALSE(s.IsActive());
  for (float v : {a, b, c, d, e, f}) EXPECT_EQ(v, 10);
}

TEST_F(SequenceTimeline, OneLongStepRunsEverythingInTimelineOrder) {
  // The returned handle is dropped on purpose; the manager keeps the sequence running without it.
  Build();
  Step(3);
  std::vector<std::string> order;
  // Only names are compared, because one step gives all events the same time of 3 s. The expected
  // order is the one the small steps produced.
  for (const Event& ev : events) order.push_back(ev.what);
  const std::vector<std::string> expected = {"seq start", "A start", "B start", "D start", "B end", "D end",
                                             "A end",     "cb2",     "E start", "F start", "E end", "F end",
                                             "cb1",       "C start", "C end",   "seq end"};
  EXPECT_EQ(order, expected);
}

TEST_F(SequenceTest, ChainedTweensOfOneValueCarryTheLeftover) {
  float v = 0;
  float secondStartedFrom = -1;
  int firstWrites = 0;
  // The three tweens share one variable, so each must read its start only when its turn comes.
  // Reading it on creation would make all of them start from 0.
  auto to = [&](float end) {
    return manager.To([&] { return v; }, [&](float x) { v = x; }, end, 1).SetEase(Ease::Linear);
  };
  Sequence s = manager.CreateSequence();
  // OnUpdate stands in for a count of writes here, as the setter itself is shared by all three
  // tweens.
  s.Append(to(10).OnUpdate([&] { ++firstWrites; }))
      .Append(to(20).OnStart([&] { secondStartedFrom = v; }))
      .Append(to(30));
  Step(0.75f);
  int writesBefore = firstWrites;
  Step(0.75f);
  EXPECT_EQ(firstWrites - writesBefore, 1) << "the step that finishes a child writes its end once";
  EXPECT_FLOAT_EQ(v, 15) << "0.5 s of the step that ended the first tween went to the second";
  EXPECT_EQ(secondStartedFrom, 10) << "the second starts from the exact end of the first";
  Step(1);
  EXPECT_FLOAT_EQ(v, 25);
  EXPECT_EQ(firstWrites - writesBefore, 1) << "a finished child is not written again";

  float w = 0;
  Sequence jump = manager.CreateSequence();
  // One update of 2.5 s has to finish two children and carry the last 0.5 s into the third, giving
  // 20 + 0.5 * 10 = 25.
  for (float end : {10.f, 20.f, 30.f})
    jump.Append(manager.To([&] { return w; }, [&](float x) { w = x; }, end, 1).SetEase(Ease::Linear));
  manager.Update(2.5f, 2.5f);
  EXPECT_FLOAT_EQ(w, 25) << "one step over two whole tweens";
}

struct SeqLoopCase {
  const char* name;
  int loops;
  LoopType type;
  double checkAt;
  float x, y;
  // How often the callbacks at 0 s and 1 s have run by checkAt.
  int atZero, atOne;
  bool active;
};

TEST_F(SequenceTest, LoopsRestartAndYoyoTheWholeTimeline) {
  // x: 0 -> 10 over [0, 1], y: 0 -> 4 over [1, 2]; callbacks at 0 s and 1 s.
  const SeqLoopCase cases[] = {
      {"restart x2, mid second loop", 2, LoopType::Restart, 2.5, 5, 0, 2, 1, true},
      {"restart x2, end", 2, LoopType::Restart, 4, 10, 4, 2, 2, false},
      {"yoyo x2, backwards", 2, LoopType::Yoyo, 2.5, 10, 2, 1, 1, true},
      {"yoyo x2, end", 2, LoopType::Yoyo, 4, 0, 0, 1, 1, false},
      {"yoyo x3, end", 3, LoopType::Yoyo, 6, 10, 4, 2, 2, false},
      {"endless restart", -1, LoopType::Restart, 40.5, 5, 0, 21, 20, true},
      {"endless yoyo", -1, LoopType::Yoyo, 41.5, 10, 2, 11, 11, true},
  };
  for (const SeqLoopCase& k : cases) {
    TweenManager m;
    float x = 0, y = 0;
    int atZero = 0, atOne = 0;
    Sequence s = m.CreateSequence();
    s.Append(m.To([&] { return x; }, [&](float v) { x = v; }, 10, 1).SetEase(Ease::Linear))
        .Append(m.To([&] { return y; }, [&](float v) { y = v; }, 4, 1).SetEase(Ease::Linear))
        .InsertCallback(0, [&] { ++atZero; })
        .InsertCallback(1, [&] { ++atOne; })
        .SetLoops(k.loops, k.type);
    for (double t = 0; t < k.checkAt - 1e-9; t += 0.25) m.Update(0.25f, 0.25f);
    EXPECT_NEAR(x, k.x, 1e-4f) << k.name;
    EXPECT_NEAR(y, k.y, 1e-4f) << k.name << (k.type == LoopType::Restart ? ": a restart rewinds later tweens" : "");
    EXPECT_EQ(atZero, k.atZero) << k.name;
    EXPECT_EQ(atOne, k.atOne) << k.name;
    EXPECT_EQ(s.IsActive(), k.active) << k.name;
  }
}

TEST_F(SequenceTest, ARestartShowsStartValuesDuringAChildsOwnDelay) {
  Sequence s = manager.CreateSequence();
  // The child's delay counts as part of the timeline, so one loop lasts 1.5 s. The two steps add
  // up to 1.75 s, which is 0.25 s into the second loop.
  s.Append(Probe("A", a, 10, 1).SetDelay(0.5f)).SetLoops(2);
  Step(1.25f);
  EXPECT_FLOAT_EQ(a, 7.5f);
  Step(0.5f);
  EXPECT_EQ(a, 0) << "0.25 s into the second loop A waits out its delay again, showing its start";
}

TEST_F(SequenceTest, KillStopsEverythingAndCompleteRunsTheRestInOrder) {
  for (bool complete : {false, true}) {
    events.clear();
    a = b = 0;
    Sequence s = manager.CreateSequence();
    Tween first = Probe("A", a, 10, 1);
    Tween second = Probe("B", b, 10, 1);
    s.Append(first).AppendCallback(Mark("cb")).Append(second).OnComplete(Mark("seq end"));
    Step(0.5f);
    s.Kill(complete);
    // Two more seconds would finish both children if the kill had left anything running, so the
    // checks below also prove that nothing plays on.
    Step(2);
    std::vector<std::string> order;
    for (const Event& ev : events) order.push_back(ev.what);
    if (complete) {
      EXPECT_EQ(order, (std::vector<std::string>{"A start", "A end", "cb", "B start", "B end", "seq end"}));
      EXPECT_EQ(a, 10);
      EXPECT_EQ(b, 10);
    } else {
      EXPECT_EQ(order, (std::vector<std::string>{"A start"}));
      EXPECT_FLOAT_EQ(a, 5);
      EXPECT_EQ(b, 0);
    }
    EXPECT_FALSE(s.IsActive());
    EXPECT_FALSE(first.IsActive()) << "nested tweens end with their sequence";
    EXPECT_FALSE(second.IsActive());
  }
}

TEST_F(SequenceTest, NestedTweensAreDrivenOnlyByTheirSequence) {
  // Created as a tween of its own first; appending it takes it out of the manager's top level, so
  // it is not advanced twice per update.
  Tween child = Probe("A", a, 10, 1);
  Sequence s = manager.CreateSequence();
  s.Append(child).SetDelay(0.5f);
  EXPECT_EQ(manager.ActiveCount(), 1) << "only the sequence runs at the top level";
  Step(0.5f);
  EXPECT_EQ(a, 0) << "the child waits for the sequence's delay";
  s.Pause();
  Step(0.5f);
  EXPECT_EQ(a, 0) << "a paused sequence holds its children";
  EXPECT_TRUE(child.IsActive());
  s.Play();
  Step(0.5f);
  EXPECT_FLOAT_EQ(a, 5);
}

TEST_F(SequenceTest, SequencesNestInsideSequences) {
  Sequence inner = manager.CreateSequence();
  // The inner timeline lasts 1 s and begins 1 s into the outer one, so one outer loop lasts 2 s.
  // At 3.25 s the second loop is 0.25 s into the inner interval, before A's turn.
  inner.AppendInterval(0.5f).AppendCallback(Mark("inner cb")).Append(Probe("A", a, 10, 0.5f));
  Sequence outer = manager.CreateSequence();
  outer.AppendInterval(1).Append(inner).AppendCallback(Mark("outer cb")).SetLoops(2);
  RunUntil(3.25, 0.25f);
  EXPECT_EQ(a, 0) << "the restart rewound the inner sequence's tween";
  RunUntil(4.5, 0.25f);
  // A's start value is read once: the second loop rewinds it instead of starting it again.
  const std::vector<Event> expected = {{1.5, "inner cb"}, {1.5, "A start"}, {2.0, "A end"},   {2.0, "outer cb"},
                                       {3.5, "inner cb"}, {4.0, "A end"},   {4.0, "outer cb"}};
  EXPECT_EQ(events, expected);
  EXPECT_FALSE(outer.IsActive());
  EXPECT_FALSE(inner.IsActive());
}

TEST_F(SequenceTest, ADeadTargetStopsItsChildOrTheWholeSequence) {
  auto target = std::make_unique<Lifetime>();
  float* pa = &a;
  Sequence s = manager.CreateSequence();
  // The token belongs to the Lifetime object, while pa points at a fixture member that stays
  // valid. A's stop therefore comes from the expired token alone.
  s.Append(manager.To([pa] { return *pa; }, [pa](float v) { *pa = v; }, 10, 1).SetTarget(pa, target->token()))
      .Join(Probe("B", b, 10, 2));
  Step(0.5f);
  // Remembered instead of written as a number, since this tween keeps the default ease.
  float aAt = a;
  target.reset();
  Step(2);
  EXPECT_EQ(a, aAt) << "the child on the dead target stopped";
  EXPECT_EQ(b, 10) << "its sibling played on";
  EXPECT_FALSE(s.IsActive());

  auto owner = std::make_unique<Lifetime>();
  int done = 0;
  Sequence owned = manager.CreateSequence();
  // Here the token guards the sequence itself, so its death stops the child C as well and
  // OnComplete does not run.
  owned.Append(Probe("C", c, 10, 1)).OnComplete([&] { ++done; }).SetTarget(owner.get(), owner->token());
  Step(0.5f);
  owner.reset();
  Step(1);
  EXPECT_FLOAT_EQ(c, 5);
  EXPECT_EQ(done, 0);
  EXPECT_FALSE(owned.IsActive());
}

TEST_F(SequenceTest, KillByTargetReachesTweensInsideSequences) {
  int key = 0;
  Sequence s = manager.CreateSequence();
  // The target is just an address used as a key; without a token it says nothing about lifetime.
  Tween keyed = Probe("A", a, 10, 1).SetTarget(&key);
  s.Append(keyed).Join(Probe("B", b, 10, 1));
  Step(0.5f);
  manager.KillByTarget(&key, true);
  EXPECT_EQ(a, 10) << "completed on the spot";
  EXPECT_FALSE(keyed.IsActive());
  Step(0.25f);
  EXPECT_EQ(a, 10);
  EXPECT_FLOAT_EQ(b, 7.5f);
  EXPECT_TRUE(s.IsActive());
}

TEST_F(SequenceTest, ACallbackMayKillItsOwnSequence) {
  Sequence s = manager.CreateSequence();
  // The lambda holds the handle by reference and kills the sequence while that sequence is running
  // its callbacks. The step of 1.5 s still has 0.5 s left at that point, which must not reach B.
  s.Append(Probe("A", a, 10, 1)).AppendCallback([&] { s.Kill(); }).Append(Probe("B", b, 10, 1));
  s.OnComplete(Mark("seq end"));
  Step(1.5f);
  Step(1);
  EXPECT_EQ(a, 10);
  EXPECT_EQ(b, 0) << "nothing after the callback ran";
  EXPECT_EQ(events.back().what, "A end");
  EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, EaseAppliesToTheWholeTimeline) {
  Sequence s = manager.CreateSequence();
  // InQuad maps half of the 2 s to 0.25, which is 0.5 s on the timeline: halfway through A and
  // before B.
  s.Append(Probe("A", a, 10, 1)).Append(Probe("B", b, 10, 1)).SetEase(Ease::InQuad);
  Step(1);
  EXPECT_FLOAT_EQ(a, 5) << "half the time is a quarter of the timeline";
  EXPECT_EQ(b, 0);
}

}  // namespace
}  // namespace engine
