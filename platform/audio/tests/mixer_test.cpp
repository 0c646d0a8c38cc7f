/*
 * Pins down the mixer's behaviour by comparing its output samples and source times with values
 * worked out by hand. Most tests create sources, set them up, call Advance to mix a stretch of
 * game time, and then read the interleaved stereo result. Because Advance does the mixing in the
 * calling thread, those results are exact and repeatable; the threaded test at the end can only
 * check bounds and a final state. Clips are made at the mix rate, so clip frames and output frames
 * correspond one to one.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include "platform/audio/audio_device.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/tests/audio_test_util.h"
#include "platform/core/log.h"

namespace engine {
namespace {

using test::Constant;

// A mixer driven by the game clock, as in a headless run.
class MixerTest : public ::testing::Test {
 protected:
  // The clip goes in before Play, since Play does nothing without one and a new clip stops the
  // source. The handle does not own the source: a caller may drop it and the sound plays on.
  AudioSource Start(AudioClipPtr clip, float volume = 1.0f, bool loop = false) {
    AudioSource source = mixer.CreateSource();
    source.SetClip(std::move(clip));
    source.SetVolume(volume);
    source.SetLoop(loop);
    source.Play();
    return source;
  }
  // Holds the latest Advance only, so fetch it again after each one. The left sample of frame f is
  // at 2 * f, the right one at 2 * f + 1.
  std::span<const float> Out() const { return device.last_output(); }

  AudioMixer mixer;
  // Declared after the mixer it is built on, so it is also destroyed first.
  VirtualAudioDevice device{mixer};
};

TEST(MixerClock, ASoundEndsOnTheFrameItRunsOut) {
  struct Case {
    double clip_seconds;
    double frame_seconds;
    int frames_still_playing;
  };
  // The third case ends inside a frame: two steps mix 9600 of the clip's 12000 frames, so the last
  // step holds 2400 sounding frames and then 2400 silent ones. The others end exactly on a step,
  // such as 0.5 s after five steps of 0.1 s, and must stop there and not one step later.
  const Case cases[] = {
      {0.5, 0.1, 4},
      {0.5, 1.0 / 60, 29},
      {0.25, 0.1, 2},
      {0.3, 1.0 / 30, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.clip_seconds << " s clip, " << c.frame_seconds << " s frames");
    AudioMixer mixer;
    VirtualAudioDevice device(mixer);
    AudioClipPtr clip = Constant(0.5f, c.clip_seconds);
    AudioSource source = mixer.CreateSource();
    source.SetClip(clip);
    source.Play();
    for (int frame = 1; frame <= c.frames_still_playing; ++frame) {
      device.Advance(c.frame_seconds);
      EXPECT_TRUE(source.playing()) << "after frame " << frame;
      EXPECT_NEAR(source.time(), frame * c.frame_seconds, 1.0 / kMixRate);
    }
    // Read before the last Advance, which would move the count past the frames needed to find the
    // clip's end.
    const int64_t before_last = device.frames_mixed();
    device.Advance(c.frame_seconds);
    EXPECT_FALSE(source.playing());
    EXPECT_EQ(source.time(), 0.0);

    // Inside the last frame the sound stops on the exact sample.
    std::span<const float> out = device.last_output();
    const int64_t sounding = clip->frames() - before_last;
    ASSERT_GE(sounding, 0);
    for (size_t i = 0; i < out.size(); i += 2) {
      const float expected = static_cast<int64_t>(i / 2) < sounding ? 0.5f : 0.0f;
      ASSERT_EQ(out[i], expected) << "frame " << i / 2 << " of the last mix";
    }
  }
}

TEST_F(MixerTest, LoopedSourceKeepsPlayingWithoutGapsUntilLoopIsCleared) {
  AudioSource source = Start(Constant(0.5f, 0.3), 1.0f, true);
  // Ten steps make 1.0 s, which is three passes of the 0.3 s clip plus 0.1 s, hence the time
  // expected after the loop.
  for (int frame = 1; frame <= 10; ++frame) {
    device.Advance(0.1);
    ASSERT_TRUE(source.playing()) << "after frame " << frame;
    for (float s : Out()) ASSERT_EQ(s, 0.5f) << "a gap at the loop point, frame " << frame;
  }
  EXPECT_NEAR(source.time(), 0.1, 1.0 / kMixRate);

  // Without the loop it plays the current pass to its end: 0.2 s more.
  source.SetLoop(false);
  device.Advance(0.1);
  EXPECT_TRUE(source.playing());
  device.Advance(0.1);
  EXPECT_FALSE(source.playing());
}

TEST_F(MixerTest, GlobalPauseSilencesEverySourceAndResumesWhereEachWas) {
  AudioSource short_sound = Start(Constant(0.1f, 0.5));
  AudioSource stereo = Start(Constant(0.2f, 1.0, 2));
  AudioSource looped = Start(Constant(0.3f, 0.2), 1.0f, true);
  AudioSource paused_alone = Start(Constant(0.05f, 1.0));
  device.Advance(0.1);
  paused_alone.Pause();

  mixer.SetPaused(true);
  // Play during the global pause is remembered: the source reports not playing now, yet starts
  // from 0 once the pause is lifted, with no second call.
  AudioSource started_in_pause = Start(Constant(0.1f, 0.5));
  for (const AudioSource* s : {&short_sound, &stereo, &looped, &started_in_pause}) {
    EXPECT_FALSE(s->playing()) << "a paused mixer reports nothing as playing";
  }
  // Longer than the 0.4 s short_sound has left, so a clock that ran on during the pause would have
  // ended it.
  device.Advance(0.5);
  EXPECT_EQ(test::Peak(Out()), 0.0f);
  EXPECT_NEAR(short_sound.time(), 0.1, 1.0 / kMixRate);
  EXPECT_EQ(started_in_pause.time(), 0.0);

  mixer.SetPaused(false);
  for (const AudioSource* s : {&short_sound, &stereo, &looped, &started_in_pause}) EXPECT_TRUE(s->playing());
  EXPECT_FALSE(paused_alone.playing()) << "a source paused on its own stays paused";
  device.Advance(0.1);
  EXPECT_NEAR(short_sound.time(), 0.2, 1.0 / kMixRate);
  EXPECT_NEAR(started_in_pause.time(), 0.1, 1.0 / kMixRate);
  // The sum is 0.7, below full scale, so the limiter does not alter it. The source paused on its
  // own would have added 0.05.
  EXPECT_FLOAT_EQ(Out()[0], 0.1f + 0.2f + 0.3f + 0.1f);
}

TEST(MixerLimiter, LoudSumsStayInsideFullScaleAndKeepTheirLevel) {
  struct Case {
    const char* label;
    int sources;
    float amplitude;
    double spread_hz;  // source k plays 110 Hz + k * spread_hz; 0 is a constant value
  };
  // Unlimited, the first sum would reach 36 and the third about 4. The tiny spread of the third is
  // not zero, so it still takes the tone branch, while its eight tones stay practically in phase.
  const Case cases[] = {
      {"forty_loud_constants", 40, 0.9f, 0},
      {"thirty_two_full_scale_tones", 32, 1.0f, 37.0},
      {"eight_tones_in_phase", 8, 0.5f, 1e-9},
      {"sixty_four_quiet_tones", 64, 0.1f, 13.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    AudioMixer mixer;
    VirtualAudioDevice device(mixer);
    std::vector<AudioSource> sources;
    for (int k = 0; k < c.sources; ++k) {
      AudioClipPtr clip =
          c.spread_hz == 0
              ? Constant(c.amplitude, 1.0)
              : AudioClip::FromSamples("tone", test::Tones(110.0 + k * c.spread_hz, c.amplitude, 1.0, kMixRate, 1), 1,
                                       kMixRate);
      sources.push_back(mixer.CreateSource());
      sources.back().SetClip(clip);
      sources.back().SetLoop(true);
      sources.back().Play();
    }
    float loudest = 0;
    for (int frame = 0; frame < 10; ++frame) {
      device.Advance(0.1);
      // Written as two comparisons that must hold, so a NaN fails as well.
      for (float s : device.last_output()) ASSERT_TRUE(s >= -1.0f && s <= 1.0f) << s;
      loudest = std::max(loudest, test::Peak(device.last_output()));
    }
    EXPECT_GT(loudest, 0.9f) << "limited, not muted";
  }
}

TEST_F(MixerTest, LimiterScalesALoudSumInsteadOfClippingIt) {
  const std::vector<float> tone = test::Tones(441.0, 0.5f, 1.0, kMixRate, 1);
  AudioClipPtr clip = AudioClip::FromSamples("tone", tone, 1, kMixRate);
  for (int k = 0; k < 8; ++k) Start(clip);
  device.Advance(0.1);
  // Taken between the two steps, this is the position in the tone where the second output begins.
  const size_t offset = static_cast<size_t>(device.frames_mixed());
  device.Advance(0.1);

  // The sum is 8 x tone; after scaling it must still be that shape.
  std::span<const float> out = Out();
  float gain = 0;
  for (size_t f = 0; f < out.size() / 2; ++f) {
    // Measured only near the peaks, where the divisor is large; close to a zero crossing the
    // quotient would mean nothing.
    if (std::fabs(tone[offset + f]) > 0.49f) gain = out[2 * f] / (8 * tone[offset + f]);
  }
  EXPECT_NEAR(gain, 1.0f / 4.0f, 0.01f);
  // Clipping would also give 0.25 at the peaks, since 1 / 4 is the same there, so the gain alone
  // proves little. The slopes tell them apart: where the tone is 0.25 the sum is 2, which scales
  // to 0.5 but would clip to 1.
  for (size_t f = 0; f < out.size() / 2; ++f) {
    ASSERT_NEAR(out[2 * f], gain * 8 * tone[offset + f], 0.01f) << "frame " << f;
  }
}

TEST_F(MixerTest, LimiterLeavesAQuietMixAloneAndRecoversAfterALoudOne) {
  // Must outlast the whole test: the final comparison covers 1.2 s to 1.3 s of this tone.
  const std::vector<float> tone = test::Tones(441.0, 0.5f, 2.0, kMixRate, 1);
  AudioSource quiet = Start(AudioClip::FromSamples("tone", tone, 1, kMixRate));
  device.Advance(0.1);
  // Exact equality: below full scale the limiter must not change a single bit.
  for (size_t f = 0; f < Out().size() / 2; ++f) ASSERT_EQ(Out()[2 * f], tone[f]) << "frame " << f;

  std::vector<AudioSource> loud;
  for (int k = 0; k < 10; ++k) loud.push_back(Start(Constant(0.9f, 0.2)));
  device.Advance(0.3);  // the loud ones end inside this frame
  device.Advance(0.8);
  const size_t offset = static_cast<size_t>(device.frames_mixed());
  device.Advance(0.1);
  // By now the loud clips have been over for more than 0.8 s. The tolerance leaves room for a
  // trace of the limiter's gain still on its way back to 1.
  for (size_t f = 0; f < Out().size() / 2; ++f) {
    ASSERT_NEAR(Out()[2 * f], tone[offset + f], 0.001f) << "back to full level, frame " << f;
  }
}

TEST_F(MixerTest, VolumeMasterVolumeAndChannelsShapeTheMix) {
  // Different sizes and signs, so swapped sides or a fold to mono would show.
  const float left = 0.25f, right = -0.5f;
  std::vector<float> pair(2 * 4800);
  for (size_t i = 0; i < pair.size(); i += 2) pair[i] = left, pair[i + 1] = right;
  AudioClipPtr stereo = AudioClip::FromSamples("pair", pair, 2, kMixRate);
  AudioClipPtr mono = Constant(0.8f, 0.1);
  struct Case {
    const char* label;
    AudioClipPtr clip;
    float volume;
    float master;
    float expect_left;
    float expect_right;
  };
  const Case cases[] = {
      {"mono_on_both_sides", mono, 1.0f, 1.0f, 0.8f, 0.8f},
      {"half_volume", mono, 0.5f, 1.0f, 0.4f, 0.4f},
      {"half_volume_half_master", mono, 0.5f, 0.5f, 0.2f, 0.2f},
      {"stereo_keeps_sides", stereo, 1.0f, 1.0f, left, right},
      {"volume_above_one_clamps", mono, 3.0f, 1.0f, 0.8f, 0.8f},
      {"negative_volume_clamps", mono, -1.0f, 1.0f, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A new mixer for each case, so no volume glide or limiter state carries over from the one
    // before.
    AudioMixer local;
    VirtualAudioDevice out(local);
    local.SetMasterVolume(c.master);
    AudioSource source = local.CreateSource();
    source.SetClip(c.clip);
    source.SetVolume(c.volume);
    source.Play();
    out.Advance(0.05);
    std::span<const float> o = out.last_output();
    // Looks at the first and last stereo frames. The first shows that a volume set before Play
    // applies at once, without a glide.
    for (size_t i : {size_t{0}, o.size() - 2}) {
      EXPECT_FLOAT_EQ(o[i], c.expect_left);
      EXPECT_FLOAT_EQ(o[i + 1], c.expect_right);
    }
  }
}

TEST_F(MixerTest, VolumeChangesWhilePlayingGlideInsteadOfJumping) {
  AudioSource source = Start(Constant(1.0f, 1.0));
  // The sound must already be running at full volume, or the change below would have nothing to
  // glide from.
  device.Advance(0.01);
  source.SetVolume(0.0f);
  device.Advance(0.01);
  std::span<const float> out = Out();
  EXPECT_GT(out[0], 0.9f) << "no click on the change";
  for (size_t i = 2; i < out.size(); i += 2) ASSERT_LE(out[i], out[i - 2]);
  // Frame 240 at 48000 frames a second is 5 ms; the factor 2 steps over both channels.
  EXPECT_EQ(out[2 * 240], 0.0f) << "silent within 5 ms";
  EXPECT_FLOAT_EQ(source.volume(), 0.0f);
}

TEST_F(MixerTest, PlayStopPauseAndSetTime) {
  AudioSource source = mixer.CreateSource();
  source.Play();
  EXPECT_FALSE(source.playing()) << "no clip, nothing to play";

  source.SetClip(Constant(0.5f, 0.5));
  source.Play();
  device.Advance(0.2);
  // Play restarts a source that is playing but resumes one that is paused, as the steps below
  // show.
  source.Play();
  EXPECT_EQ(source.time(), 0.0) << "playing again starts over";

  device.Advance(0.1);
  source.Pause();
  EXPECT_FALSE(source.playing());
  device.Advance(0.1);
  EXPECT_NEAR(source.time(), 0.1, 1.0 / kMixRate) << "a paused source holds its place";
  source.Play();
  device.Advance(0.1);
  EXPECT_NEAR(source.time(), 0.2, 1.0 / kMixRate) << "and resumes from it";

  source.Stop();
  EXPECT_FALSE(source.playing());
  EXPECT_EQ(source.time(), 0.0);

  // A time set on a stopped source is kept, and Play starts from there.
  source.SetTime(0.3);
  source.Play();
  device.Advance(0.1);
  EXPECT_TRUE(source.playing());
  device.Advance(0.1);
  EXPECT_FALSE(source.playing()) << "started 0.3 s in, a 0.5 s clip ends 0.2 s later";

  source.SetTime(-1.0);
  EXPECT_EQ(source.time(), 0.0);
  // Times past the end are held to the clip's length, here 0.5 s, and negative ones to 0.
  source.SetTime(10.0);
  EXPECT_DOUBLE_EQ(source.time(), 0.5);

  source.SetTime(0.1);
  source.Play();
  source.SetClip(Constant(0.5f, 0.5));
  EXPECT_FALSE(source.playing()) << "a new clip stops the source";
  EXPECT_EQ(source.time(), 0.0);
}

TEST_F(MixerTest, DestroyingAPlayingSourceSilencesItAndLeavesHandlesSafe) {
  AudioSource source = Start(Constant(0.5f, 1.0));
  const AudioSource copy = source;
  device.Advance(0.1);
  // Destroying through one handle ends the source for every copy; later calls through a copy do
  // nothing, and its getters return empty values.
  source.Destroy();
  EXPECT_FALSE(copy.valid());
  EXPECT_FALSE(copy.playing());
  EXPECT_EQ(copy.time(), 0.0);
  EXPECT_EQ(copy.clip(), nullptr);
  EXPECT_EQ(mixer.source_count(), 0);

  AudioSource stale = copy;
  stale.SetClip(Constant(0.5f, 1.0));
  stale.Play();
  stale.Destroy();
  device.Advance(0.1);
  EXPECT_EQ(test::Peak(Out()), 0.0f);
}

TEST(MixerSources, StaleHandlesNeverReachTheNextSourceInTheirSlot) {
  // Room for one source forces the next one into the slot just freed, which is what makes the old
  // handle dangerous.
  AudioMixer mixer({.max_sources = 1});
  VirtualAudioDevice device(mixer);
  AudioSource old = mixer.CreateSource();
  old.Destroy();
  AudioSource fresh = mixer.CreateSource();
  ASSERT_TRUE(fresh.valid());
  fresh.SetClip(Constant(0.5f, 1.0));
  fresh.Play();

  // Each call would leave a mark on the fresh source if it got through: stopped, silent, without a
  // clip or gone.
  old.Stop();
  old.SetVolume(0.0f);
  old.SetClip(nullptr);
  old.Destroy();
  EXPECT_NE(old, fresh);
  EXPECT_TRUE(fresh.playing());
  EXPECT_FLOAT_EQ(fresh.volume(), 1.0f);
  EXPECT_NE(fresh.clip(), nullptr);
}

TEST(MixerSources, AFullMixerGivesEmptyHandlesAndWarnsOncePerShortage) {
  AudioMixer mixer({.max_sources = 2});
  LogCapture log;
  AudioSource a = mixer.CreateSource();
  AudioSource b = mixer.CreateSource();
  EXPECT_FALSE(mixer.CreateSource().valid());
  EXPECT_FALSE(mixer.CreateSource().valid());
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);

  a.Destroy();
  // The returned handle is dropped but its source stays, so the mixer is full again and the next
  // request fails. Freeing a slot ended the first shortage, which is why a second warning is due.
  EXPECT_TRUE(mixer.CreateSource().valid());
  EXPECT_FALSE(mixer.CreateSource().valid());
  EXPECT_EQ(log.Count(LogLevel::Warning), 2);
  EXPECT_EQ(mixer.source_count(), 2);
}

TEST(MixerSources, HandlesOutliveTheirMixer) {
  AudioSource source;
  {
    AudioMixer mixer;
    source = mixer.CreateSource();
    source.SetClip(Constant(0.5f, 1.0));
    source.Play();
    ASSERT_TRUE(source.playing());
  }
  // The mixer is gone here, so the calls below must notice that through the handle without
  // touching the mixer.
  EXPECT_FALSE(source.valid());
  EXPECT_FALSE(source.playing());
  source.Play();
  source.SetTime(0.2);
  source.Destroy();
  EXPECT_EQ(source.time(), 0.0);
}

TEST(MixerThreads, ControlFromTheGameWhileTheDeviceMixes) {
  AudioMixer mixer;
  mixer.AttachDevice();
  std::atomic<bool> stop{false};
  std::thread device([&] {
    float out[256];
    while (!stop.load()) {
      // 128 stereo frames fill the 256 floats of the buffer.
      mixer.Mix(out, 128);
      std::this_thread::sleep_for(std::chrono::microseconds(50));  // a real device waits between pulls
    }
  });
  // 480 frames, under four pulls of 128, so sounds run out while the game thread is still creating
  // and destroying others.
  AudioClipPtr clip = Constant(0.1f, 0.01);
  std::vector<AudioSource> live;
  for (int round = 0; round < 500; ++round) {
    AudioSource source = mixer.CreateSource();
    source.SetClip(clip);
    source.SetLoop(round % 3 == 0);
    source.Play();
    live.push_back(source);
    for (const AudioSource& s : live) {
      const double t = s.time();
      // The time stays strictly below the length even as a sound finishes, because ending sets it
      // to 0 and looping wraps it.
      ASSERT_TRUE(t >= 0.0 && t < clip->length()) << t;
    }
    if (live.size() > 20) {
      live.front().Destroy();
      EXPECT_FALSE(live.front().valid());
      live.erase(live.begin());
    }
  }
  // The device thread moves sounds on to their end.
  AudioSource last = mixer.CreateSource();
  last.SetClip(clip);
  last.Play();
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (last.playing() && std::chrono::steady_clock::now() < give_up) std::this_thread::yield();
  EXPECT_FALSE(last.playing());
  // The thread must have finished its last Mix before the device is detached and the mixer
  // destroyed.
  stop = true;
  device.join();
  mixer.DetachDevice();
}

}  // namespace
}  // namespace engine
