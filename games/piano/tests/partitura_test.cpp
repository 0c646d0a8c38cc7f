/*
 * Plays short songs on a small piano by tapping its keys and stepping the engine frame by frame,
 * then reads the score, the key tints, the sounds and the buttons. The tests let a frame pass
 * after building, so that positions are laid out before they are compared. Shell hooks are filled
 * in before the piano is built. Waits are chosen around the key's 0.25 s press, the strip's
 * one-second move and the celebration's times, so changing one of those means changing the waits
 * too.
 */
#include <gtest/gtest.h>

#include "games/piano/tests/piano_test_util.h"
#include "platform/core/log.h"

namespace cloudhop::testing {
namespace {

using engine::Color;
using Keys = std::vector<int>;

// Indices into the small piano's keys, which must keep the order of its names.
constexpr int C4 = 0, D4 = 1, E4 = 2, F4 = 3, G4 = 4;
const float kTip = MiniPiano::kKeyLength;  // x of teclas[0], where the next note is brought

::testing::AssertionResult Near(float got, float want, float tolerance = 0.5f) {
  if (std::abs(got - want) <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << got << ", expected " << want;
}

// Note i belongs to key i here, so a note's place in the song is also its key index.
const SongText kScale{"C4, D4, E4, F4, G4", "4, 4, 4, 4, 4"};
// Each song starts on a different key, so the keys in the score tell which song was loaded.
const std::vector<SongText> kThreeSongs = {
    {"C4, D4", "4, 4"},
    {"E4, F4, G4", "4, 4, 2"},
    {"G4, C4", "2, 2"},
};

struct PianoScore : ::testing::Test, MiniPiano {};

TEST_F(PianoScore, StartSongLaysTheNotesLevelWithTheirKeys) {
  // The stray spaces and the line break test the trimming; the four durations ask for four
  // different picture ranges.
  BuildAndSettle({{" C4, E4 ,G4,\n D4\n", "2, 4, 8, 16"}});
  piano->StartSong();

  EXPECT_TRUE(piano->isPlayingSong());
  EXPECT_TRUE(piano->_songIsPlaying);
  EXPECT_FALSE(start->activeSelf()) << "the start button gives way to the stop button";
  EXPECT_TRUE(stop->activeSelf());
  ASSERT_EQ(ScoreKeys(), (Keys{C4, E4, G4, D4})) << "names trimmed and looked up in notas";
  EXPECT_EQ(Highlighted(), Keys{C4}) << "the first note's key shows";
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(Near(NotePosition(i).y, KeyY(ScoreKeys()[i]))) << "note " << i << " is level with its key";
    // With a spacing of 150 the notes lie at 0, 150, 300 and 450 within the strip.
    EXPECT_TRUE(Near(piano->notasPool[i]->rectTransform().anchoredPosition().x, i * kSpacing))
        << "note " << i << " is i strip widths along";
  }
  const int half = PictureOf(0), quarter = PictureOf(1), eighth = PictureOf(2), sixteenth = PictureOf(3);
  EXPECT_TRUE(half >= 1 && half <= 4) << half;
  EXPECT_TRUE(quarter >= 5 && quarter <= 8) << quarter;
  EXPECT_TRUE(eighth >= 9 && eighth <= 12) << eighth;
  // 17 is the last of the small piano's 18 pictures.
  EXPECT_TRUE(sixteenth >= 13 && sixteenth <= 17) << sixteenth;
}

TEST_F(PianoScore, TheStripBringsEachNoteToTheFirstKey) {
  BuildAndSettle({kScale});
  piano->StartSong();
  const float note0 = NotePosition(0).x;
  ASSERT_GT(note0, kTip + 100) << "the first note starts out in the score";
  Seconds(0.5f);
  // Half way through the move, out-quad has covered 1 - 0.5 * 0.5 = 0.75 of the way. From 740 to
  // 400 that is 740 - 255 = 485.
  EXPECT_TRUE(Near(NotePosition(0).x, note0 + 0.75f * (kTip - note0), 2)) << "out-quad: three quarters at half time";
  // Together with the half second before, this makes 1.1 s, just past the end of the move.
  Seconds(0.6f);
  EXPECT_TRUE(Near(NotePosition(0).x, kTip)) << "after notaMoveDuration the note is at teclas[0]'s x";
  EXPECT_TRUE(Near(NotePosition(1).x, kTip + kSpacing));

  // A right key mid-move: the strip moves on from where it is, by the gap still left.
  Press(C4);
  // The first key's move is still under way here, so the second press has to cover what is left of
  // it plus another 150.
  Seconds(0.3f);
  Press(D4);
  Seconds(1.1f);
  EXPECT_TRUE(Near(NotePosition(2).x, kTip)) << "the third note arrives even though the move was cut short";
  EXPECT_TRUE(Near(NotePosition(2).y, KeyY(E4))) << "moving leaves the notes level with their keys";
}

TEST_F(PianoScore, AWrongKeyOnlySounds) {
  BuildAndSettle({kScale});
  piano->StartSong();
  // The opening move must be over first; otherwise the strip would be moving anyway and the check
  // on its position would prove nothing.
  Seconds(1.1f);
  Press(E4);
  EXPECT_EQ(Playing(clips[E4]), 1) << "the wrong key sounds";
  EXPECT_EQ(piano->currentNota, 0) << "the score waits";
  EXPECT_EQ(Highlighted(), Keys{C4});
  EXPECT_TRUE(Near(NotePosition(0).x, kTip)) << "the strip does not move";
  Seconds(0.3f);
  Press(C4);
  EXPECT_EQ(piano->currentNota, 1);
  EXPECT_EQ(Highlighted(), Keys{D4});
}

TEST_F(PianoScore, AKeyPressedAgainWhilePressedIsIgnored) {
  // All three notes are the same key, so a second press that got through would be a right one and
  // would step the score. With different notes the score would ignore it anyway.
  BuildAndSettle({{"C4, C4, C4", "4, 4, 4"}});
  piano->StartSong();
  Press(C4);
  EXPECT_TRUE(keys[C4]->isOn);
  Press(C4);  // two frames later, well inside the key's 0.25 s
  EXPECT_EQ(Playing(clips[C4]), 1) << "one sound per press of the key";
  EXPECT_EQ(piano->currentNota, 1) << "and one step of the score";
  Seconds(0.3f);
  EXPECT_FALSE(keys[C4]->isOn);
  Press(C4);
  // The clip is 2 s long, so the first sound is still playing and the two add up.
  EXPECT_EQ(Playing(clips[C4]), 2) << "released, it sounds again";
  EXPECT_EQ(piano->currentNota, 2);
}

TEST_F(PianoScore, TheNextNoteOnTheKeyJustPressedKeepsItHighlighted) {
  BuildAndSettle({{"C4, C4, D4", "4, 4, 4"}});
  piano->StartSong();
  Press(C4);
  EXPECT_EQ(Highlighted(), Keys{C4});
  // A press tints the key before it tells the score, so the highlight the score puts back is
  // painted over the press tint.
  EXPECT_EQ(keys[C4]->image->color, highlight) << "the key is highlighted again at once";
  Seconds(0.3f);
  EXPECT_FALSE(keys[C4]->isOn);
  // The end of the press first turns the key white; TeclaPiano then paints the highlight again
  // because its flag is still set.
  EXPECT_EQ(keys[C4]->image->color, highlight) << "and still shows when its press ends";

  Press(C4);
  EXPECT_EQ(Highlighted(), Keys{D4});
  // The flag is cleared while the key is down, so Highlight(false) chooses the press tint instead
  // of white. The key turns white when the press ends.
  EXPECT_EQ(keys[C4]->image->color, pressed) << "the key let go of its highlight keeps its press tint";
  EXPECT_EQ(keys[D4]->image->color, highlight);
  Seconds(0.3f);
  EXPECT_EQ(keys[C4]->image->color, Color::White());
}

TEST_F(PianoScore, ASongStoppedEarlyIsOfferedAgain) {
  BuildAndSettle(kThreeSongs);
  const std::vector<Keys> songs = {{C4, D4}, {E4, F4, G4}, {G4, C4}};
  struct Case {
    const char* name;
    int stoppedSong;
  };
  // For the last song, a wrongly advanced index would wrap to 0, which the first case alone could
  // not show.
  for (Case c : {Case{"the first song", 0}, Case{"the last song, not the first", 2}}) {
    piano->currentSong = c.stoppedSong;
    piano->StartSong();
    ASSERT_EQ(ScoreKeys(), songs[c.stoppedSong]) << c.name;
    // One note played takes the score to note 1, so the later check for note 0 tells a fresh start
    // from a resumed song. Every song has at least two notes, so this press cannot finish it.
    Press(ScoreKeys()[0]);
    piano->StopSongButtonPressed();
    EXPECT_FALSE(piano->isPlayingSong()) << c.name;
    EXPECT_TRUE(start->activeSelf()) << c.name;
    EXPECT_FALSE(stop->activeSelf()) << c.name;
    EXPECT_TRUE(Highlighted().empty()) << c.name;
    EXPECT_EQ(strip->transform().childCount(), 0) << c.name << ": the notes are gone";
    EXPECT_EQ(piano->currentSong, c.stoppedSong) << c.name;
    // Lets the 0.25 s press run out before the song is started again.
    Seconds(0.3f);
    piano->StartSong();
    EXPECT_EQ(ScoreKeys(), songs[c.stoppedSong]) << c.name << " is played again";
    EXPECT_EQ(piano->currentNota, 0) << c.name << " from its start";
    // Leaves no song playing for the next case.
    piano->StopSongButtonPressed();
  }
}

TEST_F(PianoScore, FinishedSongsGoInTurnAndWrapAround) {
  BuildAndSettle(kThreeSongs);
  // The fourth entry repeats the first song, which checks the step from the last index back to 0.
  const std::vector<Keys> order = {{C4, D4}, {E4, F4, G4}, {G4, C4}, {C4, D4}};
  for (size_t i = 0; i < order.size(); ++i) {
    piano->StartSong();
    ASSERT_EQ(ScoreKeys(), order[i]) << "song " << i;
    PlayToTheEnd();
    // The next StartSong has to wait for the whole celebration: 4 s shown, 0.7 s fading and a
    // small margin.
    Seconds(Partitura::kCelebrationShown + Partitura::kCelebrationFadeOut + 0.1f);
    ASSERT_FALSE(piano->_songIsPlaying) << "song " << i << " is over";
  }
}

TEST_F(PianoScore, TheLastNoteCelebratesThenQueuesTheNextSong) {
  int interstitials = 0;
  minigame::Shell().showInterstitial = [&] { ++interstitials; };
  BuildAndSettle(kThreeSongs);
  piano->StartSong();
  PlayToTheEnd();

  EXPECT_FALSE(piano->isPlayingSong()) << "the score is hidden";
  EXPECT_TRUE(celebration->gameObject().activeSelf());
  EXPECT_FALSE(piano->enabled()) << "the piano rests meanwhile";
  EXPECT_TRUE(Highlighted().empty());
  // The last press began two frames ago.
  Frames(13);
  // Two frames of the last tap and these 13 make 15, or 0.25 s, so alpha should be near 0.5.
  EXPECT_TRUE(Near(celebration->alpha, 15 * kFrame / Partitura::kCelebrationFadeIn, 0.01f)) << "fading in over 0.5 s";
  // This makes 31 frames, one more than the 30 of the fade in.
  Frames(16);
  EXPECT_FLOAT_EQ(celebration->alpha, 1);

  // The back key and the stop button are not heard during the celebration.
  input.InjectKey(engine::Key::Escape, true);
  Frames(1);
  input.InjectKey(engine::Key::Escape, false);
  piano->StopSongButtonPressed();
  Frames(1);
  EXPECT_EQ(menuLoads, 0);
  EXPECT_TRUE(piano->_songIsPlaying) << "the finished song is not stopped early";

  // Frames counted after the one of the last press: the fade out starts 4 s (240 frames) on.
  int frame = 32;
  // The 32 is one frame for lifting the finger, then 13, 16, 1 and 1. At frame 260 the fade out
  // has run for 21 frames, 0.35 s of 0.7 s, so alpha is again near 0.5.
  Frames(260 - frame);
  frame = 260;
  EXPECT_TRUE(Near(celebration->alpha, 1 - 21 * kFrame / Partitura::kCelebrationFadeOut, 0.03f))
      << "fading out over 0.7 s";
  // The interstitial must wait until the fade out is over, so none has been shown yet.
  EXPECT_EQ(interstitials, 0);
  // The limit of 400 ends the loop if the celebration never closes; the check below then fails
  // instead of the test hanging.
  for (; celebration->gameObject().activeSelf() && frame < 400; ++frame) Frames(1);
  // 42 frames are 0.7 s at 60 frames a second.
  EXPECT_NEAR(frame, 240 + 42, 1) << "shown 4 s, then 0.7 s of fading";
  EXPECT_FALSE(celebration->gameObject().activeSelf());
  EXPECT_EQ(interstitials, 1);
  EXPECT_TRUE(piano->enabled());
  EXPECT_FALSE(piano->_songIsPlaying);
  EXPECT_TRUE(start->activeSelf());
  EXPECT_FALSE(stop->activeSelf());
  EXPECT_EQ(piano->currentSong, 1) << "the next song waits";
}

TEST_F(PianoScore, ThePoolGrowsHidesAndShowsNotes) {
  BuildAndSettle({kScale});
  // Counts the active notes. The vector's size also includes hidden ones, so only notasPoolSize
  // tells how many are in use.
  auto shown = [this] {
    int n = 0;
    for (auto& nota : piano->notasPool) n += nota->gameObject().activeSelf();
    return n;
  };
  piano->ResizePool(5);
  EXPECT_EQ(piano->notasPool.size(), 5u);
  EXPECT_EQ(shown(), 5);
  piano->ResizePool(2);
  EXPECT_EQ(piano->notasPool.size(), 5u) << "the pool keeps its notes";
  EXPECT_EQ(shown(), 2);
  // Growing from 2 to 4 shows notes that were hidden, as the pool still holds five.
  piano->ResizePool(4);
  EXPECT_EQ(shown(), 4);
  EXPECT_EQ(piano->notasPoolSize, 4);
  // Unlike shrinking, this removes the notes themselves from the pool and from the strip.
  piano->DestroySong();
  EXPECT_TRUE(piano->notasPool.empty());
  EXPECT_EQ(piano->notasPoolSize, 0);
  EXPECT_EQ(strip->transform().childCount(), 0);
}

// A plain TEST, as each case builds a piano of its own and shares nothing with the one before.
TEST(PianoScoreContent, BrokenSongFilesStillPlay) {
  struct Case {
    const char* name;
    SongText song;
    Keys keys;
    const char* warning;
  };
  const Case cases[] = {
      {"a name no key has is left out", {"C4, H9, D4", "4, 4, 4"}, {C4, D4}, "\"H9\""},
      {"more notes than durations: the notes with one", {"C4, D4, E4", "4, 4"}, {C4, D4}, "has 3 notes but"},
      {"more durations than notes: the durations with one", {"C4", "4, 4, 4"}, {C4}, "has 1 notes but"},
      {"an unreadable duration draws a quarter", {"C4, D4", "4, crotchet"}, {C4, D4}, "\"crotchet\""},
  };
  for (const Case& c : cases) {
    MiniPiano t;
    t.BuildAndSettle({c.song});
    // Capturing starts after the build, so the warning has to come from StartSong.
    engine::LogCapture log;
    t.piano->StartSong();
    EXPECT_EQ(t.ScoreKeys(), c.keys) << c.name;
    EXPECT_TRUE(log.ContainsPart(c.warning)) << c.name;
    // A dropped note must not leave a gap in the score, or the song would stop at a note no key
    // can play.
    t.PlayToTheEnd();
    EXPECT_TRUE(t.celebration->gameObject().activeSelf()) << c.name << ": the song can be finished";
  }
  MiniPiano t;
  t.BuildAndSettle({{"C4, D4", "4, crotchet"}});
  t.piano->StartSong();
  // The unreadable second duration must land in the quarter's range, 5 to 8.
  EXPECT_TRUE(t.PictureOf(1) >= 5 && t.PictureOf(1) <= 8) << t.PictureOf(1);
}

TEST_F(PianoScore, ASongWithoutNotesDoesNotLeaveAnEmptyScore) {
  // " , " splits into two blank entries, which are both dropped, so the song has no notes at all.
  BuildAndSettle({{" , ", ""}, {"C4", "4"}});
  engine::LogCapture log;
  piano->StartSong();
  EXPECT_TRUE(log.ContainsPart("has no notes")) << "a warning names the song";
  EXPECT_FALSE(piano->_songIsPlaying);
  EXPECT_FALSE(piano->isPlayingSong());
  EXPECT_TRUE(start->activeSelf()) << "the child can start again";
  // A song without notes is passed over, unlike one stopped early, which is offered again.
  // Otherwise every start would meet the same empty song.
  piano->StartSong();
  EXPECT_EQ(ScoreKeys(), Keys{C4}) << "and gets the next song";
}

TEST_F(PianoScore, NoSongsAtAll) {
  BuildAndSettle({});
  engine::LogCapture log;
  piano->StartSong();
  EXPECT_TRUE(log.ContainsPart("no songs"));
  EXPECT_FALSE(piano->_songIsPlaying);
  EXPECT_TRUE(start->activeSelf());
}

// ---- home ----

struct PianoHome : ::testing::Test, MiniPiano {
  // Counts the shell's calls. The hooks capture this fixture, so they may be called only while it
  // lives, and the constructor sets them before a test builds its piano.
  int homeEvents = 0, removedBanners = 0, interstitials = 0;
  PianoHome() {
    minigame::Shell().homeButtonEvent = [this] { ++homeEvents; };
    minigame::Shell().removeBanner = [this] { ++removedBanners; };
    minigame::Shell().showInterstitial = [this] { ++interstitials; };
  }
  // Holds the key for one frame and spends another on the release, which also gives a menu load
  // put off to the frame's end time to happen.
  void EscapeKey() {
    input.InjectKey(engine::Key::Escape, true);
    Frames(1);
    input.InjectKey(engine::Key::Escape, false);
    Frames(1);
  }
};

TEST_F(PianoHome, GoingHomeTakesTheFixedSteps) {
  BuildAndSettle({kScale});
  piano->GoToMainMenu();
  EXPECT_EQ(homeEvents, 1);
  EXPECT_EQ(Playing(click), 1) << "the button sound";
  EXPECT_TRUE(audio->changingMusic()) << "the music fades out";
  EXPECT_EQ(removedBanners, 1);
  EXPECT_EQ(interstitials, 1);
  // The load is put off, so it can be counted only after the next frame.
  EXPECT_EQ(menuLoads, 0) << "the menu loads at the end of the frame";
  Frames(1);
  EXPECT_EQ(menuLoads, 1);
}

TEST_F(PianoHome, TheBackKeyGoesHome) {
  BuildAndSettle({kScale});
  EscapeKey();
  EXPECT_EQ(menuLoads, 1) << "with no back-key notification the piano watches Escape";
}

TEST_F(PianoHome, TheBackNotificationIsHeardWhileEnabled) {
  engine::Notification<> back;
  // Set before the build, so that the piano finds the notification when it first becomes enabled.
  minigame::Shell().backButtonPressed = &back;
  BuildAndSettle({kScale});
  EscapeKey();
  EXPECT_EQ(menuLoads, 0) << "the notification, not the key, is listened to";
  // Disabling ends the subscription and enabling makes a new one; the final count of 1 shows that
  // the piano subscribes only once.
  piano->SetEnabled(false);
  back.Dispatch();
  Frames(1);
  EXPECT_EQ(menuLoads, 0) << "disabled, the piano is not subscribed";
  piano->SetEnabled(true);
  back.Dispatch();
  Frames(1);
  EXPECT_EQ(menuLoads, 1);
}

TEST_F(PianoScore, OpeningThePianoFadesTheMusicOut) {
  // The 20 s tune cannot run out by itself in the half second below, so its silence must come from
  // the fade.
  audio->PlayMusic(Tone(20, "menu music"), 1);
  Frames(1);
  ASSERT_TRUE(audio->musicSource()->isPlaying());
  BuildAndSettle({kScale});
  EXPECT_TRUE(audio->changingMusic());
  Seconds(0.5f);
  EXPECT_FALSE(audio->musicSource()->isPlaying()) << "faded out with no next track";
}

}  // namespace
}  // namespace cloudhop::testing
