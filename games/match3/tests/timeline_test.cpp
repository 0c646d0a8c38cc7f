// Timed sequences keep exact board time whatever the frame length.
#include <gtest/gtest.h>

#include <vector>

#include "games/match3/match3_timeline.h"

namespace cloudhop::match3 {
namespace {

// Shared by pointer with the sequences: times collects what they record, alive counts the Alive
// guards that exist now.
struct Log {
  std::vector<double> times;
  int alive = 0;
};

struct Alive {
  Log* log;
  explicit Alive(Log* l) : log(l) { ++log->alive; }
  ~Alive() { --log->alive; }
};

Sequence Ticks(Timeline& t, Log* log, double wait, int count) {
  // The guard is a local of the coroutine, so alive falls back only when the sequence's frame is
  // destroyed, by finishing or by being stopped.
  Alive guard(log);
  for (int i = 0; i < count; ++i) {
    co_await t.Wait(wait);
    log->times.push_back(t.now());
  }
}

Sequence Parent(Timeline& t, Log* log) {
  co_await t.Join(t.Start(Ticks(t, log, 0.3, 1)));
  log->times.push_back(-t.now());  // marks the parent's own resumption
  co_await t.Wait(0.1);
  log->times.push_back(-t.now());
}

TEST(Match3Timeline, WaitsAndJoinsLandOnExactTimesForAnyFrameLength) {
  for (double dt : {1.0 / 60, 0.07, 0.5, 2.0}) {
    Timeline t;
    Log log;
    t.Start(Ticks(t, &log, 0.25, 3));
    t.Start(Parent(t, &log));
    // The cap keeps a sequence that never ends from hanging the test; at 1/60 it still covers over
    // 16 seconds.
    for (int i = 0; i < 1000 && t.running() > 0; ++i) t.Advance(dt);
    // Ticks gives 0.25, 0.5 and 0.75; the joined child gives 0.3, its parent resumes at that same
    // time and again 0.1 later. With dt 2.0 all six fall inside one Advance, so wake-ups must run
    // in order of due time.
    std::vector<double> expected = {0.25, 0.3, -0.3, -0.4, 0.5, 0.75};
    ASSERT_EQ(log.times.size(), expected.size()) << "frame " << dt;
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(log.times[i], expected[i], 1e-9) << "frame " << dt;
  }
}

TEST(Match3Timeline, StoppingEndsSequencesAndFreesTheirLocals) {
  Timeline t;
  Log log;
  const uint64_t id = t.Start(Ticks(t, &log, 1, 5));
  EXPECT_EQ(log.alive, 1);
  EXPECT_TRUE(t.Running(id));
  t.StopAll();
  EXPECT_EQ(log.alive, 0);
  EXPECT_FALSE(t.Running(id));
  // Long enough for all five one-second waits, so a sequence that survived StopAll would have
  // recorded times.
  t.Advance(10);
  EXPECT_TRUE(log.times.empty());
}

TEST(Match3Timeline, ASequenceWithoutWaitsEndsAtOnce) {
  Timeline t;
  Log log;
  // With a count of 0 the body never reaches a co_await, so it finishes inside Start and the
  // returned id is already not running.
  const uint64_t id = t.Start(Ticks(t, &log, 1, 0));
  EXPECT_FALSE(t.Running(id));
  EXPECT_EQ(log.alive, 0);
  EXPECT_EQ(t.running(), 0);
}

}  // namespace
}  // namespace cloudhop::match3
