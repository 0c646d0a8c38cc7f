/*
 * Checks when the rating prompt appears and what the parents' and settings buttons open. The
 * decision is tested first as a plain function of run count and session seconds, then through the
 * menu scene with stored counters, and last across trips to a game and back within one run. The
 * run count and the no-show mark live in the preferences, while MenuRunState holds what belongs to
 * the current run.
 */
#include "menu/main_menu_manager.h"

#include "app/scene_flow.h"
#include "menu/tests/menu_test_util.h"
#include "services/minigame/minigame_link.h"

namespace cloudhop::testing {
namespace {

// Both time limits are exclusive: on the first run exactly 300 s still gives no prompt and 300.1 s
// does, and the third run behaves the same around 180 s.
TEST(RatePromptDecisionTest, FollowsTheRunsAndTheSessionTime) {
  struct Case {
    int runs;
    float seconds;
    bool show;
  };
  const Case cases[] = {
      {0, 0, false},      {0, 1000, false},  // the counter not yet counted
      {1, 0, false},      {1, 299.9f, false}, {1, 300, false},
      {1, 300.1f, true},                                          // the first run: after five minutes
      {2, 0, true},       {2, 1000, true},                        // the second: at once
      {3, 179.9f, false}, {3, 180, false},    {3, 180.1f, true},  // the third: after three minutes
      {4, 0, true},       {5, 0, true},       {40, 0, true},      // from then on: at once
      {-1, 1000, false},                                          // a damaged counter never nags
  };
  for (const Case& c : cases)
    EXPECT_EQ(ShouldShowRatePrompt(c.runs, c.seconds), c.show) << "runs " << c.runs << ", " << c.seconds << " s";
}

// The tests open the menu themselves, since the stored counters have to be in place before it
// starts.
class MainMenuManagerTest : public MenuTest {};

TEST_F(MainMenuManagerTest, CountsTheRunOnceAndShowsThePromptOnTheSecondLaunch) {
  struct Case {
    int storedRuns;
    int noShow;
    int runsAfter;
    bool prompt;
  };
  const Case cases[] = {
      {0, 0, 1, false},  // the first launch ever
      {1, 0, 2, true},   // the second: at once
      {1, 1, 2, false},  // never again means never
      {2, 0, 3, false},  // the third waits three minutes
      {3, 0, 4, true},
  };
  for (const Case& c : cases) {
    // Clearing the run's state makes each case a fresh launch; otherwise the run would count as
    // already counted after the first case.
    MenuRunState() = {};
    Make();
    engine::Prefs::SetInt(MainMenuManager::PP_ThirdConnection, c.storedRuns);
    engine::Prefs::SetInt(MainMenuManager::PP_RateNoShow, c.noShow);
    OpenMenu();
    // The prompt is decided on the count after this launch: a stored 1 becomes 2, which shows at
    // once, while a stored 2 becomes 3 and has to wait.
    EXPECT_EQ(engine::Prefs::GetInt(MainMenuManager::PP_ThirdConnection), c.runsAfter) << "stored " << c.storedRuns;
    EXPECT_EQ(Shown("RatePopup"), c.prompt) << "stored " << c.storedRuns << ", no-show " << c.noShow;
    EXPECT_EQ(CountOf("screen_view(screen_name=rate_popup)"), c.prompt ? 1 : 0);
  }
}

TEST_F(MainMenuManagerTest, OnTheFirstRunThePromptWaitsForTheMenuAfterFiveMinutes) {
  OpenMenu();
  ASSERT_EQ(engine::Prefs::GetInt(MainMenuManager::PP_ThirdConnection), 1);
  EXPECT_FALSE(Shown("RatePopup"));

  // One round trip: into a game, some time there, then home and two frames for the menu to start.
  // A failed ASSERT leaves only this lambda, and the test goes on after the call.
  auto playFor = [&](float seconds) {
    menu().ChangeSceneTo("Piano");
    ASSERT_TRUE(game->StepUntilScene("Piano", 1));
    game->StepSeconds(seconds, 0.25f);
    minigame::GoHome(engine::Engine::Current());
    ASSERT_TRUE(game->StepUntilScene(kMainMenuScene, 1));
    game->Step(2);
  };
  playFor(120);
  EXPECT_FALSE(Shown("RatePopup")) << "about two minutes into the run";
  EXPECT_EQ(engine::Prefs::GetInt(MainMenuManager::PP_ThirdConnection), 1) << "counted once per run";
  // Together with the first trip this makes at least 320 s, over the first run's limit of 300 s.
  playFor(200);
  EXPECT_TRUE(Shown("RatePopup")) << "past five minutes";

  Tap("No");
  game->Step(2);
  // The session time is still past the limit, so only the once-per-run rule keeps the prompt away.
  playFor(10);
  EXPECT_FALSE(Shown("RatePopup")) << "once per run";
  EXPECT_EQ(engine::Prefs::GetInt(MainMenuManager::PP_RateNoShow), 0) << "no is only for now";
}

TEST_F(MainMenuManagerTest, TheParentsButtonTogglesTheGateAndTheSettingsButtonOpensThePanel) {
  OpenMenu();
  size_t from = EventCount();
  Tap("ParentsButton");
  EXPECT_TRUE(Shown("ParentalGate"));
  menu().ClickParentalButton();
  EXPECT_FALSE(Shown("ParentalGate"));
  Tap("SettingsButton");
  game->Step(2);
  EXPECT_TRUE(Shown("SettingsPanel"));
  // Listed in the order logged; opening and closing the gate both log the same parental_button
  // tap.
  EXPECT_EQ(Events(from), (std::vector<std::string>{
                              "button_tap(button_name=parental_button, button_screen_name=home_screen)",
                              "button_tap(button_name=parental_button, button_screen_name=home_screen)",
                              "screen_view(screen_name=settings)",  // the panel starts opening first
                              "button_tap(button_name=settings_button, button_screen_name=home_screen)",
                          }));
}

}  // namespace
}  // namespace cloudhop::testing
