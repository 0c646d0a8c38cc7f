// The real racing scene played through the input system only: the first
// visit's tutorial closed by its button, a finger held on the accelerator
// that wins the first track and goes on to the next, a finger let go that
// loses it, the brake's timing, and a storm of fingers and back presses that
// must leave the game playable.
#include <gtest/gtest.h>

#include <string>

#include "games/racing_cars/tests/rc_world.h"
#include "platform/input/testing.h"
#include "platform/prefs/prefs.h"

namespace cloudhop {
namespace {

using RcPlay = testing::RacingWorld;

TEST_F(RcPlay, HoldingTheButtonWinsTheFirstTrackAndGoesOn) {
  Open(false);
  ASSERT_NE(Object("Tutorial"), nullptr) << "the first visit shows how to play";
  EXPECT_FALSE(manager()->started) << "the race waits for the tutorial";
  Seconds(1);
  ASSERT_TRUE(TapObject("OkButton"));
  Frames(2);
  EXPECT_EQ(Object("Tutorial"), nullptr);
  ASSERT_TRUE(manager()->started);
  EXPECT_EQ(manager()->currentLevel, 0);

  Hold();
  EXPECT_TRUE(car()->isAccelerating);
  ASSERT_TRUE(
      Until([&] { return manager()->celebration->activeSelf() || manager()->celebrationSunracer->activeSelf(); }, 60));
  EXPECT_TRUE(manager()->celebration->activeSelf()) << "Tarn wins while the button is held";
  EXPECT_TRUE(manager()->chart->isTarnFirst);
  Release();
  ASSERT_TRUE(Until([&] { return !manager()->celebration->activeSelf(); }, 8));
  EXPECT_EQ(manager()->currentLevel, 1) << "on to the next track";
  EXPECT_EQ(engine::Prefs::GetInt(RC_StaticInfo::LevelKey(), -1), 1) << "kept for the next visit";

  // The next race runs at once: the held button drives again.
  const float start = car()->transform().position().x;
  Hold();
  Seconds(3);
  Release();
  EXPECT_GT(car()->transform().position().x, start + 3);
}

TEST_F(RcPlay, LettingGoOfTheButtonLosesAndTheTrackStays) {
  engine::Prefs::SetInt(RC_StaticInfo::LevelKey(), 0);
  Open();
  Hold();
  Seconds(1);
  Release();
  ASSERT_TRUE(
      Until([&] { return manager()->celebrationSunracer->activeSelf() || manager()->celebration->activeSelf(); }, 60));
  EXPECT_TRUE(manager()->celebrationSunracer->activeSelf()) << "the Sunracer wins";
  EXPECT_FALSE(manager()->chart->isTarnFirst);
  ASSERT_TRUE(Until([&] { return !manager()->celebrationSunracer->activeSelf(); }, 8));
  EXPECT_EQ(manager()->currentLevel, 0);
  EXPECT_EQ(engine::Prefs::GetInt(RC_StaticInfo::LevelKey(), -1), 0);
  EXPECT_NEAR(car()->transform().position().x, 0, 1) << "the same track again, from the start";
}

TEST_F(RcPlay, TheButtonRampsTheMotorAndLettingGoBrakesInAboutOnePointEightSeconds) {
  Open();
  Hold();
  Seconds(1);
  EXPECT_NEAR(car()->currentSpeed, -200, 10) << "200 a second while held";
  ASSERT_TRUE(Until([&] { return car()->currentSpeed <= -1000; }, 6));
  Release();
  const float from = car()->currentSpeed;
  float t = 0;
  while (car()->currentSpeed < 0 && t < 4) {
    Frames(1);
    t += frame;
  }
  EXPECT_NEAR(t, -from / 550, 0.05f);
  EXPECT_NEAR(t, 1.8f, 0.1f);
  EXPECT_EQ(car()->currentSpeed, 0);
  EXPECT_EQ(car()->rearWheelJoint->motor().motorSpeed, 0) << "the motor is stopped too";
}

TEST_F(RcPlay, HelpPausesTheRaceUntilTheTutorialCloses) {
  Open();
  Hold();
  Seconds(2);
  Release();
  ASSERT_TRUE(TapObject("Help"));
  Frames(2);
  ASSERT_NE(Object("Tutorial"), nullptr);
  const float sunracerX = sunracer()->transform().position().x;
  Seconds(1);
  EXPECT_EQ(sunracer()->transform().position().x, sunracerX) << "the Sunracer waits too";
  Seconds(0.5f);
  ASSERT_TRUE(TapObject("OkButton"));
  Frames(2);
  EXPECT_EQ(Object("Tutorial"), nullptr);
  Seconds(1);
  EXPECT_GT(sunracer()->transform().position().x, sunracerX + 0.5f) << "the race goes on";
}

TEST_F(RcPlay, AStormOfFingersAndBackPressesLeavesItPlayable) {
  for (uint64_t stormSeed : {1u, 2u, 3u}) {
    seed = stormSeed;
    Open(stormSeed != 2);
    // Fingers held about ten frames: long enough for the cars to move. When
    // home was reached, the race is opened again and the storm goes on.
    FingerStorm({.seed = stormSeed, .frames = 60 * 60, .lift = 0.1f, .backOneIn = 300},
                [&](int) { ComeBack(kRacingCarsRow.scene); });
    ComeBack(kRacingCarsRow.scene);
    // Playable: the tutorial closes, and the held button drives the car.
    if (Object("Tutorial")) {
      ASSERT_TRUE(TapObject("OkButton")) << stormSeed;
    }
    Frames(2);
    ASSERT_NE(manager(), nullptr) << stormSeed;
    ASSERT_TRUE(Until([&] { return car() && !Object("Celebration") && !Object("CelebrationSunracer"); }, 10))
        << stormSeed;
    Hold();
    EXPECT_TRUE(car()->isAccelerating) << stormSeed;
    Release();
    EXPECT_FALSE(car()->isAccelerating) << stormSeed;
    engine::Prefs::DeleteAll();
    menuLoads = 0;
  }
}

}  // namespace
}  // namespace cloudhop
