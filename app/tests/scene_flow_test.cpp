/*
 * Checks the way from one scene to the next: the cover fades, objects zoom, the load follows, and
 * a return home also reports, fades the music and asks for an ad. RegisterFadeScene builds a small
 * scene and leaves its handles and counters in a FadeScene, so that a test can watch the fades
 * from outside, even after the scene is gone. One suite runs the same checks on two variants that
 * zoom on opposite legs; the rest cover the ways home and a button that loads a scene directly.
 */
#include "app/scene_flow.h"

#include <gtest/gtest.h>

#include "app/scenes.h"
#include "app/tests/app_test_util.h"
#include "platform/ui/ui.h"
#include "services/audio/audio_manager.h"
#include "services/minigame/minigame_link.h"

namespace cloudhop::testing {
namespace {

constexpr float kTransition = 0.5f;
constexpr float kZoom = 0.5f;

// Makes a clip of constant level whose sample count is the duration times the mix rate, cut to a
// whole number. PlaysClip later recognises a clip by this name.
engine::AudioClipPtr Tone(const char* name, double seconds) {
  return std::make_shared<const engine::AudioClip>(
      name, std::vector<float>(static_cast<size_t>(seconds * engine::kMixRate), 0.2f), 1);
}

// A scene with a cover, two zooming objects and its fades, as the scene builders make them.
struct FadeScene {
  // Handles and not pointers, because tests still look at this struct after the scene has been
  // unloaded.
  engine::Handle<SceneInOut> fades;
  engine::Handle<SceneTransition> transition;
  engine::Handle<engine::CanvasGroup> cover;
  engine::Handle<engine::GameObject> zoomed;
  int inDone = 0, outDone = 0;
  std::string sceneAtOutDone;
};

template <class Variant>
void RegisterFadeScene(TestGame& game, FadeScene& s) {
  // The builder runs when the scene loads, not here, so the handles in `s` are empty until Start.
  RegisterShellScene(game.engine(), "FadeTest", {}, [&game, &s](engine::Scene&) {
    engine::Engine& e = game.engine();
    engine::GameObject* canvas = engine::CreateUiObject("Canvas", nullptr, e);
    canvas->AddComponent<engine::Canvas>();
    s.zoomed = engine::CreateUiObject("Zoomed", canvas, e);
    engine::GameObject* coverObject = engine::CreateUiObject("Cover", canvas, e);
    // The cover starts transparent and inactive. A test that finds it active with alpha 1
    // therefore knows that the fade did it.
    s.cover = coverObject->AddComponent<engine::CanvasGroup>(0.0f);
    coverObject->SetActive(false);
    engine::GameObject* flow = e.CreateObject("Flow");
    s.transition = flow->AddComponent<SceneTransition>(SceneTransitionSettings{.buttonClip = Tone("click", 0.1)});
    auto* fades = flow->AddComponent<Variant>(SceneInOutSettings{.sceneTransition = s.transition,
                                                                 .fadeCanvas = s.cover,
                                                                 .scaledTransforms = {s.zoomed},
                                                                 .scaleFactor = kZoom,
                                                                 .transitionTime = kTransition});
    // The two components refer to each other. The fades received the transition in their settings,
    // so the link back can only be set once they exist.
    s.transition->sceneInOut = fades;
    s.fades = fades;
    fades->whenInComplete.Add([&s] { ++s.inDone; });
    fades->whenOutComplete.Add([&s, &game] {
      ++s.outDone;
      // Copies the name at the moment of the callback, to show later that the old scene was still
      // active then.
      s.sceneAtOutDone = game.sceneName();
    });
  });
}

float ZoomOf(const FadeScene& s) { return s.zoomed->transform().localScale().x; }

struct VariantCase {
  const char* name;
  // A plain function pointer, so that each case can carry the template instance for its own
  // variant.
  void (*registerScene)(TestGame&, FadeScene&);
  bool zoomsIn, zoomsOut;
};

// Makes GoogleTest print the case's name in place of its raw bytes.
void PrintTo(const VariantCase& v, std::ostream* os) { *os << v.name; }

class Fades : public ::testing::TestWithParam<VariantCase> {
 protected:
  Fades() {
    GetParam().registerScene(game, scene);
    game.Start("FadeTest");
  }
  TestGame game{Quick()};
  FadeScene scene;
};

TEST_P(Fades, InCoversTheScreenAtOnceThenClearsAndHidesTheCover) {
  const VariantCase v = GetParam();
  ASSERT_TRUE(scene.cover);
  // No frame has been stepped since Start, so the covered state must be set during the load;
  // otherwise the first frame would show the scene uncovered.
  EXPECT_TRUE(scene.cover->gameObject().activeSelf());
  EXPECT_FLOAT_EQ(scene.cover->alpha, 1);
  EXPECT_FLOAT_EQ(ZoomOf(scene), v.zoomsIn ? kZoom : 1.0f);

  game.StepSeconds(kTransition / 2);
  // Out-quad at half time has covered 1 - 0.5 * 0.5 = 0.75 of the way, leaving alpha 0.25. Being
  // one frame behind gives (16/30)^2, about 0.28, which the tolerance still accepts.
  EXPECT_NEAR(scene.cover->alpha, 0.25f, 0.05f) << "out-quad, half way";
  EXPECT_EQ(scene.inDone, 0);

  // The extra frame leaves room for the fade to complete and for its callback to run.
  game.StepSeconds(kTransition / 2 + kFrame);
  EXPECT_FALSE(scene.cover->gameObject().activeSelf());
  EXPECT_FLOAT_EQ(scene.cover->alpha, 0);
  EXPECT_FLOAT_EQ(ZoomOf(scene), 1);
  EXPECT_EQ(scene.inDone, 1);
}

TEST_P(Fades, OutLoadsTheNextSceneOnlyAfterItsFadeHasFinished) {
  const VariantCase v = GetParam();
  game.StepSeconds(kTransition + 0.1f);
  scene.transition->GoToScene("Piano");
  EXPECT_EQ(scene.transition->_sceneName, "Piano");
  EXPECT_TRUE(scene.cover->gameObject().activeSelf());

  // Stops 0.4 s into the 0.5 s fade. A zoom from 1 to 0.5 would then be at 0.6 if linear and 0.52
  // if out-quad, so the limit of 0.7 holds for either.
  game.StepSeconds(kTransition - 0.1f);
  EXPECT_EQ(game.sceneName(), "FadeTest");
  EXPECT_GT(scene.cover->alpha, 0.5f);
  EXPECT_LT(scene.cover->alpha, 1.0f);
  if (v.zoomsOut)
    EXPECT_LT(ZoomOf(scene), 0.7f);
  else
    EXPECT_FLOAT_EQ(ZoomOf(scene), 1);
  EXPECT_EQ(scene.outDone, 0);

  ASSERT_TRUE(game.StepUntilScene("Piano", 0.3f));
  EXPECT_EQ(scene.outDone, 1);
  EXPECT_EQ(scene.sceneAtOutDone, "FadeTest") << "whenOutComplete runs before the load";
}

TEST_P(Fades, ASceneLeftMidFadeTakesItsFadeWithIt) {
  game.StepSeconds(kTransition + 0.1f);
  scene.transition->GoToScene("Piano");
  game.StepSeconds(kTransition / 2);
  // Loads past the transition, halfway through its fade. The full second that follows is twice the
  // fade's length, so a fade that had survived would have finished and loaded Piano by then.
  game.engine().LoadScene("Match3");
  game.StepSeconds(kTransition * 2);
  EXPECT_EQ(game.sceneName(), "Match3");
  EXPECT_EQ(scene.outDone, 0);
}

// GameInOut zooms on the way out and MenuInOut on the way in. The last argument uses the case's
// name in the test's name instead of an index.
INSTANTIATE_TEST_SUITE_P(Shell, Fades,
                         ::testing::Values(VariantCase{"GameInOut", RegisterFadeScene<GameInOut>, false, true},
                                           VariantCase{"MenuInOut", RegisterFadeScene<MenuInOut>, true, false}),
                         [](const auto& p) { return std::string(p.param.name); });

// The steps shared by both ways home, seen from outside.
void ExpectHomeSteps(TestGame& game, const std::string& from) {
  const auto& journal = game.analytics().journal();
  // A failed ASSERT leaves only this helper; the calling test goes on.
  ASSERT_FALSE(journal.empty());
  EXPECT_EQ(journal.back(), "attribution button_tap");
  const std::vector<std::string> log = game.AnalyticsLog();
  EXPECT_EQ(log.back(), "button_tap(button_name=home_button, button_screen_name=" + from + ")");
  // Holds only if music was playing, so callers start a tune first.
  EXPECT_TRUE(AudioManager::Instance()->changingMusic()) << "the music fades out";
  ASSERT_NE(game.ads(), nullptr);
  // Compares the whole set of counts, so any other ad call fails the test too. Counts say nothing
  // about order, which is why the log lines are read below.
  EXPECT_EQ(game.ads()->counts(), (engine::AdCounts{.removeBanner = 1, .showInterstitial = 1}));
  std::vector<std::string> adLines;
  for (const auto& line : game.log().lines())
    if (line.text.rfind("ads: ", 0) == 0) adLines.push_back(line.text);
  ASSERT_EQ(adLines.size(), 2u);
  EXPECT_EQ(adLines[0].rfind("ads: remove banner", 0), 0u) << "the banner goes before the interstitial";
}

bool PlaysClip(const std::string& name) {
  // Looks at the clip assigned to each effect source and skips empty slots; it does not ask
  // whether the clip is still sounding.
  for (const auto& source : AudioManager::Instance()->fxSources())
    if (source && source->clip() && source->clip()->name() == name) return true;
  return false;
}

TEST(HomeReturn, GoToMainMenuReportsPlaysFadesAndAsksForAnAdThenFadesOut) {
  TestGame game(Quick());
  FadeScene scene;
  RegisterFadeScene<GameInOut>(game, scene);
  game.Start("FadeTest");
  game.StepSeconds(kTransition + 0.1f);
  AudioManager::Instance()->PlayMusic(Tone("tune", 10), 1);
  game.Step();

  scene.transition->GoToMainMenu();
  // Checked before the next frame, so the whole sequence has to happen within the call itself.
  ExpectHomeSteps(game, "FadeTest");
  EXPECT_TRUE(PlaysClip("click"));
  game.StepSeconds(kTransition - 0.1f);
  EXPECT_EQ(game.sceneName(), "FadeTest") << "the menu waits for the fade";
  EXPECT_TRUE(game.StepUntilScene(kMainMenuScene, 0.3f));
}

TEST(HomeReturn, WithoutAFadeLoadsTheMenuAtTheEndOfTheFrame) {
  TestGame game(Quick());
  game.Start("Match3");
  game.Step(10);
  AudioManager::Instance()->PlayMusic(Tone("tune", 10), 1);
  game.Step();

  minigame::GoHome(engine::Engine::Current(), Tone("home_click", 0.1));
  ExpectHomeSteps(game, "Match3");
  EXPECT_TRUE(PlaysClip("home_click"));
  // With no fade in the scene a single frame is enough for the load.
  game.Step();
  EXPECT_EQ(game.sceneName(), kMainMenuScene);
}

TEST(HomeReturn, APlaceholderMinigameGoesHomeByItsButtonAndByTheBackKey) {
  // Each way home gets a fresh game, so the completion count of one cannot leak into the other.
  for (const bool byKey : {false, true}) {
    TestGame game(Quick());
    game.Start("AirHockey");
    game.StepSeconds(0.5f);
    if (byKey)
      game.PressBack();
    else
      ASSERT_TRUE(game.TapObject("Home"));
    // Both PressBack and TapObject step frames themselves, so the load is already done here.
    EXPECT_EQ(game.sceneName(), kMainMenuScene) << (byKey ? "back key" : "home button");
    // Matches only the start of the entry, since further parameters may follow the name.
    EXPECT_EQ(CountStartingWith(game.AnalyticsLog(), "game_completed(game_name=AirHockey"), 1);
  }
}

TEST(TestButtonGoToScene, LoadsItsSceneAtOnceAndIgnoresAnUnknownOne) {
  TestGame game(Quick());
  game.Start(kMainMenuScene);
  game.Step();
  auto* known = game.engine().CreateObject("DevButton")->AddComponent<TestButtonGoToScene>("Piano");
  known->GoToScene();
  game.Step();
  EXPECT_EQ(game.sceneName(), "Piano");

  auto* unknown = game.engine().CreateObject("DevButton")->AddComponent<TestButtonGoToScene>();
  // This default is not a registered scene, so the call below only logs the fact and the active
  // scene stays.
  EXPECT_EQ(unknown->m_sceneToGo, "MainMenu");
  unknown->GoToScene();
  game.Step();
  EXPECT_EQ(game.sceneName(), "Piano");
  EXPECT_TRUE(game.log().Contains("scene \"MainMenu\" is not registered"));
}

}  // namespace
}  // namespace cloudhop::testing
