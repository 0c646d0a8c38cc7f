/*
 * Checks the Animation component by playing short clips in a small engine and reading back the
 * object's transform, the component's state and the messages a listener heard. The fixture
 * supplies one object, a clip that grows it and a clip that resets it; the tests after it build
 * their own engines. Time moves either through engine steps, which run the whole frame, or through
 * Advance, which moves one component alone.
 */
#include "platform/anim/animation.h"

#include <gtest/gtest.h>

#include "platform/anim/tests/anim_test_util.h"
#include "platform/core/log.h"

namespace engine {
namespace {
using testing::Frames;
using testing::Listener;

// Members initialise in the order they are declared, so engine must stay above game and listener,
// which are made from it. The win clip doubles the scale over 0.5 s and sends its event at the
// very end; the reset clip has a single key.
class AnimationTest : public ::testing::Test {
 protected:
  AnimationTest() {
    win->AddTrack(PropertyTrack::Scale("", {{0, {1, 1, 1}}, {0.5f, {2, 2, 2}}}));
    win->AddEvent(0.5f, "winDone");
    reset->AddTrack(PropertyTrack::Scale("", {{0, {1, 1, 1}}}));
    listener->Listen("winDone");
  }
  Engine engine;
  GameObject* game = engine.CreateObject("Game");
  Listener* listener = game->AddComponent<Listener>();
  std::shared_ptr<AnimationClip> win = std::make_shared<AnimationClip>("PZ_WinAnimation", 0.5f);
  std::shared_ptr<AnimationClip> reset = std::make_shared<AnimationClip>("PZ_WinAnimationReset", 0.1f);
  LogCapture log;
};

TEST_F(AnimationTest, PlaysTheNamedClipToItsLastPoseAndStops) {
  auto* anim = game->AddComponent<Animation>(AnimationSettings{.clips = {reset, win}, .playAutomatically = false});
  // A frame passes before Play to show that nothing starts by itself.
  engine.Step(0.02f);
  EXPECT_FALSE(anim->isPlaying());
  EXPECT_TRUE(anim->Play("PZ_WinAnimation"));
  EXPECT_TRUE(anim->IsPlaying("PZ_WinAnimation"));
  // 5 frames of 0.05 s are 0.25 s, half of the clip: scale 1 + 0.5.
  Frames(engine, 5, 0.05f);
  EXPECT_NEAR(game->transform().localScale().x, 1.5f, 1e-4f) << "half way";
  // Runs to 0.75 s, well past the end, so a repeated event or a pose that springs back would show.
  Frames(engine, 10, 0.05f);
  EXPECT_FALSE(anim->isPlaying());
  EXPECT_FLOAT_EQ(game->transform().localScale().x, 2) << "holds the last pose";
  EXPECT_EQ(listener->Count("winDone"), 1);

  EXPECT_TRUE(anim->Play("PZ_WinAnimationReset"));
  // One frame is enough, because a single key holds its value over the whole clip.
  engine.Step(0.02f);
  EXPECT_FLOAT_EQ(game->transform().localScale().x, 1);
}

TEST_F(AnimationTest, PlayingTheSameClipAgainDoesNotRewindButStopThenPlayDoes) {
  auto* anim = game->AddComponent<Animation>(AnimationSettings{.clips = {win}, .playAutomatically = false});
  anim->Play("PZ_WinAnimation");
  anim->Advance(0.25f);
  // Were this to rewind, the time below would be 0 instead of 0.25.
  anim->Play("PZ_WinAnimation");
  EXPECT_NEAR(anim->time(), 0.25, 1e-6);
  anim->Stop();
  EXPECT_FALSE(anim->isPlaying());
  anim->Play("PZ_WinAnimation");
  EXPECT_EQ(anim->time(), 0);
}

TEST_F(AnimationTest, PlaysTheDefaultClipWhenTheObjectBecomesActive) {
  auto* anim =
      game->AddComponent<Animation>(AnimationSettings{.clips = {win, reset}, .defaultClip = "PZ_WinAnimationReset"});
  // Checked with no frame in between: adding the component to an active object already starts the
  // clip.
  EXPECT_TRUE(anim->IsPlaying("PZ_WinAnimationReset"));
  // 0.2 s, twice the clip's length, so it has ended before the object is switched off and on.
  Frames(engine, 10, 0.02f);
  EXPECT_FALSE(anim->isPlaying());
  game->SetActive(false);
  game->SetActive(true);
  EXPECT_TRUE(anim->IsPlaying("PZ_WinAnimationReset"));
}

TEST_F(AnimationTest, UnknownClipWarnsAndKeepsWhatPlays) {
  auto* anim = game->AddComponent<Animation>(AnimationSettings{.clips = {win}, .playAutomatically = false});
  anim->Play("PZ_WinAnimation");
  EXPECT_FALSE(anim->Play("PZ_Missing"));
  EXPECT_TRUE(anim->IsPlaying("PZ_WinAnimation"));
  EXPECT_TRUE(log.ContainsPart("no clip \"PZ_Missing\""));
  // With no clips at all, Play without a name has nothing to start and reports false.
  auto* empty = engine.CreateObject("empty")->AddComponent<Animation>();
  EXPECT_FALSE(empty->Play());
}

TEST_F(AnimationTest, LoopingClipSendsItsEventEveryPass) {
  auto bounce = std::make_shared<AnimationClip>("bounce", 0.2f, true);
  bounce->AddEvent(0.1f, "winDone");
  auto* anim = game->AddComponent<Animation>(AnimationSettings{.clips = {bounce}});
  Frames(engine, 3, 0.25f);  // 0.75 s, two or three passes per frame: marks at 0.1, 0.3, 0.5, 0.7
  EXPECT_EQ(listener->Count("winDone"), 4);
  EXPECT_TRUE(anim->isPlaying());
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// Two animations at 30 poses a second, started on different frames of a
// 60 Hz run, both change on every other frame and on the same frames, and on
// those frames they pose where an animation updated every frame would.
TEST(AnimationBeat, PosesOnASharedBeatAndKeepsItsTime) {
  Engine engine;
  auto clip = std::make_shared<AnimationClip>("Bob", 1.0f, true);
  // 60 units a second is 1 unit a frame, so a pose that is one frame off misses the 1e-3 tolerance
  // by far. The run stays under the clip's 1 s, so it never wraps.
  clip->AddTrack(PropertyTrack::Position("", {{0, {0, 0, 0}}, {1, {60, 0, 0}}}));
  GameObject* smooth = engine.CreateObject("smooth");
  smooth->AddComponent<Animation>(AnimationSettings{.clips = {clip}});
  GameObject* early = engine.CreateObject("early");
  early->AddComponent<Animation>(AnimationSettings{.clips = {clip}, .posesPerSecond = 30});
  // This single frame puts the two slower animations on different starting frames, which the
  // shared beat has to even out.
  engine.Step(1 / 60.0f);
  GameObject* late = engine.CreateObject("late");
  late->AddComponent<Animation>(AnimationSettings{.clips = {clip}, .posesPerSecond = 30});
  engine.Step(1 / 60.0f);
  int changes = 0;
  for (int frame = 0; frame < 40; ++frame) {
    const float before = early->transform().localPosition().x, lateBefore = late->transform().localPosition().x;
    engine.Step(1 / 60.0f);
    const bool moved = early->transform().localPosition().x != before;
    // Only the moment of change is compared for late; its clip began a frame after the others, so
    // its position differs.
    EXPECT_EQ(late->transform().localPosition().x != lateBefore, moved) << "frame " << frame;
    if (!moved) continue;
    ++changes;
    EXPECT_NEAR(early->transform().localPosition().x, smooth->transform().localPosition().x, 1e-3f)
        << "frame " << frame;
  }
  // 40 frames at 60 Hz hold 20 poses at 30 a second.
  EXPECT_EQ(changes, 20);
}

// A fade overlay hides itself from its last event; shown again it must play again.
TEST(AnimationHideOnLastEvent, AClipThatHidesItsObjectHasEndedAndReplaysWhenShown) {
  Engine engine;
  GameObject* overlay = engine.CreateObject("Fade");
  auto fade = std::make_shared<AnimationClip>("Fade", 0.2f);
  fade->AddTrack(PropertyTrack::Scale("", {{0, {1, 1, 1}}, {0.2f, {2, 2, 2}}}));
  fade->AddEvent(0.2f, "Disable");
  int hidden = 0;
  auto* anim = overlay->AddComponent<Animation>(AnimationSettings{.clips = {fade}, .playAutomatically = true});
  // The handler switches off the object whose animation is sending the event, so the clip is
  // interrupted by its own last event.
  anim->OnMessage("Disable", [&] {
    ++hidden;
    overlay->SetActive(false);
  });
  for (int round = 1; round <= 2; ++round) {
    // Changes nothing in the first round, where the object is already active; in the second it has
    // to start the clip again.
    overlay->SetActive(true);
    // 0.4 s for a clip of 0.2 s: a second "Disable" in the same round would make hidden exceed
    // round.
    testing::Frames(engine, 8, 0.05f);
    EXPECT_EQ(hidden, round) << "round " << round;
    EXPECT_FALSE(anim->isPlaying()) << "round " << round;
  }
}

}  // namespace
}  // namespace engine
