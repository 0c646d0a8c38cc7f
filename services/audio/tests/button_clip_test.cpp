/*
 * Checks that ButtonPlayClip turns button presses into sounds of the AudioManager and lets go of
 * the button when it is destroyed. Each case builds a world with a manager, attaches the behaviour
 * to a button, presses it and looks at the manager's list of playing sounds.
 */
#include <gtest/gtest.h>

#include "services/audio/button_on_click.h"
#include "services/audio/testing.h"

namespace cloudhop {
namespace {

using testing::AudioWorld;
using testing::Tone;

TEST(ButtonPlayClipTest, EachClickPlaysItsClipAsASound) {
  for (bool ownButton : {true, false}) {
    SCOPED_TRACE(ownButton ? "the button on its own object" : "a button given by the scene");
    AudioWorld world;
    AudioManager* audio = world.AddAudioManager();
    engine::AudioClipPtr clip = Tone(1, "click");
    engine::GameObject* object = world.engine.CreateObject("Play");
    engine::Button* button = (ownButton ? object : world.engine.CreateObject("Other"))->AddComponent<engine::Button>();
    // Given null, the behaviour has to find the button on its own object, which already has one
    // here.
    object->AddComponent<ButtonPlayClip>(clip, ownButton ? nullptr : button);

    button->Press();
    // No frame runs between the presses, so the second sound must join the first instead of
    // replacing it.
    button->Press();
    ASSERT_EQ(audio->fxSources().size(), 2u);
    for (const auto& source : audio->fxSources()) {
      EXPECT_EQ(source->clip(), clip);
      EXPECT_TRUE(source->isPlaying());
    }
  }
}

TEST(ButtonPlayClipTest, LeavesTheButtonWhenDestroyedBeforeIt) {
  AudioWorld world;
  AudioManager* audio = world.AddAudioManager();
  engine::Button* button = world.engine.CreateObject("Button")->AddComponent<engine::Button>();
  // On an object of its own, so it can be destroyed while the button lives on.
  engine::GameObject* player = world.engine.CreateObject("Player");
  player->AddComponent<ButtonPlayClip>(Tone(1), button);
  ASSERT_EQ(button->onClick.size(), 1);

  world.engine.Destroy(player);
  world.Frames(1);
  EXPECT_EQ(button->onClick.size(), 0);
  button->Press();  // would reach the destroyed behaviour
  EXPECT_TRUE(audio->fxSources().empty());
}

}  // namespace
}  // namespace cloudhop
