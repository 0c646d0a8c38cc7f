// The celebration: its timeline, its dimming layer, its counter and its sounds.
#include <gtest/gtest.h>

#include <map>

#include "services/celebration/celebration_manager.h"
#include "services/celebration/interstitial.h"
#include "services/celebration/tests/celebration_test_util.h"

namespace cloudhop {
namespace {

using testing::Frames;

// A template with a picture and one particle effect, default timings.
engine::Prefab SimpleAnimation(std::string name, std::vector<std::string>* built = nullptr) {
  // The template keeps the raw pointer `built`, so the caller's vector must outlive every use of
  // the template.
  return [name, built](engine::GameObject* parent) {
    engine::GameObject* root = engine::CreateUiObject(name, parent, parent->engine());
    engine::GameObject* picture = engine::CreateUiObject("Picture", root, parent->engine());
    auto* image = picture->AddComponent<engine::Image>();
    // Starts disabled, so a test that finds it enabled knows PlayAnimation() did it.
    image->SetEnabled(false);
    engine::GameObject* fx = engine::CreateUiObject("Particles", root, parent->engine());
    // Does not play by itself; otherwise the test of the 0.7 s particle delay would see it running
    // too early.
    auto* ps = fx->AddComponent<engine::ParticleSystem>(
        engine::ParticleSettings{.duration = 1, .looping = false, .playOnAwake = false, .rateOverTime = 50});
    // The timings stay at their defaults: 1.5 + 3 + 1 = 5.5 s, the figure behind the frame counts
    // in the tests below.
    root->AddComponent<CelebrationAnimation>(
        CelebrationAnimationSettings{._image = image, ._particles = ps, ._endImageLocalPos = {0, 300, 0}});
    if (built) built->push_back(name);
    return root;
  };
}

class Celebration : public testing::LayerWorld {
 protected:
  Celebration() {
    // The handler is global and captures this fixture, so the destructor has to remove it before
    // the counter goes away.
    SetInterstitialHandler([this] { ++interstitials; });
    // Order 50 puts the layer above the game canvas, which the touch test creates with order 0.
    layer = Canvas("Celebration", 50);
    dim = FullScreen("Dim", layer)->AddComponent<engine::Image>(nullptr, engine::Color::Black());
    manager = layer->AddComponent<CelebrationManager>(
        CelebrationManagerSettings{._blackBG = dim, .animationTemplates = {SimpleAnimation("Only")}});
    Step();
  }
  ~Celebration() override { SetInterstitialHandler(nullptr); }

  engine::GameObject* layer = nullptr;
  engine::Image* dim = nullptr;
  CelebrationManager* manager = nullptr;
  int interstitials = 0;
};

TEST_F(Celebration, LastsSevenAndAQuarterSecondsPlusOneFrame) {
  const engine::RoutineHandle run = manager->PlayCelebrationAnimation();
  EXPECT_TRUE(manager->IsPlayingAnimation());
  // 0.9 x 5.5 + 0.8 + 1 + 0.5 = 7.25 s; finishing from 0.9 x 5.5 + 0.8 = 5.75 s.
  const int finishing = Frames(5.75), ends = Frames(7.25);
  // In frames, finishing is 345 and ends is 435. The loop runs to 436 because the handle reads
  // done only on that extra frame.
  for (int f = 1; f <= ends + 1; ++f) {
    Step();
    SCOPED_TRACE("frame " + std::to_string(f));
    EXPECT_EQ(manager->IsPlayingAnimation(), f < ends);
    EXPECT_EQ(manager->IsFinishingAnimation(), f >= finishing && f < ends);
    EXPECT_EQ(run.done(), f > ends) << "the routine ends one frame after IsPlayingAnimation turns false";
    // Frame 435 - 30 = 405, or 6.75 s, when the finishing second is over and the closing half
    // second begins.
    if (f == Frames(7.25) - Frames(0.5)) {
      EXPECT_EQ(interstitials, 1) << "asked once the animation is gone";
    }
  }
  // Checked again after the end, so a second request during the last half second would fail too.
  EXPECT_EQ(interstitials, 1);
}

TEST_F(Celebration, DimmingLayerTakesEveryTouchWhileItShows) {
  engine::GameObject* game = Canvas("Game", 0);
  engine::GameObject* button = Node("Button", game, {400, 400});
  button->AddComponent<engine::Image>();
  int clicks = 0;
  button->AddComponent<engine::Button>()->onClick.Add([&] { ++clicks; });
  Step();
  const engine::Vec2 centre{540, 960};
  // Shows that the button can be reached at this point; without it, the missing click further down
  // could have another cause.
  engine::testing::Tap(engine(), centre);
  ASSERT_EQ(clicks, 1) << "the game takes touches before";
  EXPECT_FLOAT_EQ(dim->color.a, 0);

  manager->PlayCelebrationAnimation();
  // 48 frames, the length of the default fade, so the dimming has just reached its full strength.
  Step(Frames(0.8));
  EXPECT_NEAR(dim->color.a, CelebrationManager::kDimAlpha, 0.01f);
  engine::testing::Tap(engine(), centre);
  EXPECT_EQ(clicks, 1) << "the game below receives nothing";
  // 345 - 48 + 1 = 298 more frames, 346 in all: one past the frame where finishing starts.
  Step(Frames(5.75) - Frames(0.8) + 1);
  EXPECT_NEAR(dim->color.a, 0, 0.01f) << "cleared when it starts finishing";
  engine::testing::Tap(engine(), centre);
  EXPECT_EQ(clicks, 2) << "touches reach the game again while it finishes";
}

TEST_F(Celebration, CountsRoundsBetweenCelebrations) {
  const std::pair<int, bool> cases[] = {{0, false}, {1, false}, {2, false}, {3, true}, {4, true}};
  int added = 0;
  // The count carries over from case to case, so only the difference is added. The last case shows
  // that going past the threshold of 3 still reads as waiting.
  for (const auto& [rounds, waiting] : cases) {
    while (added < rounds) manager->AddRoundCompleted(), ++added;
    EXPECT_EQ(manager->WaitingToPlayAnimation(), waiting) << rounds << " rounds";
  }
  // Four rounds are on the counter here. Starting a celebration sets it to 0 instead of taking 3
  // off, so the extra round is not kept.
  manager->PlayCelebrationAnimation();
  EXPECT_EQ(manager->roundsCompleted(), 0);
  EXPECT_FALSE(manager->WaitingToPlayAnimation());
}

TEST_F(Celebration, PlaysACopyOfOneTemplateChosenAtRandomAndRemovesIt) {
  std::vector<std::string> built;
  manager->animationTemplates = {SimpleAnimation("A", &built), SimpleAnimation("B", &built),
                                 SimpleAnimation("C", &built)};
  // Celebrations started together run alongside, each with its own copy.
  std::vector<engine::Handle<engine::GameObject>> copies;
  // No frame is stepped inside the loop, so all 30 run on the same timeline. It also relies on the
  // copy being built within the call itself, before the routine first waits.
  for (int i = 0; i < 30; ++i) {
    manager->PlayCelebrationAnimation();
    ASSERT_EQ(built.size(), static_cast<size_t>(i + 1));
    // The newest copy is the last child, since each one is added behind its siblings.
    engine::GameObject* copy = &layer->transform().GetChild(layer->transform().childCount() - 1)->gameObject();
    EXPECT_EQ(copy->name(), built.back()) << "the copy is a child of the manager";
    copies.emplace_back(copy);
  }
  std::map<std::string, int> chosen;
  for (const std::string& name : built) ++chosen[name];
  // Thirty picks over three templates average ten each; three is a loose lower bound that leaves
  // room for chance.
  for (const char* name : {"A", "B", "C"}) EXPECT_GE(chosen[name], 3) << name;
  // Stops at frame 404, one before the 6.75 s mark; the two frames stepped below end at 406, one
  // after it.
  Step(Frames(6.75) - 1);
  EXPECT_TRUE(copies.front()) << "kept through the finishing second";
  Step(2);
  for (const auto& copy : copies) EXPECT_FALSE(copy) << "destroyed once the finishing second is over";
}

TEST_F(Celebration, AnimationFadesThePictureInAndOutWhileItTravels) {
  // 200 / 100 gives a scale factor of 2, the value expected on the particle effect below.
  manager->SetNewCanvasPlaneDistance(200);
  manager->PlayCelebrationAnimation();
  engine::GameObject* copy = &layer->transform().GetChild(layer->transform().childCount() - 1)->gameObject();
  auto* image = copy->GetComponentInChildren<engine::Image>(true);
  auto* ps = copy->GetComponentInChildren<engine::ParticleSystem>(true);
  EXPECT_TRUE(image->enabled());
  EXPECT_FLOAT_EQ(image->color.a, 0);
  EXPECT_EQ(ps->transform().localScale(), engine::Vec3(2, 2, 2)) << "effects take the canvas scale factor";
  // The delay is 42 frames. This stops at 41, and the next step of two goes to 43, so the start is
  // pinned to within a frame on either side.
  Step(Frames(0.7) - 1);
  EXPECT_FALSE(ps->isPlaying()) << "particles wait 0.7 s";
  Step(2);
  EXPECT_TRUE(ps->isPlaying());
  // 90 - 42 - 1 = 47 frames, which brings the total to 90, the end of the 1.5 s appearance and
  // move.
  Step(Frames(1.5) - Frames(0.7) - 1);
  EXPECT_NEAR(image->color.a, 1, 0.02f) << "fully shown after 1.5 s";
  EXPECT_NEAR(image->transform().localPosition().y, 300, 0.5f) << "and arrived";
  Step(Frames(3));
  EXPECT_NEAR(image->color.a, 1, 0.02f) << "held for 3 s";
  // Frame 331, one past the full 5.5 s, so that the step which hides the picture has run as well.
  Step(Frames(1) + 1);
  EXPECT_FLOAT_EQ(image->color.a, 0);
  EXPECT_FALSE(image->enabled()) << "hidden once faded";
}

TEST_F(Celebration, WithoutTemplatesItStillDimsAndEndsSafely) {
  manager->animationTemplates.clear();
  // Has to exist before the celebration starts, or the message could be missed.
  engine::LogCapture log;
  const engine::RoutineHandle run = manager->PlayCelebrationAnimation();
  // With no animation its share of the timeline is zero, leaving 2.3 s or 138 frames; two more let
  // the routine finish.
  Step(Frames(0.8 + 1 + 0.5) + 2);
  EXPECT_TRUE(run.done());
  EXPECT_FALSE(manager->IsPlayingAnimation());
  EXPECT_TRUE(log.ContainsPart("no animations"));
}

TEST_F(Celebration, CheeringPlaysTheChosenSoundsTogether) {
  manager->yeah_clip = testing::Tone(1, "yeah");
  manager->aplausos_clip = testing::Tone(1, "applause");
  manager->win_clips = {testing::Tone(1, "win0"), testing::Tone(1, "win1"), testing::Tone(1, "win2")};
  struct Case {
    bool yeah, applause, win;
    int index;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {true, true, true, 1, {"yeah", "applause", "win1"}},
      {false, true, false, 1, {"applause"}},
      {true, false, true, 2, {"yeah", "win2"}},
      {false, false, false, 0, {}},
  };
  for (const Case& c : cases) {
    // 72 frames outlast the one-second tones, so SoundNames() lists only what the current case
    // started.
    Step(Frames(1.2));  // earlier sounds end
    ASSERT_EQ(SoundsPlaying(), 0);
    manager->hasYeahSound = c.yeah, manager->hasAplausosSound = c.applause, manager->hasWinSounds = c.win;
    manager->winClipIndex = c.index;
    manager->PlayCelebrationSounds();
    EXPECT_EQ(SoundNames(), c.expected);
  }
  manager->hasYeahSound = manager->hasAplausosSound = false;
  manager->hasWinSounds = true;
  // From here on the jingle is random. Sixty even picks among three would miss one of them less
  // than once in a billion runs.
  manager->winClipIndex = -1;
  std::map<std::string, int> wins;
  for (int i = 0; i < 60; ++i) {
    Step(Frames(1.2));
    manager->PlayCelebrationSounds();
    ASSERT_EQ(SoundNames().size(), 1u);
    ++wins[SoundNames()[0]];
  }
  EXPECT_EQ(wins.size(), 3u) << "a negative index picks any win jingle";
}

TEST_F(Celebration, InstanceIsTheLastManagerCreated) {
  EXPECT_EQ(CelebrationManager::Instance(), manager);
  auto* later = Canvas("Another")->AddComponent<CelebrationManager>();
  EXPECT_EQ(CelebrationManager::Instance(), later);
  // Destroying the current instance leaves none: the earlier manager still exists but does not
  // take its place.
  engine().DestroyImmediate(&later->gameObject());
  EXPECT_EQ(CelebrationManager::Instance(), nullptr);
}

}  // namespace
}  // namespace cloudhop
