/*
 * Checks sound components and the clip cache from the outside, without a sound card. Component
 * tests make one mixer current, move it on by hand through a virtual device, and compare the last
 * output and the reported state, so no result depends on real time. Clip tests point the resource
 * root at a temporary directory and write, replace or remove files there to see when a load reads
 * the disk.
 */
#include "platform/audio/audio_source.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/audio/audio.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/tests/audio_test_util.h"
#include "platform/core/log.h"
#include "platform/resources/resources.h"

namespace engine {
namespace {

using test::Constant;
using test::Peak;

// Components on objects of a live engine, played by a mixer that the test
// advances by hand.
class AudioSourceTest : public ::testing::Test {
 protected:
  // Components look up the current mixer when they first need a source, so it has to be set before
  // any test plays one.
  AudioSourceTest() { Audio::SetCurrent(&mixer); }
  ~AudioSourceTest() override {
    // The pause flag is static and would leak into the next test. It is cleared while this mixer
    // is still the current one, because PauseAll also unpauses that mixer.
    AudioSourceComponent::PauseAll(false);
    Audio::SetCurrent(nullptr);
  }

  AudioSourceComponent* Add(AudioSourceSettings settings, const char* name = "speaker") {
    return engine.CreateObject(name)->AddComponent<AudioSourceComponent>(std::move(settings));
  }

  // Members are destroyed in reverse order: the engine with its components, then the device, then
  // the mixer, which requires its devices to be closed first.
  AudioMixer mixer;
  VirtualAudioDevice device{mixer};
  Engine engine;
};

TEST_F(AudioSourceTest, SettingsMadeBeforePlayReachTheMix) {
  struct Case {
    float volume;
    bool loop;
    double playFor;
    bool playingAfter;
  };
  const Case cases[] = {
      {1.0f, false, 0.1, true},
      {0.5f, false, 0.1, true},
      {0.25f, true, 0.5, true},  // a 0.2 s clip, looped past its end twice
      {1.0f, false, 0.5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "volume " << c.volume << ", loop " << c.loop << ", " << c.playFor << " s");
    AudioSourceComponent* source = Add({.volume = c.volume, .loop = c.loop});
    // Set before the first Play, the clip lives only in the component's settings; Play then takes
    // a mixer source and copies clip, volume and loop into it. With a constant level of 0.8,
    // volume 0.5 should peak at 0.4.
    source->SetClip(Constant(0.8f, 0.2));
    source->Play();
    device.Advance(0.05);
    EXPECT_NEAR(Peak(device.last_output()), 0.8f * c.volume, 0.01f) << "the mixer plays at the component's volume";
    // Brings the total to playFor. After 0.5 s the looping 0.2 s clip is in its third pass, while
    // the one without a loop ended at 0.2 s.
    device.Advance(c.playFor - 0.05);
    EXPECT_EQ(source->isPlaying(), c.playingAfter);
    // Without this the looping case would still sound in the next one and add 0.2 to its peak.
    engine.DestroyImmediate(&source->gameObject());
  }
}

TEST_F(AudioSourceTest, DestroyingTheObjectOrTheComponentFreesTheMixerSource) {
  AudioSourceComponent* withObject = Add({.clip = Constant(0.5f, 1.0)});
  AudioSourceComponent* alone = Add({.clip = Constant(0.5f, 1.0)});
  withObject->Play();
  alone->Play();
  // The sources were taken by the two Play calls; adding a component takes none while playOnAwake
  // is off.
  ASSERT_EQ(mixer.source_count(), 2);

  engine.Destroy(&withObject->gameObject());
  engine.Destroy(alone);
  EXPECT_EQ(mixer.source_count(), 2) << "destroy waits for the end of the frame";
  engine.Step(0.1f);
  EXPECT_EQ(mixer.source_count(), 0);
  device.Advance(0.1);
  EXPECT_EQ(Peak(device.last_output()), 0.0f) << "nothing of them sounds any more";
}

TEST_F(AudioSourceTest, PlaysOnlyWhileEnabledAndActive) {
  AudioSourceComponent* source = Add({.clip = Constant(0.5f, 1.0)});
  source->Play();
  source->SetEnabled(false);
  EXPECT_FALSE(source->isPlaying()) << "disabling stops the sound";
  source->Play();
  EXPECT_FALSE(source->isPlaying()) << "a disabled source does not play";

  // Enabling does not restart the sound, since playOnAwake is off. The component is now enabled on
  // an inactive object, so only the object's state can refuse the next Play.
  source->SetEnabled(true);
  source->gameObject().SetActive(false);
  source->Play();
  EXPECT_FALSE(source->isPlaying()) << "nor does one on a hidden object";
  source->gameObject().SetActive(true);
  source->Play();
  EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioSourceTest, PlayOnAwakePlaysEachTimeItIsEnabled) {
  AudioSourceComponent* source = Add({.clip = Constant(0.5f, 1.0), .playOnAwake = true});
  EXPECT_TRUE(source->isPlaying()) << "on creation";
  // Moves the position off 0, so that the later time of 0 proves a rewind: hiding the object stops
  // the source, and showing it plays the clip again.
  device.Advance(0.3);
  source->gameObject().SetActive(false);
  source->gameObject().SetActive(true);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(source->time(), 0.0) << "from the start again";

  AudioSourceComponent* quiet = Add({.clip = Constant(0.5f, 1.0)});
  EXPECT_FALSE(quiet->isPlaying()) << "playOnAwake is off by default";
}

TEST_F(AudioSourceTest, TheGlobalPauseHoldsPlayingSoundsInPlace) {
  AudioSourceComponent* playing = Add({.clip = Constant(0.5f, 1.0)});
  AudioSourceComponent* stopped = Add({.clip = Constant(0.5f, 1.0)});
  AudioSourceComponent* later = Add({.clip = Constant(0.5f, 1.0)});
  playing->Play();
  device.Advance(0.2);

  // PauseAll notes which components are playing before it pauses the mixer, because a paused mixer
  // reports every source as not playing.
  AudioSourceComponent::PauseAll(true);
  EXPECT_TRUE(AudioSourceComponent::allPaused());
  device.Advance(0.5);
  EXPECT_EQ(Peak(device.last_output()), 0.0f) << "paused output is silent";
  EXPECT_TRUE(playing->isPlaying()) << "a paused sound has not ended";
  EXPECT_FALSE(stopped->isPlaying());
  // This source missed the note taken when the pause began, so Play itself has to mark it as held.
  later->Play();
  EXPECT_TRUE(later->isPlaying()) << "started during the pause";
  // Taking the note again now would find nothing playing and clear the marks, so a repeated pause
  // must skip it.
  AudioSourceComponent::PauseAll(true);
  EXPECT_TRUE(playing->isPlaying()) << "pausing twice keeps what the first pause saw";

  AudioSourceComponent::PauseAll(false);
  EXPECT_NEAR(playing->time(), 0.2, 1e-3) << "it goes on from where it was";
  // 0.2 + 0.79 is 0.99 s of a 1 s clip, still playing; the next 0.02 s passes the end. Had the 0.5
  // s of pause counted, the clip would have ended already.
  device.Advance(0.79);
  EXPECT_TRUE(playing->isPlaying());
  device.Advance(0.02);
  EXPECT_FALSE(playing->isPlaying()) << "and ends a second after it started, pause excluded";
}

TEST_F(AudioSourceTest, ASourceWhoseMixerWentAwayPlaysOnTheCurrentOne) {
  AudioSourceComponent* source = Add({.clip = Constant(0.5f, 1.0), .volume = 0.5f});
  {
    // Destroyed at the end of this block, which leaves the component holding a stale handle.
    AudioMixer old;
    Audio::SetCurrent(&old);
    source->Play();
    ASSERT_EQ(old.source_count(), 1);
  }
  Audio::SetCurrent(&mixer);
  EXPECT_FALSE(source->isPlaying());
  // Play finds the handle stale, takes a source from the current mixer and copies the settings
  // again. The peak of 0.5 * 0.5 = 0.25 shows that the volume came along.
  source->Play();
  device.Advance(0.05);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(Peak(device.last_output()), 0.25f, 0.01f);
}

// ---- clips by name ----

class AudioClipsTest : public ::testing::Test {
 protected:
  AudioClipsTest() : root(std::filesystem::path(dir.File("x")).parent_path()) {
    Resources::SetRoot(root);
    std::filesystem::create_directories(root / "sounds");
    // Both caches outlast a single test, so each test starts with them empty.
    AudioClips::ClearCache();
    AudioClip::ClearCache();
  }
  ~AudioClipsTest() override {
    Resources::SetRoot({});
    AudioClips::ClearCache();
  }

  // Declared before `root`, whose initialiser asks it for a path.
  test::TempDir dir;
  std::filesystem::path root;
};

TEST_F(AudioClipsTest, FindsAClipByNameOnceAndServesItFromTheCache) {
  // 22050 samples at 44100 Hz last 0.5 s.
  const std::vector<float> samples(22050, 0.5f);
  test::WriteWav((root / "sounds/click.wav").string(), samples, 1, 44100, test::WavFormat::S16);
  AudioClipPtr clip = AudioClips::Load("sounds/click");
  ASSERT_NE(clip, nullptr);
  EXPECT_NEAR(clip->length(), 0.5, 1e-3);
  EXPECT_EQ(clip->name(), "click");
  // With the file gone, a second read could only give a new silent clip, so getting the same
  // pointer means the cache answered. It can, because `clip` keeps the weak entry alive.
  std::filesystem::remove(root / "sounds/click.wav");
  EXPECT_EQ(AudioClips::Load("sounds/click"), clip) << "the second load does not touch the file";
}

// A scene's sounds go with it: the cache keeps no clip that nobody holds.
TEST_F(AudioClipsTest, AClipNobodyHoldsIsLetGoAndReadAgainWhenAskedFor) {
  const std::vector<float> samples(4410, 0.5f);
  test::WriteWav((root / "sounds/pop.wav").string(), samples, 1, 44100, test::WavFormat::S16);
  AudioClipPtr clip = AudioClips::Load("sounds/pop");
  std::weak_ptr<const AudioClip> seen = clip;
  clip.reset();
  EXPECT_TRUE(seen.expired()) << "no cache holds the samples";
  // Twice as many samples as before, 0.2 s against 0.1 s, so the length tells which file was read.
  const std::vector<float> longer(8820, 0.5f);
  test::WriteWav((root / "sounds/pop.wav").string(), longer, 1, 44100, test::WavFormat::S16);
  AudioClipPtr again = AudioClips::Load("sounds/pop");
  EXPECT_NEAR(again->length(), 0.2, 1e-3) << "read from the file again";
}

TEST_F(AudioClipsTest, AMissingOrBrokenClipIsSilentWithOneWarning) {
  // The two names fail at different steps: this file is found but cannot be decoded, while the
  // missing one is never found. The temporary stream closes at the end of the statement, so the
  // text is on disk before the load.
  std::ofstream(root / "sounds/broken.wav") << "RIFF but nothing after it";
  for (const char* name : {"sounds/missing", "sounds/broken"}) {
    SCOPED_TRACE(name);
    LogCapture log;
    Log::SetEcho(false);
    AudioClipPtr clip = AudioClips::Load(name);
    AudioClipPtr again = AudioClips::Load(name);
    Log::SetEcho(true);
    ASSERT_NE(clip, nullptr) << "game code never gets a null clip";
    EXPECT_EQ(again, clip);
    EXPECT_GT(clip->length(), 0.0) << "it plays, and ends, like any short sound";
    EXPECT_EQ(Peak(clip->samples()), 0.0f);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.ContainsPart(name));
  }
}

}  // namespace
}  // namespace engine
