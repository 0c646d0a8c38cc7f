/*
 * Runs a draggable toy through its life: hidden, popping in, resting, dragged, let go and found.
 * The fixture builds the toy in a UI world that shares the engine of an audio test world, so
 * touches and sounds go through the same frames. Tests that need a touchable toy call PopIn first,
 * since touches are refused until the pop-in has finished.
 */
#include "services/behaviours/movable_object.h"

#include <gtest/gtest.h>

#include "services/audio/testing.h"
#include "services/behaviours/tests/behaviours_test_util.h"

namespace cloudhop {
namespace {

using engine::TouchPhase;
using engine::Vec3;

// Member order matters: ui borrows the engine inside audio, so audio has to be constructed first
// and destroyed last.
class Movable : public ::testing::Test {
 protected:
  Movable() {
    audio.AddAudioManager();
    engine::GameObject* o = ui.Node("Toy");
    // Sets the area a finger can hit: at full scale it reaches 100 units from the centre on each
    // side, which the grab at (600, 1000) relies on.
    engine::AsRectTransform(&o->transform())->SetSizeDelta({200, 200});
    o->AddComponent<engine::Image>();
    toy = o->AddComponent<MovableObject>(
        MovableObjectSettings{.toca_clip = testing::Tone(0.2, "grab"), .suelta_clip = testing::Tone(0.2, "let go")});
  }
  void PopIn() {
    toy->ResetObject();
    ui.Step(31);
    // A failed ASSERT here leaves this helper but not the test that called it.
    ASSERT_TRUE(toy->isActive());
  }
  Vec3 Position() const { return toy->transform().localPosition(); }
  // Meant to be compared with an earlier count, as the tests do, and not read as an absolute
  // number.
  int SoundsPlaying() { return static_cast<int>(AudioManager::Instance()->fxSources().size()); }

  testing::AudioWorld audio;
  testing::UiWorld ui{audio.engine};
  MovableObject* toy = nullptr;
};

TEST_F(Movable, RestsAtTheScreenCentreAndPopsIn) {
  EXPECT_EQ(toy->restPosition(), Vec3(540, 960, 0)) << "the centre of the 1080 x 1920 screen, in canvas units";
  EXPECT_FLOAT_EQ(toy->transform().localScale().x, 0) << "hidden until reset";
  toy->ResetObject();
  ui.Step(15);
  EXPECT_FALSE(toy->isActive()) << "still popping in";
  ui.Step(16);
  EXPECT_TRUE(toy->isActive());
  EXPECT_EQ(Position(), toy->restPosition());
}

// The toy is displaced directly, without a drag. Its speed aims at a quarter of the remaining
// distance and gets half way there in the first frame: 0.25 x 300 = 75, half of which is 37.5.
TEST_F(Movable, LetGo300UnitsAwayItSpringsBackAndStopsNearTheRest) {
  PopIn();
  const Vec3 rest = toy->restPosition();
  toy->transform().SetLocalPosition(rest + Vec3(300, 0, 0));
  float previousDistance = 300, fastest = 0;
  int frames = 0;
  for (; frames < 120; ++frames) {
    const Vec3 before = Position();
    ui.Step();
    const float speed = Vec3::Distance(Position(), before);  // units moved this frame
    fastest = std::max(fastest, speed);
    if (frames == 0) {
      EXPECT_NEAR(speed, 37.5f, 0.01f) << "half way to 0.25 x 300 in one 60 Hz frame";
    }
    if (frames == 1) {
      EXPECT_GT(speed, 37.5f) << "the speed rises towards 75 units per frame";
    }
    const float distance = Vec3::Distance(Position(), rest);
    // The distance must shrink in the first eight frames only; later the spring may carry the toy
    // past its rest and back.
    if (frames < 8) {
      EXPECT_LT(distance, previousDistance) << "heading home, frame " << frames;
    }
    previousDistance = distance;
  }
  EXPECT_LT(fastest, 75) << "never faster than its aim";
  EXPECT_LE(Vec3::Distance(Position(), rest), 0.1f) << "stops within 0.1 units";
  const Vec3 settled = Position();
  ui.Step(30);
  EXPECT_EQ(Position(), settled) << "and stays there";
}

TEST_F(Movable, TakesTouchesOnlyAfterItsPopInAndUntilFound) {
  toy->ResetObject();
  ui.Step(20);
  // Rules out a miss: at over 0.9 of its size the toy lies under the finger, so the refusal below
  // comes from the unfinished pop-in.
  ASSERT_GT(toy->transform().localScale().x, 0.9f) << "big enough to be touched";
  ui.Touch({540, 960}, TouchPhase::Began);
  EXPECT_FALSE(toy->isDragging()) << "the pop-in is not finished";
  ui.Touch({540, 960}, TouchPhase::Ended);
  // Each Touch also steps a frame, so this brings the total to 20 + 2 + 10 = 32, past the 31 that
  // PopIn waits.
  ui.Step(10);
  ui.Touch({540, 960}, TouchPhase::Began);
  EXPECT_TRUE(toy->isDragging());
  // Called with the finger still down, so it has to end the running drag as well as refuse later
  // ones.
  toy->ObjectFound();
  EXPECT_FALSE(toy->isDragging());
  ui.Touch({540, 960}, TouchPhase::Ended);
  ui.Touch({540, 960}, TouchPhase::Began);
  EXPECT_FALSE(toy->isDragging()) << "found objects take no more touches";
}

TEST_F(Movable, FollowsTheFingerKeepingWhereItWasGrabbedAndPlaysItsSounds) {
  PopIn();
  const int before = SoundsPlaying();
  ui.Touch({600, 1000}, TouchPhase::Began);  // 60 right of and 40 above its centre
  EXPECT_EQ(SoundsPlaying(), before + 1) << "grab sound";
  ui.Touch({700, 500}, TouchPhase::Moved);
  // The finger's (700, 500) less the grab offset (60, 40). Checked before the release, which would
  // let the toy spring back.
  EXPECT_EQ(Position(), Vec3(640, 460, 0));
  ui.Touch({700, 500}, TouchPhase::Ended);
  EXPECT_FALSE(toy->isDragging());
  EXPECT_EQ(SoundsPlaying(), before + 2) << "release sound";
}

TEST_F(Movable, RestingPulseStaysInItsRange) {
  PopIn();
  // Start values outside the pulse's range, so the first sample replaces both.
  float low = 10, high = 0;
  for (int i = 0; i < 240; ++i) {
    ui.Step();
    if (i < 60) continue;  // the scale settles from 1 first
    low = std::min(low, toy->transform().localScale().x);
    high = std::max(high, toy->transform().localScale().x);
  }
  EXPECT_GE(low, 0.97f - 1e-4f);
  EXPECT_LE(high, 1.03f + 1e-4f);
  EXPECT_GT(high - low, 0.03f) << "it does pulse";
}

TEST(MovableRemap, MapsOneRangeOntoAnother) {
  EXPECT_FLOAT_EQ(MovableObject::Remap(5, 0, 10, 100, 200), 150);
  EXPECT_FLOAT_EQ(MovableObject::Remap(-1, 0, 1, 0, 10), -10) << "not clamped";
  EXPECT_FLOAT_EQ(MovableObject::Remap(2, 1, 3, 10, 0), 5) << "reversed target range";
}

}  // namespace
}  // namespace cloudhop
