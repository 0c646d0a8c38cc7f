// The real scene, played the way a child plays it: fingers on the screen.
#include "games/piano/piano_scene.h"

#include <gtest/gtest.h>

#include "games/piano/song_text.h"
#include "games/piano/tests/piano_test_util.h"
#include "platform/anim/animator.h"
#include "platform/resources/resources.h"

namespace cloudhop::testing {
namespace {

// The bot's frames: a child's taps need no finer steps.
constexpr float kBotFrame = 1.0f / 30.0f;

// Builds the real scene for each test. A constructor cannot use ASSERT, so the tests check `piano`
// themselves before they use it.
struct PianoScene : ::testing::Test, PianoWorld {
  Partitura* piano = nullptr;

  PianoScene() {
    BuildPianoScene(e, kPianoRow);
    Frames(2);
    piano = e.FindObjectOfType<Partitura>();
  }

  engine::RectTransform& RectOf(const char* name) {
    engine::GameObject* o = e.Find(name);
    EXPECT_TRUE(o) << name;
    return engine::EnsureRectTransform(*o);
  }

  // A point 85% along a key from its left end: past the black keys on a white key.
  static engine::Vec2 Touchable(Tecla& key) {
    // Corner 0 is the lower left and corner 2 the upper right. On a key from x = 0 to 400 the
    // touch lands at 340, half way up.
    auto c = key.rectTransform().GetWorldCorners();
    return {c[0].x + 0.85f * (c[2].x - c[0].x), (c[0].y + c[2].y) / 2};
  }

  // Gives null both when no key is highlighted and when several are, so one check on the result
  // covers either fault.
  TeclaPiano* HighlightedKey() const {
    TeclaPiano* found = nullptr;
    int count = 0;
    for (auto& k : piano->teclas)
      if (auto* key = dynamic_cast<TeclaPiano*>(k.get()); key && key->highlighted()) {
        found = key;
        ++count;
      }
    return count == 1 ? found : nullptr;
  }

  // Down in one frame and up in the next, so each tap takes two frames.
  void BotTap(engine::Vec2 at) {
    input.InjectTouch(0, at, engine::TouchPhase::Began);
    e.Step(kBotFrame);
    input.InjectTouch(0, at, engine::TouchPhase::Ended);
    e.Step(kBotFrame);
  }
};

// Follows the highlight through each song as a child would and compares every key with the song's
// own file, so a note dropped or out of order shows up by name.
TEST_F(PianoScene, ABotPlaysEverySongToItsCelebration) {
  ASSERT_TRUE(piano);
  engine::GameObject* celebration = &piano->_celebrationCanvasGroup->gameObject();
  ASSERT_TRUE(celebration);
  std::vector<engine::Animator*> gloms;
  // Passing true also finds inactive objects, which the celebration's five Gloms need, as their
  // layer is still hidden.
  for (auto* a : e.FindObjectsOfType<engine::Animator>(true)) gloms.push_back(a);
  ASSERT_EQ(gloms.size(), 8u) << "three Gloms on top and five in the celebration";

  const auto& songs = PianoSongs();
  // Goes one round past the last song: the remainder brings the index back to 0, and that round
  // only checks that the first song loads.
  for (size_t song = 0; song <= songs.size(); ++song) {
    const size_t expected = song % songs.size();
    const auto notes = SplitSongEntries(engine::Resources::LoadText(songs[expected].notes).value_or(""));
    ASSERT_FALSE(notes.empty()) << songs[expected].notes;
    BotTap(Centre(RectOf("Canvas/TopBar/StartSongButton")));
    ASSERT_TRUE(piano->isPlayingSong()) << "song " << song;
    ASSERT_EQ(piano->notasPoolSize, static_cast<int>(notes.size())) << songs[expected].notes;
    if (song == songs.size()) break;  // after the last song, the first comes round again

    int pressed = 0;
    // The limit keeps a score that never ends from hanging the test.
    for (int guard = 0; piano->isPlayingSong() && guard < 5000; ++guard) {
      TeclaPiano* key = HighlightedKey();
      ASSERT_TRUE(key) << songs[expected].notes << ": one key shows before note " << pressed;
      ASSERT_EQ(key->name(), notes[pressed]) << songs[expected].notes << ", note " << pressed;
      // When a note repeats, its key is still down and would ignore the tap, yet `pressed` would
      // count it. Waiting for the release keeps the count level with the score.
      if (key->isOn) {
        e.Step(kBotFrame);
        continue;
      }
      BotTap(Touchable(*key));
      ++pressed;
    }
    EXPECT_EQ(pressed, static_cast<int>(notes.size())) << songs[expected].notes;
    EXPECT_TRUE(celebration->activeSelf()) << songs[expected].notes << " is celebrated";
    // Gives the animators a frame to enter their new state.
    e.Step(kBotFrame);
    for (auto* g : gloms) EXPECT_EQ(g->currentStateName(), "Tocando") << songs[expected].notes << ": the Gloms dance";
    // 400 frames of 1/30 s are over 13 s, well beyond the celebration's 4.7 s.
    for (int guard = 0; celebration->activeSelf() && guard < 400; ++guard) e.Step(kBotFrame);
    EXPECT_FALSE(celebration->activeSelf());
    EXPECT_TRUE(e.Find("Canvas/TopBar/StartSongButton")) << "the start button is back";
  }
}

// One finger goes down on the lowest key and slides to the highest without lifting, so the keys
// after the first sound through OnPointerEnter.
TEST_F(PianoScene, ASlideAcrossAllKeysPlaysEachKeyOnce) {
  ASSERT_TRUE(piano);
  // Each key a clip of its own that lasts the whole slide, to count what sounded.
  std::vector<engine::AudioClipPtr> clips;
  for (auto& k : piano->teclas) {
    clips.push_back(Tone(3, k->name().c_str()));
    k->audioClip = clips.back();
  }
  // Over the black keys too: a third of the way along the white ones.
  auto corners = [](Tecla& k) { return k.rectTransform().GetWorldCorners(); };
  auto low = corners(*piano->teclas.front()), high = corners(*piano->teclas.back());
  const float x = low[0].x + (low[2].x - low[0].x) / 3;
  const float from = (low[0].y + low[2].y) / 2, to = (high[0].y + high[2].y) / 2;
  input.InjectTouch(0, {x, from}, engine::TouchPhase::Began);
  Frames(1);
  // The step must stay smaller than the part of a key the finger crosses, or the slide would jump
  // over a key.
  for (float y = from; y <= to; y += 12) {
    input.InjectTouch(0, {x, y}, engine::TouchPhase::Moved);
    Frames(1);
  }
  input.InjectTouch(0, {x, to}, engine::TouchPhase::Ended);
  Frames(1);
  // The clips outlast the slide, so a key that sounded twice would count 2 here.
  for (size_t k = 0; k < clips.size(); ++k)
    EXPECT_EQ(Playing(clips[k]), 1) << piano->teclas[k]->name() << " sounds once";
}

// The PianoScene fixture builds its scene in its constructor, too late for this test, which must
// turn multi-touch off first. Hence the plain world.
TEST(PianoSceneFingers, TwoFingersPlayTwoKeysEvenAfterASceneWithOneFinger) {
  PianoWorld w;
  w.input.SetMultiTouchEnabled(false);  // as a one-finger game may leave it
  BuildPianoScene(w.e, kPianoRow);
  w.Frames(2);
  auto* piano = w.e.FindObjectOfType<Partitura>();
  ASSERT_TRUE(piano);
  Tecla& c4 = *piano->teclas[0];
  // Black keys count too: C, Cs, D, Ds, E, F, Fs, G puts G4 at index 7.
  Tecla& g4 = *piano->teclas[7];
  w.input.InjectTouch(0, PianoScene::Touchable(c4), engine::TouchPhase::Began);
  w.input.InjectTouch(1, PianoScene::Touchable(g4), engine::TouchPhase::Began);
  w.Frames(1);
  EXPECT_TRUE(c4.isOn);
  EXPECT_TRUE(g4.isOn) << "the second finger is heard too";
}

TEST_F(PianoScene, KeysAreInOrderAndSoundTheirNotes) {
  ASSERT_TRUE(piano);
  const std::vector<std::string> names = PianoKeyNames();
  // Two octaves of twelve keys and the closing C6.
  ASSERT_EQ(piano->teclas.size(), 25u);
  // Starts below the screen, so the lowest key passes the first comparison.
  float lastY = -1;
  for (size_t k = 0; k < names.size(); ++k) {
    Tecla& key = *piano->teclas[k];
    EXPECT_EQ(key.name(), names[k]);
    // The key hands this index to the score when played, so it must match the key's place in
    // `teclas`.
    EXPECT_EQ(key.notaIdx, static_cast<int>(k));
    EXPECT_EQ(key.audioClip->name(), names[k]) << "the clip of its own note";
    const float y = key.transform().position().y;
    EXPECT_GT(y, lastY) << names[k] << " lies above the key below it";
    lastY = y;
  }
}

}  // namespace
}  // namespace cloudhop::testing
