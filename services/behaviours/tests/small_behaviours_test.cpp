// The small timed, random and layout behaviours.
#include <gtest/gtest.h>

#include <set>

#include "services/behaviours/layout_behaviours.h"
#include "services/behaviours/random_behaviours.h"
#include "services/behaviours/tests/behaviours_test_util.h"
#include "services/behaviours/timed_behaviours.h"

namespace cloudhop {
namespace {

using engine::TouchPhase;
using testing::kFrame;
using testing::NamedSprite;
using testing::UiWorld;

TEST(ChangeBetweenSprites, StartsWithTheSecondPictureThenCyclesAtRandomWaits) {
  UiWorld ui;
  engine::GameObject* o = ui.Node("Hand");
  auto* image = o->AddComponent<engine::Image>();
  const std::vector<Sprite> pictures = {NamedSprite("up"), NamedSprite("down"), NamedSprite("side")};
  o->AddComponent<ChangeBetweenSprites>(
      ChangeBetweenSpritesSettings{.spritesToChange = pictures, .minTimeToChange = 0.25f, .maxTimeToChange = 0.5f});
  std::vector<std::string> shown;
  std::vector<int> changeFrames;
  std::shared_ptr<engine::Texture> last;
  // Long enough for four pictures even at the slowest pace: at about 60 frames a second a 0.5 s
  // wait takes some 31 frames, so changes come no later than frames 1, 32, 63 and 94.
  for (int f = 1; f <= 120; ++f) {
    ui.Step();
    // `last` starts null, so the first picture shown counts as a change too.
    if (image->texture == last) continue;
    last = image->texture;
    for (const Sprite& s : pictures)
      if (s.texture == last) shown.push_back(s.name);
    changeFrames.push_back(f);
  }
  ASSERT_GE(shown.size(), 4u);
  EXPECT_EQ(changeFrames[0], 1) << "the first change comes on the first frame";
  EXPECT_EQ((std::vector<std::string>(shown.begin(), shown.begin() + 4)),
            (std::vector<std::string>{"down", "side", "up", "down"}));
  for (size_t i = 1; i < changeFrames.size(); ++i) {
    const float wait = (changeFrames[i] - changeFrames[i - 1]) * kFrame;
    // A change can only land on a frame, and the time past the wait is dropped, so a measured wait
    // may run up to a frame over. The other half frame on both bounds absorbs rounding.
    EXPECT_GE(wait, 0.25f - kFrame / 2) << i;
    EXPECT_LE(wait, 0.5f + kFrame * 1.5f) << i;
  }
}

TEST(DisableInTime, HidesItsObjectAfterTheTimeSinceEachEnable) {
  UiWorld ui;
  engine::GameObject* o = ui.Node("Sparkle");
  o->AddComponent<DisableInTime>(DisableInTimeSettings{.timeSeconds = 0.5f});
  ui.Step(29);
  EXPECT_TRUE(o->activeSelf()) << "0.5 s have not passed yet";
  ui.Step(3);
  EXPECT_FALSE(o->activeSelf());
  o->SetActive(true);
  // Counted from the first enable this would be frame 52, well past half a second. Still being
  // active shows that the start time was taken anew.
  ui.Step(20);
  EXPECT_TRUE(o->activeSelf()) << "the time counts again from the new enable";
  ui.Step(12);
  EXPECT_FALSE(o->activeSelf());
}

TEST(KillParticles, DestroysItsObjectAfterItsLifetime) {
  UiWorld ui;
  // A handle turns false when its object is destroyed, so the last check can ask about the object
  // without touching freed memory.
  engine::Handle<engine::GameObject> puff(ui.Node("Puff"));
  puff->AddComponent<KillParticles>(KillParticlesSettings{.lifeTime_ = 1});
  // 58 and 62 frames lie just either side of one second, which leaves room for rounding in the
  // summed frame times.
  ui.Step(58);
  EXPECT_TRUE(puff);
  ui.Step(4);
  EXPECT_FALSE(puff);
}

TEST(RandomChildSelector, ShowsOneChildChosenUniformly) {
  std::map<std::string, int> chosen;
  for (uint64_t seed = 1; seed <= 300; ++seed) {
    engine::Engine e;
    e.random().Seed(seed);
    engine::GameObject* parent = e.CreateObject("Hats");
    std::vector<engine::GameObject*> hats;
    for (const char* name : {"cap", "crown", "bow"}) {
      hats.push_back(e.CreateObject(name, parent));
      // All three start hidden, so the one found active below must have been switched on by the
      // selector.
      hats.back()->SetActive(false);
    }
    parent->AddComponent<RandomChildSelector>();
    e.Step(kFrame);
    int shown = 0;
    for (auto* h : hats)
      if (h->activeSelf()) ++shown, ++chosen[h->name()];
    ASSERT_EQ(shown, 1) << "seed " << seed;
  }
  // 300 seeds over three children give 100 each on average, with a standard deviation of about 8.
  // A margin of 30 therefore allows for chance but catches a favoured or forgotten child.
  for (const char* name : {"cap", "crown", "bow"}) EXPECT_NEAR(chosen[name], 100, 30) << name;
}

TEST(SetRandomRotScale, DrawsScaleThenAngleWhetherOrNotItTurns) {
  for (uint64_t seed : {3u, 4u, 5u}) {
    float scales[2], afterwards[2], angles[2];
    // Two fresh engines run from the same seed, first without the turn and then with it, so a
    // difference between the array entries can only come from that setting.
    for (int turn = 0; turn < 2; ++turn) {
      engine::Engine e;
      e.random().Seed(seed);
      engine::GameObject* o = e.CreateObject("Flower");
      o->AddComponent<SetRandomRotScale>(SetRandomRotScaleSettings{.rotAngle = turn == 1});
      e.Step(kFrame);
      scales[turn] = o->transform().localScale().x;
      angles[turn] = o->transform().localRotation();
      // The next number from the generator tells how many were drawn before it. Had the run
      // without a turn skipped the angle draw, this value would differ and everything random after
      // it would shift.
      afterwards[turn] = e.random().Value();
      EXPECT_EQ(o->transform().localScale(), engine::Vec3(scales[turn], scales[turn], scales[turn])) << "uniform";
    }
    EXPECT_GE(scales[0], 2);
    EXPECT_LE(scales[0], 5);
    EXPECT_EQ(scales[0], scales[1]);
    EXPECT_EQ(angles[0], 0) << "no turn unless asked";
    EXPECT_GE(angles[1], -14);
    EXPECT_LE(angles[1], 14);
    EXPECT_EQ(afterwards[0], afterwards[1]) << "the same numbers were drawn either way";
  }
}

TEST(SquareSprite, TakesTheViewportWidthTimesItsScale) {
  UiWorld ui;
  engine::GameObject* viewport = ui.Node("Viewport");
  // Width and height differ on purpose: 600 x 0.5 gives 300 on both sides, while a card that used
  // the height would be 100 tall.
  engine::AsRectTransform(&viewport->transform())->SetSizeDelta({600, 200});
  engine::GameObject* o = ui.Node("Card", viewport);
  o->AddComponent<SquareSprite>(
      SquareSpriteSettings{.viewportRT = engine::AsRectTransform(&viewport->transform()), .widthScale = 0.5f});
  ui.Step();
  EXPECT_EQ(engine::AsRectTransform(&o->transform())->size(), engine::Vec2(300, 300));
}

TEST(AlphaNonClickable, ClearPartsLetTouchesThroughToWhatLiesBelow) {
  UiWorld ui;
  int belowClicks = 0, aboveClicks = 0;
  engine::GameObject* below = ui.Node("Below");
  engine::AsRectTransform(&below->transform())->SetSizeDelta({400, 400});
  below->transform().SetLocalPosition({540, 960, 0});
  below->AddComponent<engine::Image>();
  below->AddComponent<engine::Button>()->onClick.Add([&] { ++belowClicks; });
  // Same size and place as the button below, so each tap falls on both and only the picture's
  // alpha decides who gets it.
  engine::GameObject* above = ui.Node("Above");
  engine::AsRectTransform(&above->transform())->SetSizeDelta({400, 400});
  above->transform().SetLocalPosition({540, 960, 0});
  // Opaque left half, clear right half.
  above->AddComponent<engine::Image>(
      testing::MakeTexture(8, 8, [](int x, int) { return x < 4 ? 0xFF6B6BFFu : 0xFF6B6B00u; }));
  above->AddComponent<engine::Button>()->onClick.Add([&] { ++aboveClicks; });
  above->AddComponent<AlphaNonClickable>();
  ui.Step();

  // The box spans x 340 to 740 over 8 texture columns. x = 440 is a quarter of the way in, column
  // 2, which is opaque; x = 640 is three quarters in, column 6, which is clear.
  engine::testing::Tap(ui.engine, {440, 960});
  EXPECT_EQ(aboveClicks, 1) << "the opaque half takes the tap";
  EXPECT_EQ(belowClicks, 0);
  engine::testing::Tap(ui.engine, {640, 960});
  EXPECT_EQ(aboveClicks, 1);
  EXPECT_EQ(belowClicks, 1) << "the clear half passes it on";
  EXPECT_TRUE(above->GetComponent<engine::Image>()->raycastTarget) << "left as the scene set it";

  above->GetComponent<engine::Image>()->raycastTarget = false;
  // Taps the opaque half, where the alpha test would accept it, so only the flag switched off can
  // keep the count at 1.
  engine::testing::Tap(ui.engine, {440, 960});
  EXPECT_EQ(aboveClicks, 1) << "a picture the scene made untouchable stays so";
  EXPECT_FALSE(above->GetComponent<engine::Image>()->raycastTarget);
}

// Two fingers in one frame, one on the picture and one on its clear part:
// each reaches what lies under its own pixel.
TEST(AlphaNonClickable, EachOfTwoFingersIsTestedOnItsOwnPixel) {
  UiWorld ui;
  int belowPresses = 0, abovePresses = 0;
  auto box = [&](const char* name) {
    engine::GameObject* o = ui.Node(name);
    engine::AsRectTransform(&o->transform())->SetSizeDelta({400, 400});
    o->transform().SetLocalPosition({540, 960, 0});
    return o;
  };
  engine::GameObject* below = box("Below");
  below->AddComponent<engine::Image>();
  below->AddComponent<engine::Button>()->onClick.Add([&] { ++belowPresses; });
  engine::GameObject* above = box("Above");
  above->AddComponent<engine::Image>(
      testing::MakeTexture(8, 8, [](int x, int) { return x < 4 ? 0xFF6B6BFFu : 0xFF6B6B00u; }));
  above->AddComponent<engine::Button>()->onClick.Add([&] { ++abovePresses; });
  above->AddComponent<AlphaNonClickable>();
  ui.input->SetMultiTouchEnabled(true);
  ui.Step();

  // Both touches are injected before the one step, so they share a frame. A single answer per
  // frame, applied to both fingers, would send them to the same button. The second pass lifts
  // them, completing a click on each.
  for (engine::TouchPhase phase : {engine::TouchPhase::Began, engine::TouchPhase::Ended}) {
    ui.input->InjectTouch(0, {440, 960}, phase);
    ui.input->InjectTouch(1, {640, 960}, phase);
    ui.Step();
  }
  EXPECT_EQ(abovePresses, 1) << "the finger on the opaque half";
  EXPECT_EQ(belowPresses, 1) << "the finger on the clear half reaches the button below";

  // The tap lands on the clear point that went through to the lower button before, so the count of
  // 2 shows that the filtering stops with the component.
  above->GetComponent<AlphaNonClickable>()->SetEnabled(false);
  engine::testing::Tap(ui.engine, {640, 960});
  EXPECT_EQ(abovePresses, 2) << "switched off, the whole picture takes touches again";
}

}  // namespace
}  // namespace cloudhop
