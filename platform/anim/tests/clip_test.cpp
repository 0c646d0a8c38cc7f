/*
 * Evaluates keyframe tracks at chosen times, and checks how a clip sorts keys, derives its length,
 * maps running time to clip time and reports the events passed in a step. No engine is needed:
 * each test builds tracks or clips in place and reads the result. Events are delivered through a
 * callback whose return value says whether to go on, and Crossed turns those calls into a list of
 * messages that can be compared with the expected order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/anim/animation_clip.h"
#include "platform/core/log.h"

namespace engine {
namespace {

TEST(PropertyTrack, InterpolatesAtAndBetweenKeys) {
  // Keys 0 -> 10 -> 4 at t = 0, 1, 3.
  std::vector<std::pair<float, float>> keys{{0, 0}, {1, 10}, {3, 4}};
  struct Case {
    Interpolation interpolation;
    float time;
    float expected;
  };
  // Times before the first key give its value and times after the last key give the last one.
  // Linear at t = 2 is halfway through the span from 1 to 3, so 10 and 4 give 7. Constant holds
  // the earlier key until the next key's own time, so 2.9 still gives 10 and 3 gives 4.
  const Case cases[] = {
      {Interpolation::Linear, -1, 0},
      {Interpolation::Linear, 0, 0},
      {Interpolation::Linear, 0.5f, 5},
      {Interpolation::Linear, 1, 10},
      {Interpolation::Linear, 2, 7},
      {Interpolation::Linear, 3, 4},
      {Interpolation::Linear, 9, 4},
      {Interpolation::Constant, 0.99f, 0},
      {Interpolation::Constant, 1, 10},
      {Interpolation::Constant, 2.9f, 10},
      {Interpolation::Constant, 3, 4},
      // Smooth passes through every key exactly and eases out of the first
      // (flat start): at a quarter of the first span it is below the straight line.
      {Interpolation::Smooth, 0, 0},
      {Interpolation::Smooth, 1, 10},
      {Interpolation::Smooth, 3, 4},
  };
  for (const Case& c : cases) {
    PropertyTrack track = PropertyTrack::Rotation("", keys, c.interpolation);
    EXPECT_NEAR(track.Evaluate(c.time)[0], c.expected, 1e-5f)
        << "interpolation " << static_cast<int>(c.interpolation) << " at t=" << c.time;
  }
  PropertyTrack smooth = PropertyTrack::Rotation("", keys, Interpolation::Smooth);
  // The straight line would be at 2.5 here. The two bounds require easing without fixing the exact
  // curve.
  EXPECT_LT(smooth.Evaluate(0.25f)[0], 2.5f) << "a flat start eases in";
  EXPECT_GT(smooth.Evaluate(0.25f)[0], 0.0f);
}

TEST(PropertyTrack, VectorAndColourKeysInterpolatePerChannel) {
  // Time 1 is half of the span from 0 to 2, so each channel is half its end value.
  PropertyTrack move = PropertyTrack::Position("", {{0, {0, 0, 0}}, {2, {4, -2, 1}}});
  AnimValue mid = move.Evaluate(1);
  EXPECT_FLOAT_EQ(mid[0], 2);
  EXPECT_FLOAT_EQ(mid[1], -1);
  EXPECT_FLOAT_EQ(mid[2], 0.5f);
  PropertyTrack tint = PropertyTrack::Tint("", {{0, Color(1, 0, 0, 1)}, {1, Color(0, 0, 1, 0)}});
  AnimValue quarter = tint.Evaluate(0.25f);
  EXPECT_FLOAT_EQ(quarter[0], 0.75f);
  EXPECT_FLOAT_EQ(quarter[2], 0.25f);
  EXPECT_FLOAT_EQ(quarter[3], 0.75f);
}

TEST(AnimationClip, KeysAreSortedAndLengthFollowsLastKeyOrEvent) {
  AnimationClip clip("c");
  clip.AddTrack(PropertyTrack::Alpha("", {{0.8f, 0}, {0.2f, 1}}));
  EXPECT_FLOAT_EQ(clip.tracks()[0].keys.front().time, 0.2f) << "keys given out of order are sorted";
  EXPECT_FLOAT_EQ(clip.length(), 0.8f);
  clip.AddEvent(1.5f, "late");
  EXPECT_FLOAT_EQ(clip.length(), 1.5f) << "an event after the last key lengthens the clip";
  clip.SetLength(3);
  EXPECT_FLOAT_EQ(clip.length(), 3);

  // The capture has to exist before the empty track is added, or its warning would not be counted.
  LogCapture log;
  clip.AddTrack(PropertyTrack{});
  EXPECT_EQ(clip.tracks().size(), 1u) << "an empty track is dropped";
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

TEST(AnimationClip, ClipTimeWrapsLoopsAndHoldsTheEndOtherwise) {
  // With length 2, time 5 is two whole passes and 1 into the third. Normalized time keeps the
  // passes, 5 / 2 = 2.5. The zero-length clip asks to loop but is refused, and its normalized time
  // is a fixed 1 since there is no length to divide by.
  AnimationClip once("once", 2, false), looping("loop", 2, true), pose("pose", 0, true);
  EXPECT_FLOAT_EQ(once.ClipTime(5), 2);
  EXPECT_FLOAT_EQ(looping.ClipTime(5), 1);
  EXPECT_DOUBLE_EQ(looping.NormalizedTime(5), 2.5);
  EXPECT_FALSE(pose.loops()) << "a single pose never loops";
  EXPECT_DOUBLE_EQ(pose.NormalizedTime(0), 1.0) << "a single pose is finished at once";
}

std::vector<std::string> Crossed(const AnimationClip& clip, double from, double to, bool includeFrom) {
  std::vector<std::string> out;
  clip.ForEachEventCrossed(from, to, includeFrom, [&](const AnimationEvent& e) {
    out.push_back(e.message);
    return true;
  });
  return out;
}

TEST(AnimationClip, EventsCrossedOnceInOrderOverPassesAndLongSteps) {
  AnimationClip looping("loop", 1, true);
  looping.AddEvent(0, "start");
  looping.AddEvent(0.5f, "half");
  looping.AddEvent(1, "end");
  AnimationClip once("once", 1, false);
  once.AddEvent(0, "start");
  once.AddEvent(0.5f, "half");
  once.AddEvent(1, "end");
  using V = std::vector<std::string>;
  struct Case {
    const AnimationClip* clip;
    double from, to;
    bool includeFrom;
    V expected;
    const char* why;
  };
  // A step covers the times after `from` up to and including `to`; includeFrom adds `from` itself,
  // which only a first update needs. At a loop boundary "end" of one pass and "start" of the next
  // share one moment and come in that order: 0.9 to 1.6 meets both at 1.0, then "half" at 1.5.
  const Case cases[] = {
      {&once, 0, 0, true, {"start"}, "the first update sends the events at the start"},
      {&once, 0, 0.1, false, {}, "the start is not sent again"},
      {&once, 0.4, 0.5, false, {"half"}, "an event exactly at the end of a step is sent"},
      {&once, 0.5, 0.6, false, {}, "and not again at the start of the next"},
      {&once, 0.1, 7, false, {"half", "end"}, "one long step sends each passed event once"},
      {&once, 1, 9, false, {}, "a finished clip sends nothing more"},
      {&looping, 0.9, 1.6, false, {"end", "start", "half"}, "crossing a loop boundary"},
      {&looping,
       0.2,
       3.2,
       false,
       {"half", "end", "start", "half", "end", "start", "half", "end", "start"},
       "three passes in one step, in time order"},
  };
  for (const Case& c : cases) EXPECT_EQ(Crossed(*c.clip, c.from, c.to, c.includeFrom), c.expected) << c.why;
}

TEST(AnimationClip, EventsStopWhenTheReceiverSaysSo) {
  AnimationClip clip("c", 1);
  clip.AddEvent(0.1f, "a");
  clip.AddEvent(0.2f, "b");
  int sent = 0;
  // The first call raises sent to 1, and 1 < 1 is false, so "b" is never delivered although the
  // interval covers it.
  clip.ForEachEventCrossed(0, 1, true, [&](const AnimationEvent&) { return ++sent < 1; });
  EXPECT_EQ(sent, 1);
}

}  // namespace
}  // namespace engine
