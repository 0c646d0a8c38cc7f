/*
 * Checks the small services around the engine: notifications, random sources, log capture and
 * messages by name. Callbacks write into local counters or lists, which the tests compare after a
 * dispatch or send. The order in which callbacks are added matters, since some of them add or
 * remove others while a dispatch is running.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/notification.h"
#include "platform/core/random.h"

namespace engine {
namespace {

TEST(NotificationTest, RemovalDuringDispatchIsSafe) {
  Notification<int> n;
  std::vector<std::string> calls;
  // Filled in below, after the first callback is added; the lambda captures it by reference and so
  // reads the real id when the dispatch runs.
  Notification<int>::Id second = 0;
  n.Add([&](int) {
    calls.push_back("first");
    n.Remove(second);                               // a later one, not yet called
    n.Add([&](int) { calls.push_back("added"); });  // takes part from the next dispatch
  });
  second = n.Add([&](int) { calls.push_back("second"); });
  int owner = 0;
  n.Add(
      [&](int v) {
        calls.push_back("third " + std::to_string(v));
        n.RemoveOwner(&owner);
      },
      &owner);
  n.Dispatch(7);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "third 7"}));
  calls.clear();
  // "first" adds one more callback in this dispatch too, which again waits for the next one, so
  // "added" shows up once.
  n.Dispatch(8);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "added"})) << "the removed ones stay removed";
}

TEST(NotificationTest, SubscriptionRemovesItsCallbackWhenItGoes) {
  Notification<> n;
  int kept = 0, moved = 0, resetInside = 0;
  n.Add([&] { ++kept; });
  Subscription self;
  {
    // `outer` ends with this block and takes its callback along; `self` is declared outside
    // because its own callback uses it.
    Subscription outer;
    {
      Subscription inner = n.Subscribe([&] { ++moved; });
      outer = std::move(inner);  // the move carries the callback's place along
    }
    self = n.Subscribe([&] {
      ++resetInside;
      self.Reset();  // removed from inside its own dispatch
    });
    n.Dispatch();
    n.Dispatch();
    EXPECT_EQ(moved, 2) << "a moved-from subscription removes nothing";
    EXPECT_EQ(resetInside, 1) << "reset during the dispatch: not called again";
    EXPECT_FALSE(self.active());
  }
  n.Dispatch();
  EXPECT_EQ(moved, 2) << "gone with its subscription";
  EXPECT_EQ(kept, 3) << "a plain callback stays";
  EXPECT_EQ(n.size(), 1);
}

TEST(RandomTest, RangesKeepTheirBoundsAndSeedsRepeat) {
  // Both sources must make the same draws in the same order, so `b` also draws the float whose
  // value is not used.
  RandomSource a(42), b(42);
  std::set<int> seen;
  bool sawMinReal = false;
  for (int i = 0; i < 5000; ++i) {
    int v = a.Range(3, 7);
    ASSERT_EQ(v, b.Range(3, 7)) << "the same seed gives the same sequence";
    ASSERT_GE(v, 3);
    ASSERT_LT(v, 7) << "the upper bound of an integer range is excluded";
    seen.insert(v);
    float f = a.Range(-1.0f, 1.0f);
    b.Range(-1.0f, 1.0f);
    ASSERT_GE(f, -1.0f);
    ASSERT_LE(f, 1.0f);
    // The lowest 0.01 of a range 2 wide is 0.5% of it, about 25 hits in 5000 draws.
    sawMinReal |= f < -0.99f;
  }
  EXPECT_EQ(seen.size(), 4u);
  EXPECT_TRUE(sawMinReal);
  EXPECT_EQ(a.Range(5, 5), 5) << "an empty range gives its minimum";
}

TEST(RandomTest, EngineSourceIsSeedable) {
  Engine e;
  Random::InitState(7);
  int first = Random::Range(0, 1000000);
  Random::InitState(7);
  EXPECT_EQ(Random::Range(0, 1000000), first);
}

TEST(LogTest, CaptureSeesExactLinesAndLevels) {
  LogCapture capture;
  Log::SetEcho(false);
  Log::Info("Victoria");
  Log::Warning("missing picture");
  Log::SetEcho(true);
  EXPECT_TRUE(capture.Contains("Victoria"));
  // "Victor" is just the start of the logged line: Contains wants the whole line, ContainsPart a
  // piece of it.
  EXPECT_FALSE(capture.Contains("Victor"));
  EXPECT_TRUE(capture.ContainsPart("picture"));
  EXPECT_EQ(capture.Count(LogLevel::Warning), 1);
}

TEST(MessagesTest, NamedMessagesReachEveryHandler) {
  Engine e;
  struct Listener : Behaviour {
    int heard = 0;
    void Awake() override {
      OnMessage("PlaySoundFromAnimation", [this] { ++heard; });
    }
  };
  GameObject* o = e.CreateObject("logo");
  auto* a = o->AddComponent<Listener>();
  auto* b = o->AddComponent<Listener>();
  EXPECT_TRUE(o->SendMessage("PlaySoundFromAnimation"));
  EXPECT_FALSE(o->SendMessage("Nobody"));
  EXPECT_EQ(a->heard + b->heard, 2);
}

}  // namespace
}  // namespace engine
