/*
 * Pins down when the splash gives way to the main menu: it loads the menu in the background, holds
 * it back while the jingle's length runs, then lets it in. Frames are stepped one at a time, so
 * the switch can be checked to the frame for an empty, a shortened and the real jingle, and with
 * sound switched off. Further tests cover an unregistered target scene, the settings made at
 * start, and SplashManager, which switches without waiting for its clips.
 */
#include "app/splash.h"

#include <gtest/gtest.h>

#include "app/tests/app_test_util.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/render/camera.h"
#include "platform/services/device.h"
#include "platform/ui/ui.h"
#include "services/audio/audio_manager.h"

namespace cloudhop::testing {
namespace {

// Null when either the logo or its audio source is absent, so callers assert on the result before
// using it.
engine::AudioSourceComponent* Jingle(TestGame& game) {
  engine::GameObject* logo = game.engine().Find("Logo");
  return logo ? logo->GetComponent<engine::AudioSourceComponent>() : nullptr;
}

// Frames from the first one until the menu is the active scene.
int FramesToMenu(TestGame& game, int limit) {
  for (int frame = 1; frame <= limit; ++frame) {
    game.Step();
    // Checked after the step, so the result counts the frame in which the switch happened.
    if (game.sceneName() == kMainMenuScene) return frame;
  }
  // No frame count can be -1, so a menu that never comes fails the callers' checks: in the jingle
  // test it gives switchFrame 0 and a negative played time, which is below the length.
  return -1;
}

TEST(Splash, WithAZeroLengthJingleSwitchesAsSoonAsTheMenuHasLoaded) {
  TestGame game(Quick());
  game.Start();
  // Frame 1 starts the load, frame 2 ends the (empty) wait and finds the load
  // not yet ready, frame 3 lets it in.
  EXPECT_EQ(FramesToMenu(game, 30), 3);
}

TEST(Splash, WithTheStudioJingleStaysForItsLengthThenOneMoreFrame) {
  TestGame game({.renderer = false});
  game.Start();
  game.Step();
  engine::AudioSourceComponent* jingle = Jingle(game);
  ASSERT_NE(jingle, nullptr);
  ASSERT_NE(jingle->clip(), nullptr);
  const double length = jingle->clip()->length();
  // Makes sure the timing below is measured against a real clip; with an empty one the lower bound
  // would hold trivially.
  ASSERT_GT(length, 1.5) << "the real jingle from the generated assets";
  EXPECT_TRUE(jingle->isPlaying()) << "the logo animation starts the jingle on its first frame";

  // The jingle plays from the first frame; audio advances at the start of each later one.
  const int switchFrame = 1 + FramesToMenu(game, 600);
  const double played = (switchFrame - 1) * kFrame;
  // The small tolerance absorbs rounding in the frame arithmetic.
  EXPECT_GE(played, length - 1e-4) << "the menu never cuts the jingle short";
  // Two frames of slack: the length may end partway through a frame, and the switch comes a frame
  // after the wait is over.
  EXPECT_LE(played, length + 2 * kFrame);
}

TEST(Splash, HoldsTheLoadedMenuBackUntilTheWaitIsOver) {
  TestGame game({.renderer = false, .content = {.jingleSeconds = 1.0}});
  game.Start();
  // Half of the one-second jingle, so the load has had time to finish while the wait is still
  // running.
  game.StepSeconds(0.5f);
  auto* splash = game.engine().FindObjectOfType<Splash_Pimola>();
  ASSERT_NE(splash, nullptr);
  ASSERT_NE(splash->loading(), nullptr);
  EXPECT_FLOAT_EQ(splash->loading()->progress(), 0.9f) << "loaded, activation held back";
  EXPECT_FALSE(splash->loading()->allowSceneActivation);
  EXPECT_EQ(game.sceneName(), kSplashScene);
  // Covers the half second left, plus a few frames for the switch.
  EXPECT_TRUE(game.StepUntilScene(kMainMenuScene, 0.6f));
}

TEST(Splash, FollowsTheSoundSwitchButKeepsItsTiming) {
  TestGame game({.renderer = false, .content = {.jingleSeconds = 1.0}});
  // Stored before Start so that the splash finds sound switched off from its first frame.
  engine::Prefs::SetInt(AudioManager::PP_audioOnOff_, 0);
  game.Start();
  game.Step();
  engine::AudioSourceComponent* jingle = Jingle(game);
  ASSERT_NE(jingle, nullptr);
  EXPECT_FALSE(jingle->isPlaying()) << "sound is off";
  // Together the two limits bracket the one-second length: still on the splash just before it, in
  // the menu shortly after. A muted splash that skipped its wait would fail here.
  EXPECT_FALSE(game.StepUntilScene(kMainMenuScene, 0.95f));
  EXPECT_TRUE(game.StepUntilScene(kMainMenuScene, 0.1f));
}

TEST(Splash, GoesToTheMenuWhenItsSceneIsNotRegistered) {
  TestGame game(Quick());
  // The builder keeps a reference to game and runs when the scene loads, so game has to outlive
  // it. The component is added without settings, which leaves its target at a scene name nobody
  // registered.
  RegisterShellScene(game.engine(), "Lost", {}, [&game](engine::Scene&) {
    game.engine().CreateObject("Splash")->AddComponent<Splash_Pimola>();  // "NOMBRE_ESCENA"
  });
  game.Start("Lost");
  EXPECT_TRUE(game.StepUntilScene(kMainMenuScene, 0.2f));
  EXPECT_TRUE(game.log().Contains("splash: scene \"NOMBRE_ESCENA\" is not registered; going to the main menu"));
}

TEST(Splash, SetsUpTheRunBeforeItsFirstFrame) {
  TestGame game({.content = {.jingleSeconds = 0.5}});  // with a screen
  // A value the splash has to overwrite, so the comparison with the screen's refresh rate below
  // can't pass by leaving the setting alone.
  game.engine().targetFrameRate = 1;
  game.Start();
  game.Step();
  const int refresh = game.host().renderer()->refreshRate();
  EXPECT_EQ(game.engine().targetFrameRate, refresh);
  EXPECT_FALSE(engine::Input::multiTouchEnabled()) << "one finger at a time";

  auto* canvas = game.engine().Find("SplashCanvas")->GetComponent<engine::Canvas>();
  EXPECT_EQ(canvas->worldCamera.get(), engine::Camera::main()) << "the canvas took the main camera";
  auto* version = game.engine().Find("Version")->GetComponent<engine::Text>();
  EXPECT_EQ(version->text, "Version " + engine::Device::AppVersion());
  EXPECT_NE(game.engine().Find("Logo")->GetComponent<LogoEffect>(), nullptr);

  ASSERT_TRUE(game.StepUntilScene(kMainMenuScene, 1));
  game.Step();
  // Looked up afresh, since this is the menu's own label, which shows the number without the word
  // "Version".
  EXPECT_EQ(game.engine().Find("Version")->GetComponent<engine::Text>()->text, engine::Device::AppVersion());
}

TEST(SplashManager, PlaysItsTwoClipsAndSwitchesOnceLoadedWithoutWaiting) {
  TestGame game(Quick());
  RegisterShellScene(game.engine(), "OtherSplash", {}, [&game](engine::Scene&) {
    auto tone = [](const char* name) {
      return std::make_shared<const engine::AudioClip>(name, std::vector<float>(48000, 0.2f), 1);
    };
    game.engine().CreateObject("Splash")->AddComponent<SplashManager>(
        SplashManagerSettings{.scename = "Piano", .sonido = tone("sonido"), .musica = tone("musica")});
  });
  game.Start("OtherSplash");
  game.Step();
  auto* splash = game.engine().FindObjectOfType<SplashManager>();
  ASSERT_NE(splash, nullptr);
  splash->PlayMusicota();
  EXPECT_TRUE(game.log().Contains("AA"));
  std::vector<std::string> playing;
  for (const auto& source : AudioManager::Instance()->fxSources()) playing.push_back(source->clip()->name());
  // Exactly these two in this order, so a clip that is missing or started twice fails.
  EXPECT_EQ(playing, (std::vector<std::string>{"sonido", "musica"}));

  // Nothing waits for the clips here: the first step still shows the old scene and the second is
  // already in Piano.
  splash->LoadScene();
  game.Step();
  EXPECT_EQ(game.sceneName(), "OtherSplash") << "loading";
  game.Step();
  EXPECT_EQ(game.sceneName(), "Piano") << "in as soon as it has loaded";
}

}  // namespace
}  // namespace cloudhop::testing
