/*
 * Runs the audio behaviours against a real AudioManager in a headless engine, in frames of 0.1 s,
 * so fade progress can be counted in tenths of a second. Tune supplies the faded source for the
 * fader and music tests; the other tests build their own objects. Tests that loop over cases make
 * a new AudioWorld each time, which gives every case its own mixer and preferences store, so no
 * switch carries over.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/core/log.h"
#include "services/audio/audio_source_volume.h"
#include "services/audio/button_audio.h"
#include "services/audio/music_manager.h"
#include "services/audio/play_music_on_onable.h"
#include "services/audio/sounds.h"
#include "services/audio/testing.h"

namespace cloudhop {
namespace {

using testing::AudioWorld;
using testing::Tone;

// A scene tune: a looping source at 0.8 with a fader on the same object.
struct Tune {
  Tune(AudioWorld& world, bool isMusic, float fadeSeconds = 1, bool playOnAwake = true) {
    object = world.engine.CreateObject("Tune");
    // A start volume of 0.8 tells a fade that returns to the recorded volume from one that climbs
    // to 1.
    source = object->AddComponent<AudioSource>(engine::AudioSourceSettings{
        .clip = Tone(10, "tune"), .volume = 0.8f, .loop = true, .playOnAwake = playOnAwake});
    // Added after the source, because the fader's Awake looks for it on this object.
    fader = object->AddComponent<AudioSourceVolume>(
        AudioSourceVolumeSettings{.isMusic = isMusic, .soundFadeDuration = fadeSeconds});
  }
  engine::GameObject* object;
  AudioSource* source;
  AudioSourceVolume* fader;
};

// ---- AudioSourceVolume ----

TEST(AudioSourceVolumeTest, TheSourceFollowsItsSwitches) {
  struct Case {
    bool isMusic, sound, music;
    bool enabled;
  };
  // Music needs both switches, a sound only its own: with sound on and music off, the music source
  // is disabled and the sound source stays enabled.
  const Case cases[] = {
      {true, true, true, true},   {true, true, false, false},  {true, false, true, false},
      {false, true, false, true}, {false, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.isMusic ? "music" : "sound") << ", sound " << c.sound << ", music "
                                      << c.music);
    AudioWorld world;
    AudioManager* audio = world.AddAudioManager();
    // Set before the tune exists, so the fader must read the switches in Start instead of hearing
    // of a change.
    audio->SetIsSound(c.sound);
    audio->SetIsMusic(c.music);
    Tune tune(world, c.isMusic);
    EXPECT_EQ(tune.fader->audioSource(), tune.source) << "the source on its own object";
    world.Frames(1);
    EXPECT_EQ(tune.source->enabled(), c.enabled) << "before the first frame";

    audio->SetIsMusic(true);
    audio->SetIsSound(true);
    EXPECT_TRUE(tune.source->enabled()) << "both switches on";
    audio->SetIsSound(false);
    EXPECT_FALSE(tune.source->enabled()) << "sound off silences both kinds";
    EXPECT_FALSE(tune.source->isPlaying());
  }
}

TEST(AudioSourceVolumeTest, MusicFadesInFromSilenceToItsStartVolume) {
  AudioWorld world;
  world.AddAudioManager();
  Tune tune(world, true);
  EXPECT_FLOAT_EQ(tune.fader->startVolume(), 0.8f);
  // The fade lasts 1 s. One frame is a tenth of it, five frames are half, and all twelve make 1.2
  // s, past the end, where the volume must be exactly the start volume.
  world.Frames(1);
  EXPECT_LT(tune.source->volume(), 0.2f);
  world.Frames(4);
  EXPECT_GT(tune.source->volume(), 0.2f);
  EXPECT_LT(tune.source->volume(), 0.8f);
  world.Frames(7);
  EXPECT_FLOAT_EQ(tune.source->volume(), 0.8f);
  EXPECT_TRUE(tune.source->isPlaying());
}

TEST(AudioSourceVolumeTest, FadeOutHidesItsObjectUnlessAFadeInCameAfter) {
  for (bool fadeInAfter : {false, true}) {
    SCOPED_TRACE(fadeInAfter ? "fade in after" : "fade out alone");
    AudioWorld world;
    world.AddAudioManager();
    // Not music, so Start begins no fade-in and the volume is still 0.8 when FadeOut is called.
    Tune tune(world, false);
    world.Frames(1);
    tune.fader->FadeOut();
    world.Frames(3);
    EXPECT_LT(tune.source->volume(), 0.8f);
    if (fadeInAfter) tune.fader->FadeIn();
    // 1.5 s outlasts either fade. Had the replaced fade-out kept running, its completion would
    // have hidden the object by now.
    world.Frames(15);
    EXPECT_EQ(tune.object->activeSelf(), fadeInAfter);
    EXPECT_EQ(tune.source->isPlaying(), fadeInAfter);
    EXPECT_FLOAT_EQ(tune.source->volume(), fadeInAfter ? 0.8f : 0.0f);
  }
}

TEST(AudioSourceVolumeTest, LeavesTheNotificationsWhenDestroyedEitherWayRound) {
  for (bool managerFirst : {false, true}) {
    SCOPED_TRACE(managerFirst ? "manager destroyed first" : "fader destroyed first");
    AudioWorld world;
    AudioManager* audio = world.AddAudioManager();
    Tune music(world, true);
    Tune sound(world, false);
    world.Frames(1);
    // Each fader joins only the pair of its own kind, so the music one and the sound one add up to
    // 2.
    EXPECT_EQ(audio->OnMusicOn.size() + audio->OnSoundOn.size(), 2);
    if (managerFirst) {
      // With the manager gone the fader's handle is empty and its OnDestroy returns early.
      world.engine.Destroy(&audio->gameObject());
      world.Frames(1);
      world.engine.Destroy(music.object);
      world.Frames(1);
      continue;  // nothing to remove from: it must simply not touch the dead manager
    }
    world.engine.Destroy(music.object);
    world.engine.Destroy(sound.object);
    world.Frames(1);
    EXPECT_EQ(audio->OnMusicOn.size() + audio->OnMusicOff.size() + audio->OnSoundOn.size() + audio->OnSoundOff.size(),
              0);
    audio->SetIsSound(false);  // would call into the destroyed faders
  }
}

// ---- MusicManager ----

class MusicManagerTest : public ::testing::Test {
 protected:
  MusicManagerTest() {
    world.AddAudioManager();
    // No playOnAwake: a tune must start because it is played, not because its object came back.
    music = world.engine.CreateObject("Music")->AddComponent<MusicManager>(
        MusicManagerSettings{.audioSourceVolume = tune.fader, .menuMusic = menu, .gameMusic = {game0, game1}});
    // Runs the fader's Start now. Its opening FadeIn would otherwise come after a test's first
    // call and restart the volume from 0.
    world.Frames(1);
  }

  // The order of these members matters: tune is built inside world, and the clips must exist
  // before the constructor body passes them on.
  AudioWorld world;
  Tune tune{world, true, 0.5f, false};
  engine::AudioClipPtr menu = Tone(10, "menu"), game0 = Tone(10, "game0"), game1 = Tone(10, "game1");
  MusicManager* music;
};

TEST_F(MusicManagerTest, APlayingTuneFadesOutBeforeTheNextFadesIn) {
  ASSERT_EQ(MusicManager::Instance(), music);
  music->PlayMenuMusic();
  EXPECT_EQ(tune.source->clip(), menu);
  EXPECT_TRUE(tune.source->isPlaying()) << "nothing played: the tune starts at once";
  // 0.6 s, just past the 0.5 s fade.
  world.Frames(6);
  EXPECT_FLOAT_EQ(tune.source->volume(), 0.8f);

  music->PlayGameMusic(1);
  // 0.4 s into the 0.5 s fade-out the old clip must still be there; two more frames reach 0.6 s,
  // by which time the completion has swapped it.
  world.Frames(4);
  EXPECT_EQ(tune.source->clip(), menu) << "still fading out";
  EXPECT_LT(tune.source->volume(), 0.8f);
  world.Frames(2);
  EXPECT_EQ(tune.source->clip(), game1);
  EXPECT_TRUE(tune.source->isPlaying());
  EXPECT_TRUE(tune.object->activeSelf());
  // The new tune began at about 0.5 s of the 0.6 s, so it can have played for only about a frame.
  EXPECT_LT(tune.source->time(), 0.15) << "from its start";
  world.Frames(6);
  EXPECT_FLOAT_EQ(tune.source->volume(), 0.8f) << "faded in";

  music->FadeOutMusic();
  world.Frames(6);
  EXPECT_FALSE(tune.object->activeSelf());
  EXPECT_FALSE(tune.source->isPlaying());
}

TEST_F(MusicManagerTest, AGameTuneOutsideTheListIsSkippedWithAWarning) {
  music->PlayMenuMusic();
  engine::LogCapture log;
  engine::Log::SetEcho(false);
  // Three refusals: below the range, the first index past a list of two, and a random pick from an
  // empty list.
  music->PlayGameMusic(-1);
  music->PlayGameMusic(2);
  music->gameMusic.clear();
  music->PlayGameMusic();
  engine::Log::SetEcho(true);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 3);
  // Twice the length of a fade: if a refused call had started a fade-out, the menu tune would have
  // stopped by now.
  world.Frames(10);
  EXPECT_EQ(tune.source->clip(), menu);
  EXPECT_TRUE(tune.source->isPlaying());
}

TEST_F(MusicManagerTest, ARandomGameTuneIsAnyOfTheList) {
  std::set<engine::AudioClipPtr> picked;
  for (int i = 0; i < 40; ++i) {
    // With the source stopped, PlayClip sets the clip at once; a playing one would change it only
    // after a fade, and picked would miss it.
    tune.source->Stop();
    music->PlayGameMusic();
    picked.insert(tune.source->clip());
  }
  EXPECT_EQ(picked, (std::set<engine::AudioClipPtr>{game0, game1}));
}

// ---- Sounds, PlayMusicOnOnable, FeedbackAudios ----

TEST(SoundsTest, PlaysAnEffectOfItsListAsASceneSound) {
  AudioWorld world;
  AudioManager* audio = world.AddAudioManager();
  engine::AudioClipPtr click = Tone(1, "click"), correct = Tone(1, "correct");
  // Two entries cover indices 0 and 1, so correct is found, while woosh, at index 35, lies beyond
  // the list.
  Sounds* sounds = world.engine.CreateObject("Sounds")->AddComponent<Sounds>(SoundsSettings{{click, correct}});
  ASSERT_EQ(Sounds::Instance(), sounds);
  EXPECT_EQ(sounds->Clip(SoundEffects::correct), correct);
  EXPECT_EQ(sounds->Clip(SoundEffects::woosh), nullptr);

  sounds->Play(SoundEffects::correct);
  ASSERT_EQ(audio->fxSources().size(), 1u);
  engine::Handle<AudioSource> played = audio->fxSources()[0];
  EXPECT_EQ(played->clip(), correct);
  // The effect was played at volume 1 and only scene-dependent sounds are marked here, so a lower
  // volume proves the flag Play passed.
  audio->OnLevelFinishedLoading(world.engine.activeScene());
  world.Frames(1);
  EXPECT_LT(played->volume(), 1.0f) << "played as scene-dependent";

  engine::LogCapture log;
  engine::Log::SetEcho(false);
  sounds->Play(SoundEffects::woosh);
  engine::Log::SetEcho(true);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
  EXPECT_EQ(audio->fxSources().size(), 1u);
}

TEST(PlayMusicOnOnableTest, PlaysEachTimeItsObjectIsShown) {
  AudioWorld world;
  AudioManager* audio = world.AddAudioManager();
  engine::AudioClipPtr clip = Tone(1, "shown");
  engine::GameObject* panel = world.engine.CreateObject("Panel");
  panel->AddComponent<PlayMusicOnOnable>(clip);
  panel->SetActive(false);
  panel->SetActive(true);
  // One play when the component is added to a shown object, one when the panel is shown again. No
  // frame runs between them, so both sources are still listed.
  ASSERT_EQ(audio->fxSources().size(), 2u);
  for (const auto& source : audio->fxSources()) EXPECT_EQ(source->clip(), clip);
}

TEST(FeedbackAudiosTest, TheLastCreatedIsTheInstanceAndPlaysNothing) {
  AudioWorld world;
  AudioManager* audio = world.AddAudioManager();
  // Given a positive clip, so the silence below is not due to an empty list.
  auto* first = world.engine.CreateObject("A")->AddComponent<FeedbackAudios>(FeedbackAudiosSettings{{Tone(1)}, {}});
  auto* second = world.engine.CreateObject("B")->AddComponent<FeedbackAudios>();
  EXPECT_EQ(FeedbackAudios::Instance(), second);
  EXPECT_EQ(first->prevRandPos, -1);
  first->PlayPositiveFeedback();
  first->PlayNegativeFeedback();
  EXPECT_TRUE(audio->fxSources().empty());
  // Destroying the last one created leaves no instance; Instance() does not fall back to the
  // first.
  world.engine.DestroyImmediate(&second->gameObject());
  EXPECT_EQ(FeedbackAudios::Instance(), nullptr);
}

// ---- ButtonAudio ----

TEST(ButtonAudioTest, ShowsAndFlipsItsSwitchAndKeepsIt) {
  struct Case {
    bool isMusic;
    bool storedOn;
  };
  const Case cases[] = {{false, true}, {false, false}, {true, true}, {true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.isMusic ? "music" : "sound") << " button, stored " << c.storedOn);
    AudioWorld world;
    const std::string_view key = c.isMusic ? AudioManager::PP_musicOnOff_ : AudioManager::PP_audioOnOff_;
    // Stored before the manager is added, so that it starts from this value and the button's Start
    // shows it.
    engine::Prefs::SetInt(key, c.storedOn ? 1 : 0);
    AudioManager* audio = world.AddAudioManager();
    engine::GameObject* object = world.engine.CreateObject("Switch");
    engine::GameObject* on = world.engine.CreateObject("On", object);
    engine::GameObject* off = world.engine.CreateObject("Off", object);
    auto* button = object->AddComponent<ButtonAudio>(ButtonAudioSettings{c.isMusic, on, off});
    world.Frames(1);
    EXPECT_EQ(button->isOn(), c.storedOn);
    EXPECT_EQ(on->activeSelf(), c.storedOn);
    EXPECT_EQ(off->activeSelf(), !c.storedOn);

    button->Toggle();
    const bool now = !c.storedOn;
    EXPECT_EQ(button->isOn(), now);
    EXPECT_EQ(on->activeSelf(), now);
    EXPECT_EQ(c.isMusic ? audio->isMusic() : audio->isSound(), now);
    if (c.isMusic) {
      EXPECT_FLOAT_EQ(audio->GetMusicVolume(), now ? 1.0f : 0.0f);
    } else {
      EXPECT_EQ(audio->GetVolume(), now);
    }
    // The default of -1 tells a key that was never written from a stored 0.
    EXPECT_EQ(engine::Prefs::GetInt(key, -1), now ? 1 : 0) << "kept for the next run";
  }
}

}  // namespace
}  // namespace cloudhop
