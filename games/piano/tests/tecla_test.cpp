/*
 * Plays a small piano through injected touches, then checks the trigger that sets the Gloms
 * dancing. Each fixture test builds the piano first, sends touches, and lets frames run where the
 * input or the release delay needs them. A key is judged by its `isOn` flag, its image colour and
 * the number of times its clip has sounded.
 */
#include <gtest/gtest.h>

#include "games/piano/piano_gloms_animator_trigger.h"
#include "games/piano/tests/piano_test_util.h"

namespace cloudhop::testing {
namespace {

using engine::Color;

struct PianoKeys : ::testing::Test, MiniPiano {};

TEST_F(PianoKeys, APressSoundsTintsAndReleasesAfterItsDelay) {
  BuildAndSettle({});
  Down(KeyCentre(2));
  EXPECT_EQ(Playing(clips[2]), 1) << "the key's own note";
  EXPECT_TRUE(keys[2]->isOn);
  EXPECT_EQ(keys[2]->image->color, pressed);
  Up(KeyCentre(2));
  // The two waits lie either side of the 0.25 s delay: 0.2 s falls short of it and 0.3 s in all is
  // past it.
  Seconds(0.2f);
  EXPECT_TRUE(keys[2]->isOn) << "still pressed inside its 0.25 s, finger up or not";
  Seconds(0.1f);
  EXPECT_FALSE(keys[2]->isOn);
  EXPECT_EQ(keys[2]->image->color, Color::White());
  for (size_t k = 0; k < keys.size(); ++k) {
    if (k == 2) continue;
    EXPECT_EQ(Playing(clips[k]), 0) << "key " << k << " stays silent";
  }
}

TEST_F(PianoKeys, TwoFingersPlayTwoKeysAtOnce) {
  BuildAndSettle({});
  // Both touches begin before the one frame runs, so the same frame has to handle two fingers;
  // their ids keep them apart.
  input.InjectTouch(0, KeyCentre(0), engine::TouchPhase::Began);
  input.InjectTouch(1, KeyCentre(3), engine::TouchPhase::Began);
  Frames(1);
  EXPECT_EQ(Playing(clips[0]), 1);
  EXPECT_EQ(Playing(clips[3]), 1);
  EXPECT_TRUE(keys[0]->isOn && keys[3]->isOn);
  // A second finger on a key already held does not sound it twice.
  input.InjectTouch(2, KeyCentre(3), engine::TouchPhase::Began);
  Frames(1);
  EXPECT_EQ(Playing(clips[3]), 1);
}

TEST_F(PianoKeys, ASlidingFingerPlaysEachKeyItEnters) {
  BuildAndSettle({});
  const float x = kKeyLength / 2;
  input.InjectTouch(0, {x, KeyY(0)}, engine::TouchPhase::Began);
  Frames(1);
  // Up over every key at 25 points a frame, then back down onto the top two within their delay.
  for (float y = KeyY(0); y <= KeyY(4); y += 25) {
    input.InjectTouch(0, {x, y}, engine::TouchPhase::Moved);
    Frames(1);
  }
  for (int k = 0; k < 5; ++k) EXPECT_EQ(Playing(clips[k]), 1) << "key " << k << " once";
  // The loop ended on key 4, so this jump goes straight back to key 3, entered only a few frames
  // earlier.
  input.InjectTouch(0, {x, KeyY(3)}, engine::TouchPhase::Moved);
  Frames(1);
  EXPECT_EQ(Playing(clips[3]), 1) << "entered again while still pressed: silent";
  // Longer than the 0.25 s delay, so key 4 lets go although the finger has stayed down on the
  // keyboard.
  Seconds(0.3f);
  input.InjectTouch(0, {x, KeyY(4)}, engine::TouchPhase::Moved);
  Frames(1);
  EXPECT_EQ(Playing(clips[4]), 2) << "entered again once released: it sounds";
}

TEST_F(PianoKeys, HighlightShowsTheNextKey) {
  BuildAndSettle({});
  keys[1]->Highlight(true);
  EXPECT_EQ(keys[1]->image->color, highlight);
  keys[1]->Highlight(false);
  EXPECT_EQ(keys[1]->image->color, Color::White());

  Down(KeyCentre(1));
  // No time passes from here to the end of the test, so the key is still inside its press delay
  // when the highlight goes. That is why the tint comes back and not white.
  keys[1]->Highlight(true);
  EXPECT_EQ(keys[1]->image->color, highlight) << "a highlight shows at once, even on a pressed key";
  keys[1]->Highlight(false);
  EXPECT_EQ(keys[1]->image->color, pressed) << "taken away from a pressed key, the press tint is back";
}

TEST(PianoKeyDefaults, HighlightIsOpaqueBlue) { EXPECT_EQ(TeclaPiano().highlightColor, Color(0, 0, 1, 1)); }

TEST_F(PianoKeys, ADisabledKeyLetsGo) {
  BuildAndSettle({});
  Down(KeyCentre(0));
  // Off and on again with no frame between: the key has to be reset by the switch itself, not by a
  // later update.
  keys[0]->gameObject().SetActive(false);
  keys[0]->gameObject().SetActive(true);
  EXPECT_FALSE(keys[0]->isOn) << "its press routine stopped with it; it must not stay down";
  EXPECT_EQ(keys[0]->image->color, Color::White());
  // Ends the first touch, so the next one is a new press; the count of 2 shows that the key can
  // sound again.
  Up(KeyCentre(0));
  Down(KeyCentre(0));
  EXPECT_EQ(Playing(clips[0]), 2);
}

// ---- the dancing Gloms ----

TEST(PianoGloms, EveryShowMakesEveryGlomDance) {
  PianoWorld w;
  auto controller = std::make_shared<engine::AnimatorController>();
  // A Glom idles until the trigger fires, dances through one 0.5 s clip and goes back to idle by
  // itself.
  controller->AddState("Idle", nullptr);
  controller->AddState("Dance", std::make_shared<engine::AnimationClip>("Dance", 0.5f));
  controller->AddTrigger("tocando");
  controller->AddTransition({.fromAnyState = true, .to = "Dance", .conditions = {{"tocando"}}});
  controller->AddTransition({.from = "Dance", .to = "Idle", .exitTime = 1.0f});
  std::vector<engine::Animator*> gloms;
  Piano_GlomsAnimatorTriggerSettings s;
  for (int i = 0; i < 3; ++i) {
    gloms.push_back(
        w.e.CreateObject("Glom")->AddComponent<engine::Animator>(engine::AnimatorSettings{.controller = controller}));
    s._animators.emplace_back(gloms.back());
  }
  engine::GameObject* panel = w.e.CreateObject("Celebration");
  // Hidden before the trigger component is added, so that adding it does not count as a show and
  // start a dance early.
  panel->SetActive(false);
  panel->AddComponent<Piano_GlomsAnimatorTrigger>(s);
  w.Frames(2);
  for (auto* g : gloms) EXPECT_EQ(g->currentStateName(), "Idle") << "hidden, nobody dances";

  // The second round shows that the trigger fires each time the panel appears, not just the first
  // time.
  for (int show = 0; show < 2; ++show) {
    panel->SetActive(true);
    w.Frames(2);
    for (auto* g : gloms) EXPECT_EQ(g->currentStateName(), "Dance") << "show " << show;
    panel->SetActive(false);
    // One second outlasts the 0.5 s dance. The Gloms are not children of the panel, so hiding it
    // does not stop their animators.
    w.Seconds(1);
    for (auto* g : gloms) EXPECT_EQ(g->currentStateName(), "Idle") << "after show " << show;
  }
}

}  // namespace
}  // namespace cloudhop::testing
