/*
 * Drives AudioManager through a simulated world in frames of 0.1 s and checks what can be heard,
 * which sources are alive, which notifications fire and which switches are stored. Each test
 * builds its own AudioWorld, adds the manager, makes its calls and then advances time with Frames,
 * since fades progress and ended sources go away as frames run. Sources are held through
 * engine::Handle, which turns false once the source is destroyed, so a test can ask about a
 * lifetime without keeping a dangling pointer.
 */
#include "services/audio/audio_manager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "services/audio/testing.h"

namespace cloudhop {
namespace {

using testing::AudioWorld;
using testing::Tone;

// Writes each switch notification as it fires.
struct SwitchJournal {
  // The handlers capture this and are not removed again, so a journal must stay at its address and
  // no switch may change after it is gone.
  explicit SwitchJournal(AudioManager& audio) {
    audio.OnSoundOff.Add([this] { lines.push_back("SoundOff"); });
    audio.OnSoundOn.Add([this] { lines.push_back("SoundOn"); });
    audio.OnMusicOff.Add([this] { lines.push_back("MusicOff"); });
    audio.OnMusicOn.Add([this] { lines.push_back("MusicOn"); });
  }
  std::vector<std::string> lines;
};

// Counts the components on the manager's own object, the music source included, so an idle manager
// gives 1 and not 0.
int SourcesOn(const AudioManager& audio) {
  return static_cast<int>(audio.gameObject().GetComponents<AudioSource>().size());
}

// ---- short and looping sounds ----

TEST(AudioManagerSounds, ASoundIsRemovedOnTheFrameItEndsAtItsVolume) {
  struct Case {
    bool soundOn;
    float playVolume;
    float heardVolume;
  };
  // heardVolume is playVolume with sound on and 0 with sound off; the 0.4 row would catch a
  // manager that plays everything at full volume.
  const Case cases[] = {{true, 1.0f, 1.0f}, {true, 0.4f, 0.4f}, {false, 1.0f, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "sound " << (c.soundOn ? "on" : "off") << ", volume " << c.playVolume);
    AudioWorld world;
    AudioManager* audio = world.AddAudioManager();
    if (!c.soundOn) audio->SetVolume(false);
    engine::Handle<AudioSource> sound = audio->PlaySound(Tone(0.5), c.playVolume, true);
    ASSERT_TRUE(sound);
    EXPECT_TRUE(sound->isPlaying()) << "played even with sound off";
    EXPECT_FLOAT_EQ(sound->volume(), c.heardVolume);

    world.Frames(4);  // 0.4 s of a 0.5 s sound
    EXPECT_TRUE(sound) << "still playing after four frames";
    EXPECT_EQ(audio->fxSources().size(), 1u);
    // The fifth frame brings the sound to 0.5 s, its full length, and the same frame must also
    // clear it from the list, the object and the mixer.
    world.Frames(1);
    EXPECT_FALSE(sound) << "removed in the frame it ended";
    EXPECT_TRUE(audio->fxSources().empty());
    EXPECT_EQ(SourcesOn(*audio), 1) << "only the music source is left";
    EXPECT_EQ(world.mixer.source_count(), 0);
  }
}

TEST(AudioManagerSounds, ALoopingSoundLivesUntilStopped) {
  AudioWorld world;
  AudioManager* audio = world.AddAudioManager();
  engine::Handle<AudioSource> loop = audio->PlayLoopingSound(Tone(0.2), 0.5f);
  // Ten frames are 1.0 s, five times the clip's length; a sound that did not loop would have been
  // removed after the second frame.
  world.Frames(10);
  ASSERT_TRUE(loop);
  EXPECT_TRUE(loop->isPlaying());
  EXPECT_FLOAT_EQ(loop->volume(), 0.5f);

  // This source was never handed out by the manager, so StopSound has to refuse it, just as it
  // refuses null, instead of stopping whatever it is given.
  AudioSource stranger;
  EXPECT_FALSE(audio->StopSound(&stranger)) << "not one of its sounds";
  EXPECT_FALSE(audio->StopSound(nullptr));
  EXPECT_TRUE(audio->StopSound(loop.get()));
  EXPECT_TRUE(loop) << "removed by the next frame's walk, not at once";
  world.Frames(1);
  EXPECT_FALSE(loop);
}

// The three per-sound lists must stay in step when a sound in the middle goes,
// or the wrong sounds would fade after a scene load.
TEST(AudioManagerSounds, SceneDependantSoundsFadeOutAfterALoadWhenAsked) {
  // callDirectly invokes the load handler itself with the setting off, which shows that the
  // setting governs only the automatic call and not the fade.
  struct Case {
    bool fadeOnLoad;
    bool callDirectly;
    bool expectFade;
  };
  const Case cases[] = {{false, false, false}, {true, false, true}, {false, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "fade on load " << c.fadeOnLoad << ", called directly " << c.callDirectly);
    AudioWorld world;
    world.engine.RegisterScene("Next", [](engine::Scene&) {});
    AudioManager* audio = world.AddAudioManager({.fadeSceneDependantOnLoad = c.fadeOnLoad});
    engine::Handle<AudioSource> first = audio->PlaySound(Tone(2), 1, true);
    // Ends at 0.2 s and leaves first, kept, last with the flags true, false, true. Had the flag
    // list kept its entry, the flags would read true, true, false, true, so kept would fade and
    // last would not.
    engine::Handle<AudioSource> shortOne = audio->PlaySound(Tone(0.2), 1, true);
    engine::Handle<AudioSource> kept = audio->PlaySound(Tone(2), 1, false);
    engine::Handle<AudioSource> last = audio->PlaySound(Tone(2), 1, true);
    world.Frames(2);
    ASSERT_FALSE(shortOne);

    if (c.callDirectly)
      audio->OnLevelFinishedLoading(world.engine.activeScene());
    else
      world.engine.LoadScene("Next");
    // Both paths leave two frames of fading: the direct call starts the fade at once, while a
    // scene load uses up one frame before it.
    world.Frames(c.callDirectly ? 2 : 3);  // a load happens at the end of its frame
    ASSERT_TRUE(first && kept && last);
    // The fade is linear over 0.3 s, so after 0.2 s a sound that started at 1 is at 1 - 0.2 / 0.3
    // = 1/3.
    const float fading = c.expectFade ? 1.0f / 3.0f : 1.0f;
    EXPECT_NEAR(first->volume(), fading, 1e-4);
    EXPECT_NEAR(last->volume(), fading, 1e-4);
    EXPECT_FLOAT_EQ(kept->volume(), 1.0f) << "not scene-dependent";

    // The third frame of the fade reaches silence. At most 0.6 s of the 2 s clips has passed by
    // then, so a source that is gone was removed by the fade and not because it ended.
    world.Frames(1);
    EXPECT_EQ(!first, c.expectFade) << "removed once silent";
    EXPECT_EQ(!last, c.expectFade);
    EXPECT_TRUE(kept);
  }
}

// ---- manual sounds ----

TEST(AudioManagerManual, AManualSourceIsReusedUntilDeleted) {
  AudioWorld world;
  AudioManager* audio = world.AddAudioManager();
  engine::AudioClipPtr first = Tone(0.2, "first"), second = Tone(0.5, "second");
  // A null source asks for a new one; passing a source from an earlier call, as below, plays on
  // that one again.
  engine::Handle<AudioSource> manual = audio->PlayManualSound(first, nullptr, 0.7f);
  ASSERT_TRUE(manual);
  EXPECT_TRUE(audio->IsManualSoundPlaying(manual.get()));
  EXPECT_FLOAT_EQ(manual->volume(), 0.7f);

  world.Frames(3);
  ASSERT_TRUE(manual) << "an ended manual sound keeps its source";
  EXPECT_FALSE(audio->IsManualSoundPlaying(manual.get()));
  // The replay must return the very same source and replace both its clip and its volume, so a
  // caller can keep one handle for many plays.
  EXPECT_EQ(audio->PlayManualSound(second, manual.get(), 0.3f), manual.get());
  EXPECT_EQ(manual->clip(), second);
  EXPECT_TRUE(audio->IsManualSoundPlaying(manual.get()));
  EXPECT_FLOAT_EQ(manual->volume(), 0.3f);

  // This source is alive and playing but belongs to the short sounds, so each of the manual calls
  // must turn it down by list membership, not by its state.
  engine::Handle<AudioSource> shortSound = audio->PlaySound(first, 1, true);
  EXPECT_EQ(audio->PlayManualSound(second, shortSound.get(), 1), nullptr) << "only its own manual sources";
  EXPECT_FALSE(audio->IsManualSoundPlaying(shortSound.get()));
  EXPECT_FALSE(audio->DeleteManualAudioSource(shortSound.get()));

  audio->SetVolume(false);
  audio->PlayManualSound(first, manual.get(), 0.9f);
  EXPECT_FLOAT_EQ(manual->volume(), 0.0f) << "a replay with sound off is silent too";

  // Deletion takes the source off the manual list at once, which is why a second call fails; the
  // handle is checked only after a frame has run.
  EXPECT_TRUE(audio->DeleteManualAudioSource(manual.get()));
  EXPECT_FALSE(audio->DeleteManualAudioSource(manual.get())) << "already gone from the list";
  EXPECT_FALSE(audio->IsManualSoundPlaying(manual.get()));
  world.Frames(1);
  EXPECT_FALSE(manual);
}

// ---- music ----

class AudioManagerMusic : public ::testing::Test {
 protected:
  AudioSource* music() const { return audio->musicSource(); }
  // Must be declared before audio, whose initializer uses it: members are initialized in the order
  // of their declaration.
  AudioWorld world;
  AudioManager* audio = world.AddAudioManager();
};

TEST_F(AudioManagerMusic, TheSameClipGoesOnAndAnotherFadesIntoItsNextTrack) {
  engine::AudioClipPtr menu = Tone(5, "menu"), game = Tone(5, "game");
  audio->PlayMusic(menu, 0.8f);
  world.Frames(1);
  // The 0.3 is ignored along with the request, so asking again for the current clip cannot be used
  // to change its volume.
  audio->PlayMusic(menu, 0.3f);
  EXPECT_FALSE(audio->changingMusic()) << "the same clip: nothing happens";
  EXPECT_FLOAT_EQ(music()->volume(), 0.8f);

  audio->PlayMusic(game, 0.6f);
  // The old track loses a third of its starting volume per frame: 0.8, 0.533, 0.267, and the third
  // frame brings the switch. Until then the old clip must stay on the source.
  const float expected[] = {0.8f * 2 / 3, 0.8f / 3};
  for (float volume : expected) {
    world.Frames(1);
    EXPECT_NEAR(music()->volume(), volume, 1e-4);
    EXPECT_EQ(music()->clip(), menu);
    EXPECT_TRUE(music()->isPlaying());
  }
  world.Frames(1);  // 0.3 s after the change
  EXPECT_FALSE(audio->changingMusic());
  EXPECT_EQ(music()->clip(), game);
  EXPECT_TRUE(music()->isPlaying());
  EXPECT_FLOAT_EQ(music()->volume(), 0.6f) << "at once at its own volume, no fade-in";
  // The new track begins at its first sample in the frame of the switch; none of that frame's 0.1
  // s is counted against it.
  EXPECT_EQ(music()->time(), 0.0);
}

TEST_F(AudioManagerMusic, StopWithFadeRightAfterTheStartFadesFromItsVolumeToSilence) {
  audio->PlayMusic(Tone(5), 0.8f);
  // No frame runs between start and stop, so the fade has to take its starting level from the
  // volume just requested.
  audio->StopMusic(true);
  const float expected[] = {0.8f * 2 / 3, 0.8f / 3};
  for (float volume : expected) {
    world.Frames(1);
    EXPECT_NEAR(audio->GetMusicVolume(), volume, 1e-4);
    EXPECT_TRUE(music()->isPlaying());
  }
  world.Frames(1);
  EXPECT_FALSE(music()->isPlaying());
  EXPECT_FALSE(audio->changingMusic());
  world.Frames(5);
  EXPECT_FALSE(music()->isPlaying()) << "no next track";
}

TEST_F(AudioManagerMusic, ANewTargetDuringAFadeRestartsItFromTheLevelReached) {
  engine::AudioClipPtr next = Tone(5, "next"), last = Tone(5, "last");
  audio->PlayMusic(Tone(5), 0.9f);
  audio->PlayMusic(next, 1);
  world.Frames(1);
  ASSERT_NEAR(audio->GetMusicVolume(), 0.6f, 1e-4);
  // The fade restarts with its full 0.3 s from 0.6, so one frame later the level is 0.4. Had the
  // first fade's clock run on, it would be 0.3 there, and last would start a frame too early.
  audio->PlayMusic(last, 0.5f);
  world.Frames(1);
  EXPECT_NEAR(audio->GetMusicVolume(), 0.6f * 2 / 3, 1e-4);
  world.Frames(2);
  EXPECT_EQ(music()->clip(), last) << "the latest target wins";
  EXPECT_FLOAT_EQ(audio->GetMusicVolume(), 0.5f);
}

TEST_F(AudioManagerMusic, StopWithoutFadeCancelsAChangeUnderWay) {
  audio->PlayMusic(Tone(5), 1);
  audio->PlayMusic(Tone(5, "next"), 1);
  world.Frames(1);
  audio->StopMusic(false);
  EXPECT_FALSE(music()->isPlaying());
  // Five frames outlast the 0.3 s fade, so a change that was still pending would have started its
  // track by now.
  world.Frames(5);
  EXPECT_FALSE(music()->isPlaying()) << "the pending track must not start after a stop";
}

TEST_F(AudioManagerMusic, WithSoundOffMusicPlaysSilentlyAndComesBackAtItsVolume) {
  audio->SetVolume(false);
  audio->PlayMusic(Tone(5), 0.7f);
  EXPECT_TRUE(music()->isPlaying());
  EXPECT_FLOAT_EQ(audio->GetMusicVolume(), 0.0f);
  audio->PlayMusic(Tone(5, "next"), 0.6f);
  // The change of track takes its three frames even though the fade runs from 0 to 0; silence does
  // not shorten it.
  world.Frames(3);
  EXPECT_FLOAT_EQ(audio->GetMusicVolume(), 0.0f) << "the next track starts silent too";
  audio->SetVolume(true);
  // The manager remembers the volume asked for while muted, and it is the 0.6 of the track now
  // playing, not the 0.7 of the one before.
  EXPECT_FLOAT_EQ(audio->GetMusicVolume(), 0.6f);

  audio->SetMusicVolume(1.5f);
  EXPECT_FLOAT_EQ(audio->GetMusicVolume(), 1.0f) << "clamped";
  audio->SetVolume(false);
  audio->ChangeMusicVolume(0.2f);
  audio->SetMusicVolume(0.2f);
  EXPECT_FLOAT_EQ(audio->GetMusicVolume(), 0.0f) << "neither changes music while sound is off";
}

// ---- switches ----

TEST(AudioManagerSwitches, StartsFromTheStoredSwitchesOnByDefault) {
  struct Case {
    // An empty optional means the key is not stored at all, which differs from a stored 0.
    std::optional<int> sound, music;
    bool isSound, isMusic;
    float musicVolume;
  };
  // Music is heard only when both switches are on, yet isMusic reports its own switch alone: with
  // sound 0 and music 1 it stays true while the volume is 0.
  const Case cases[] = {
      {std::nullopt, std::nullopt, true, true, 1.0f},  // first launch
      {0, 1, false, true, 0.0f},
      {1, 0, true, false, 0.0f},
      {0, 0, false, false, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "stored sound " << c.sound.value_or(-1) << ", music " << c.music.value_or(-1));
    AudioWorld world;
    // Has to come after the world is made and before the manager is added, because the manager
    // takes its switches from the preferences when it starts.
    if (c.sound) engine::Prefs::SetInt(AudioManager::PP_audioOnOff_, *c.sound);
    if (c.music) engine::Prefs::SetInt(AudioManager::PP_musicOnOff_, *c.music);
    AudioManager* audio = world.AddAudioManager();
    EXPECT_EQ(audio->isSound(), c.isSound);
    EXPECT_EQ(audio->isMusic(), c.isMusic);
    EXPECT_EQ(audio->GetVolume(), c.isSound);
    EXPECT_FLOAT_EQ(audio->GetMusicVolume(), c.musicVolume);
    EXPECT_FALSE(world.mixer.paused());
    if (!c.sound) {
      EXPECT_FALSE(engine::Prefs::HasKey(AudioManager::PP_audioOnOff_)) << "starting writes nothing";
    }
  }
}

TEST(AudioManagerSwitches, SettingASwitchFiresItsNotifications) {
  using Lines = std::vector<std::string>;
  struct Case {
    const char* what;
    bool musicBefore, soundBefore;
    bool setSound;  // else set music
    bool value;
    Lines fired;
  };
  // The music lines tell whether music can be heard, not how its switch stands. Turning music on
  // with sound off therefore fires MusicOff, and turning sound on fires MusicOn only if the music
  // switch is on.
  const Case cases[] = {
      {"sound on with music on", true, false, true, true, {"SoundOn", "MusicOn"}},
      {"sound on with music off", false, false, true, true, {"SoundOn"}},
      {"sound off", true, true, true, false, {"SoundOff", "MusicOff"}},
      {"music on with sound on", false, true, false, true, {"MusicOn"}},
      {"music on with sound off", false, false, false, true, {"MusicOff"}},
      {"music off", true, true, false, false, {"MusicOff"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AudioWorld world;
    AudioManager* audio = world.AddAudioManager();
    audio->SetIsMusic(c.musicBefore);
    audio->SetIsSound(c.soundBefore);
    // Attached after the starting switches are set, so that their own notifications do not end up
    // in the journal.
    SwitchJournal journal(*audio);
    if (c.setSound)
      audio->SetIsSound(c.value);
    else
      audio->SetIsMusic(c.value);
    EXPECT_EQ(journal.lines, c.fired);
  }
}

TEST(AudioManagerSwitches, ToggleVolumePausesEverythingStoresBothSwitchesAndTellsOnce) {
  AudioWorld world;
  AudioManager* audio = world.AddAudioManager();
  audio->SetIsMusic(false);
  SwitchJournal journal(*audio);

  audio->ToggleVolume();
  EXPECT_FALSE(audio->GetVolume());
  EXPECT_FALSE(audio->isSound());
  EXPECT_TRUE(world.mixer.paused()) << "the whole output is paused";
  // MusicOff fires even though music was already switched off, so listeners must cope with hearing
  // it twice.
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"SoundOff", "MusicOff"}));
  // The default of -1 tells a key that was never written from a stored 0.
  EXPECT_EQ(engine::Prefs::GetInt(AudioManager::PP_audioOnOff_, -1), 0);
  EXPECT_EQ(engine::Prefs::GetInt(AudioManager::PP_musicOnOff_, -1), 0);

  journal.lines.clear();
  audio->ToggleVolume();
  EXPECT_TRUE(audio->isSound());
  EXPECT_FALSE(world.mixer.paused());
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"SoundOn"})) << "music stays off";
  EXPECT_EQ(engine::Prefs::GetInt(AudioManager::PP_audioOnOff_, -1), 1);
  EXPECT_EQ(engine::Prefs::GetInt(AudioManager::PP_musicOnOff_, -1), 0);
}

TEST(AudioManagerSwitches, ToggleVolumeTwiceBringsEveryPlayingSoundBackAtFullVolume) {
  AudioWorld world;
  AudioManager* audio = world.AddAudioManager();
  engine::Handle<AudioSource> quiet = audio->PlaySound(Tone(1), 0.3f, true);
  engine::Handle<AudioSource> loop = audio->PlayLoopingSound(Tone(0.2), 0.5f);
  engine::Handle<AudioSource> manual = audio->PlayManualSound(Tone(1), nullptr, 0.4f);
  audio->PlayMusic(Tone(5), 0.6f);
  world.Frames(2);

  audio->ToggleVolume();
  EXPECT_FLOAT_EQ(quiet->volume(), 0.0f);
  EXPECT_FLOAT_EQ(audio->GetMusicVolume(), 0.0f);
  world.Frames(20);  // longer than any of the sounds
  ASSERT_TRUE(quiet && loop) << "paused sounds are not taken for ended ones";
  EXPECT_TRUE(quiet->isPlaying());
  EXPECT_NEAR(quiet->time(), 0.2, 1e-3) << "held where the pause found it";

  audio->ToggleVolume();
  // ToggleVolume does not bring back the single volumes: 0.3, 0.5 and the music's 0.6 all return
  // as 1, unlike SetVolume(true), which restores the music's own level.
  EXPECT_FLOAT_EQ(quiet->volume(), 1.0f);
  EXPECT_FLOAT_EQ(loop->volume(), 1.0f);
  EXPECT_FLOAT_EQ(audio->GetMusicVolume(), 1.0f);
  EXPECT_FLOAT_EQ(manual->volume(), 0.4f) << "manual sounds are left as they were";
  // The sound had played 0.2 s before the pause; seven frames bring it to 0.9 s and the eighth to
  // its full 1 s, where it is removed.
  world.Frames(7);
  EXPECT_TRUE(quiet) << "0.8 s of it was left";
  world.Frames(1);
  EXPECT_FALSE(quiet);
}

TEST(AudioManagerSwitches, TheSwitchesSurviveARestart) {
  // The process id keeps test runs going on at the same time from sharing one file.
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("cloudhop_switches_" + std::to_string(getpid()) + ".db");
  // A leftover file would start the first run with old switches, and the toggle would then go the
  // wrong way.
  std::filesystem::remove(file);
  {
    AudioWorld run(engine::PrefsStore::Open(file));
    AudioManager* audio = run.AddAudioManager();
    audio->ToggleVolume();
    // Read through a second connection: only what was committed shows, as after a crash.
    auto reader = engine::PrefsStore::Open(file);
    EXPECT_EQ(reader->GetInt(AudioManager::PP_audioOnOff_, -1), 0);
    // Music was never touched, yet its key is there: a toggle stores both switches.
    EXPECT_EQ(reader->GetInt(AudioManager::PP_musicOnOff_, -1), 1);
  }
  {
    AudioWorld run(engine::PrefsStore::Open(file));
    AudioManager* audio = run.AddAudioManager();
    EXPECT_FALSE(audio->isSound());
    EXPECT_FALSE(audio->GetVolume());
    EXPECT_TRUE(audio->isMusic());
  }
  // SQLite may leave its write-ahead log files beside the database; removing a file that does not
  // exist is no error.
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + suffix);
}

TEST(AudioManagerInstance, IsFoundOnFirstUse) {
  AudioWorld world;
  // Asking before a manager exists yields null, and that miss must not be remembered, or the next
  // lookup would fail too.
  EXPECT_EQ(AudioManager::Instance(), nullptr);
  AudioManager* audio = world.AddAudioManager();
  EXPECT_EQ(AudioManager::Instance(), audio);
  // Living in the persistent scene keeps the manager, and with it the music, alive when another
  // scene is loaded.
  EXPECT_EQ(audio->gameObject().scene(), &world.engine.persistentScene());
}

}  // namespace
}  // namespace cloudhop
