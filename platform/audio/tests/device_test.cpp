/*
 * Checks who moves the mix forward: the game clock through Advance when the output is silent, or a
 * device thread when SDL runs one. The silent cases share one helper that plays a sound to its
 * end. The last test follows which mixer game code is handed as mixers come and go.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/audio/audio.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/tests/audio_test_util.h"
#include "platform/core/log.h"

namespace engine {
namespace {

using test::Constant;

// Without a device the game clock still ends sounds on the right frame.
void ExpectClockDrivenEnd(AudioMixer& mixer, AudioOutput& output) {
  AudioSource source = mixer.CreateSource();
  source.SetClip(Constant(0.5f, 0.5));
  source.Play();
  // Four steps reach 0.4 s of the 0.5 s clip; the fifth lands on its end, and the source must stop
  // in that same step.
  for (int frame = 0; frame < 4; ++frame) output.Advance(0.1);
  EXPECT_TRUE(source.playing());
  output.Advance(0.1);
  EXPECT_FALSE(source.playing());
}

TEST(AudioOutput, MutedRunsOnTheGameClockAndSaysSoWithoutWarning) {
  AudioMixer mixer;
  // Has to exist before the output, because the line counted below is logged while the output is
  // constructed.
  LogCapture log;
  AudioOutput output(mixer, {.mute = true});
  EXPECT_TRUE(output.silent());
  ASSERT_NE(output.virtual_device(), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);
  EXPECT_EQ(log.lines().size(), 1u);
  ExpectClockDrivenEnd(mixer, output);
}

TEST(AudioOutput, ADeviceThatFailsToOpenGivesOneWarningAndSilentPlay) {
  AudioMixer mixer;
  LogCapture log;
  AudioOutput output(mixer, {.device = {.driver = "no-such-driver"}});
  EXPECT_TRUE(output.silent());
  // One line in all, and it is the warning, so the fall back to silence is not announced a second
  // time.
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
  ExpectClockDrivenEnd(mixer, output);
}

TEST(SdlAudioDevice, TheDummyDriverPullsTheMixOnItsOwnThread) {
  AudioMixer mixer;
  std::string error;
  std::unique_ptr<SdlAudioDevice> device = SdlAudioDevice::Open(mixer, {.driver = "dummy"}, error);
  ASSERT_NE(device, nullptr) << error;
  EXPECT_EQ(device->driver(), "dummy");

  AudioSource source = mixer.CreateSource();
  source.SetClip(Constant(0.2f, 0.05));
  source.Play();
  // The mix advances on another thread, so the test polls; the deadline turns a hang into a
  // failure.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (source.playing() && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_FALSE(source.playing()) << "the device thread never mixed the sound to its end";
  device.reset();  // the mixer's destructor checks that no device is left
}

TEST(AudioFacade, GameCodeAlwaysFindsAMixer) {
  AudioMixer& stand_in = Audio::Current();
  AudioSource on_stand_in = stand_in.CreateSource();
  EXPECT_TRUE(on_stand_in.valid());
  on_stand_in.Destroy();
  {
    AudioMixer mixer;
    Audio::SetCurrent(&mixer);
    EXPECT_EQ(&Audio::Current(), &mixer);
    Audio::SetCurrent(nullptr);
    EXPECT_EQ(&Audio::Current(), &stand_in);
    Audio::SetCurrent(&mixer);
  }
  EXPECT_EQ(&Audio::Current(), &stand_in) << "a destroyed mixer is never handed out";
  EXPECT_TRUE(Audio::Current().CreateSource().valid());
}

}  // namespace
}  // namespace engine
