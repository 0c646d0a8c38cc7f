/*
 * Drives the menu's game buttons and the two scale animations that menu objects can carry, inside
 * a running menu scene. The tap tests step the clock around the wait between tap and scene change,
 * then compare the scene's name and the analytics events logged since the start of the test. The
 * animation tests put one behaviour on an empty probe object and sample its scale at chosen times.
 */
#include "menu/main_menu_buttons.h"

#include "menu/tests/menu_test_util.h"
#include "services/audio/audio_manager.h"
#include "services/behaviours/scene_kit.h"

namespace cloudhop::testing {
namespace {

class MainMenuButtonsTest : public MenuTest {
 protected:
  void SetUp() override { OpenMenu(); }

  // Looks for a sound-effect source that holds the clip named "click"; empty sources and sources
  // without a clip are passed over.
  bool ClickPlaying() {
    AudioManager* audio = AudioManager::Instance();
    for (const auto& source : audio->fxSources())
      if (source && source->clip() && source->clip()->name() == "click") return true;
    return false;
  }
  // An object on the menu's canvas for a behaviour under test.
  engine::GameObject* Probe() {
    engine::GameObject* probe = kit::Placed("Probe", Object("MenuCanvas"), kit::kCentre, {0, 0}, {100, 100});
    return probe;
  }
};

TEST_F(MainMenuButtonsTest, ATapClicksWaitsAMomentAndOpensTheGame) {
  size_t from = EventCount();
  Tap("Button_PairsOfCards");
  EXPECT_TRUE(ClickPlaying());
  // This step and the next bracket the wait: at 0.65 s the menu is still there, at 0.75 s the game
  // has opened.
  game->StepSeconds(0.65f);
  EXPECT_EQ(game->sceneName(), kMainMenuScene) << "still waiting";
  EXPECT_EQ(Events(from), std::vector<std::string>{});
  game->StepSeconds(0.1f);
  ASSERT_EQ(game->sceneName(), "PairsOfCards");
  game->Step(2);
  std::vector<std::string> events = Events(from);
  // Stops the test before the range below could run past the end of a shorter list. Events after
  // the third are not compared.
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(events.begin(), events.begin() + 3),
            (std::vector<std::string>{"button_tap(button_name=PairsOfCards, button_screen_name=home_screen)",
                                      "game_start(game_name=PairsOfCards)", "screen_view(screen_name=PairsOfCards)"}));
}

TEST_F(MainMenuButtonsTest, ASecondTapWithinTheWaitDoesNotCancelTheFirst) {
  size_t from = EventCount();
  Tap("Button_PairsOfCards");
  game->StepSeconds(0.3f);
  Tap("Button_Puzzle");
  // Now 0.7 s after the first tap but only 0.4 s after the second, so only the first is about to
  // end.
  game->StepSeconds(0.4f);
  ASSERT_TRUE(game->StepUntilScene("PairsOfCards", 0.1f)) << "the first tap's routine ends first";
  // Runs past the moment the second tap's wait would have ended, about 1 s after the first tap.
  game->StepSeconds(0.6f);
  EXPECT_EQ(game->sceneName(), "PairsOfCards");
  EXPECT_EQ(CountOf("game_start(game_name=PairsOfCards)"), 1);
  EXPECT_EQ(CountOf("game_start(game_name=Puzzles)"), 0);
  // A tap is logged when its wait ends, not when the finger lands, so the second one leaves no
  // event.
  EXPECT_EQ(CountOf("button_tap(button_name=Puzzle, button_screen_name=home_screen)"), 0)
      << "the second routine went with the menu";
  EXPECT_EQ(Events(from).front(), "button_tap(button_name=PairsOfCards, button_screen_name=home_screen)");
}

TEST_F(MainMenuButtonsTest, AGameKindOutsideTheTableOpensNothing) {
  auto* click = Object("Button_PairsOfCards")->GetComponent<MainMenuButtonClick>();
  // The count is one past the last valid kind, the smallest value outside the table.
  click->buttonType = static_cast<MainMenuPanels>(kMainMenuPanelCount);
  size_t from = EventCount();
  click->LoadGame();
  game->Step(2);
  EXPECT_EQ(game->sceneName(), kMainMenuScene);
  EXPECT_EQ(Events(from), std::vector<std::string>{});
}

// With a punch each 0.25 s that lasts 1 s, each one starts while the last has the scale off its
// rest value. Taking that scale as the new rest would make the object drift in size.
TEST_F(MainMenuButtonsTest, PunchesThatOverlapStillLandOnTheRestScale) {
  engine::GameObject* probe = Probe();
  auto* bounce = probe->AddComponent<MainMenuButtonBounce>(
      MainMenuButtonBounceSettings{.repeatTimer = 0.25f, .duration = 1, .scaleRatio = 0.5f});
  game->StepSeconds(0.1f);
  EXPECT_NE(probe->transform().localScale().x, 1) << "the first punch runs before the first frame";
  game->StepSeconds(2.03f);  // eight more punches, each cut short by the next
  bounce->CancelInvokes();
  // Longer than one punch, so the last one started before the cancel can finish.
  game->StepSeconds(1.2f);
  engine::Vec3 s = probe->transform().localScale();
  EXPECT_NEAR(s.x, 1, 1e-4);
  EXPECT_NEAR(s.y, 1, 1e-4);
}

TEST_F(MainMenuButtonsTest, GrowInWaitsItsDelayAtTheStartScale) {
  engine::GameObject* probe = Probe();
  probe->AddComponent<MainMenuScaleOnStartTween>(MainMenuScaleOnStartTweenSettings{
      ._ease = engine::Ease::Linear, ._startScale = 0.2f, ._duration = 1, ._delay = 0.5f});
  struct Sample {
    float at, scale;
  };
  // Worked out from the settings: 0.4 s is inside the delay, so still 0.2; 1.0 s is halfway
  // through the growth, 0.2 + 0.5 * 0.8 = 0.6; 1.7 s is past the end at 1.5 s. The tolerance of
  // 0.02 equals 0.025 s of growth.
  const Sample samples[] = {{0.4f, 0.2f}, {1.0f, 0.6f}, {1.7f, 1}};
  float now = 0;
  for (const Sample& s : samples) {
    game->StepSeconds(s.at - now);
    now = s.at;
    EXPECT_NEAR(probe->transform().localScale().x, s.scale, 0.02f) << "at " << s.at << " s";
  }
}

}  // namespace
}  // namespace cloudhop::testing
