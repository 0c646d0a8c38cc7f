/*
 * Checks what CloudhopGameManager reports and times as scenes change, mainly by comparing the
 * analytics log with the exact lines expected. Scene loads and play time are driven by stepping a
 * TestGame, so the reported seconds follow from frame counts and not from the real clock. The
 * later tests cover the Instance() slot, which one manager holds until its object is destroyed,
 * and a manager running in an engine that has no analytics sender.
 */
#include "app/session.h"

#include <gtest/gtest.h>

#include "app/scene_flow.h"
#include "app/tests/app_test_util.h"
#include "services/minigame/minigame_link.h"

namespace cloudhop::testing {
namespace {

TEST(SessionManager, SendsOneScreenViewPerSceneLoadAndGameCompletedOnlyAfterAMinigame) {
  TestGame game(Quick());
  game.Start();
  ASSERT_TRUE(game.StepUntilScene(kMainMenuScene));
  game.engine().LoadScene("Laberinto");
  game.Step(150);
  game.engine().LoadScene("Laberinto");  // a minigame reloading itself restarts the clock
  // Only the frames since the reload count, which is under a second and gives the time_played=0
  // below; without the restart the 150 earlier frames would be added.
  game.Step(30);
  game.engine().LoadScene(std::string(kMainMenuScene));
  game.Step(2);

  // The whole log is compared, so order matters: game_completed comes before the menu's own
  // screen_view, and the reload gives a second screen_view but no game_completed.
  EXPECT_EQ(game.AnalyticsLog(), (std::vector<std::string>{
                                     "screen_view(screen_name=SplashPimola)",
                                     "screen_view(screen_name=MainMenu_Cloudhop)",
                                     "screen_view(screen_name=Laberinto)",
                                     "screen_view(screen_name=Laberinto)",
                                     "game_completed(game_name=Laberinto, time_played=0)",
                                     "screen_view(screen_name=MainMenu_Cloudhop)",
                                 }));
}

// Seconds from the minigame's load to the menu's load, and what is reported.
struct PlayCase {
  float seconds;
  // Kept as text because it is spliced into the expected log lines.
  const char* reported;
};
void PrintTo(const PlayCase& c, std::ostream* os) { *os << c.seconds << " s"; }

class TimePlayed : public ::testing::TestWithParam<PlayCase> {};

TEST_P(TimePlayed, IsReportedInWholeSecondsRoundedDown) {
  const PlayCase c = GetParam();
  TestGame game(Quick());
  game.Start("PaintGame");
  // Rounded, because the float division can land just below a whole number and a plain cast would
  // then lose a frame. At 60 frames a second, 12.5 s gives 750.
  const int frames = static_cast<int>(std::lround(c.seconds / kFrame));
  // One frame is held back for the Step after GoHome, in which the menu loads: 749 + 1 makes the
  // 750 of the example.
  game.Step(frames - 1);
  minigame::GoHome(engine::Engine::Current());  // the menu loads at the end of the next frame
  game.Step();

  ASSERT_EQ(game.sceneName(), kMainMenuScene);
  const std::vector<std::string> log = game.AnalyticsLog();
  const std::string completed = std::string("game_completed(game_name=PaintGame, time_played=") + c.reported + ")";
  // Exactly one match, so a completion reported twice fails as surely as a missing one.
  EXPECT_EQ(std::count(log.begin(), log.end(), completed), 1) << "after " << c.seconds << " s";
  EXPECT_TRUE(game.log().Contains(std::string("Returning to main menu from: PaintGame.\nTime played: ") + c.reported +
                                  " seconds."));
}

// 59.9 would become 60 if rounded to nearest, and 0.4 shows that a visit of less than a second is
// still reported, as 0.
INSTANTIATE_TEST_SUITE_P(Shell, TimePlayed,
                         ::testing::Values(PlayCase{59.9f, "59"}, PlayCase{0.4f, "0"}, PlayCase{12.5f, "12"}));

TEST(SessionManager, TimesPlayOnlyInMinigamesAndTheSessionAlways) {
  TestGame game(Quick());
  game.Start(kMainMenuScene);
  CloudhopGameManager* session = CloudhopGameManager::Instance();
  ASSERT_NE(session, nullptr);
  EXPECT_FALSE(session->IsInGame());

  game.StepSeconds(1.0f);
  EXPECT_FLOAT_EQ(session->TimePlayed(), 0) << "the menu is not play";

  game.engine().LoadScene("Piano");
  // The load takes effect during this frame, which counts towards the session but not towards
  // play.
  game.Step();
  ASSERT_EQ(session->CurrentScene(), "Piano");
  EXPECT_TRUE(session->IsInGame());
  game.StepSeconds(2.0f);
  EXPECT_NEAR(session->TimePlayed(), 2.0f, 1e-3);

  engine::Time::SetTimeScale(0);  // a paused game does not count
  game.StepSeconds(1.0f);
  engine::Time::SetTimeScale(1);
  EXPECT_NEAR(session->TimePlayed(), 2.0f, 1e-3);
  // One second in the menu, one frame to load Piano and two seconds of play; the paused second
  // adds nothing.
  EXPECT_NEAR(session->GetSessionTime(), 3.0f + kFrame, 2e-3) << "scaled time, from the manager's first frame";
}

TEST(SessionManager, ButtonTapsCarryTheirNamesInOrder) {
  TestGame game(Quick());
  game.Start("Match3");
  game.Step();
  CloudhopGameManager::Instance()->HomeButtonEvent();
  CloudhopGameManager::Instance()->LogButtonTap("settings_button", "home_screen");
  game.Step(2);

  const std::vector<std::string> log = game.AnalyticsLog();
  // Guards the size() - 2 below, which is unsigned and would wrap round on a shorter log. Only the
  // tail is compared, since the scene load logs its own entries first.
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[log.size() - 2], "button_tap(button_name=home_button, button_screen_name=Match3)");
  EXPECT_EQ(log.back(), "button_tap(button_name=settings_button, button_screen_name=home_screen)");
}

TEST(SessionManager, ASecondManagerLeavesTheFirstInPlaceAndStaysQuiet) {
  TestGame game(Quick());
  game.Start(kMainMenuScene);
  game.Step();
  CloudhopGameManager* first = CloudhopGameManager::Instance();
  game.engine().CreateObject("Another")->AddComponent<CloudhopGameManager>();
  // Read with no frame in between, so merely adding a second manager must not take the slot.
  EXPECT_EQ(CloudhopGameManager::Instance(), first);
}

TEST(SessionManager, TakesTheSlotAgainOnceTheFirstManagersObjectIsGone) {
  TestGame game(Quick());
  game.Start(kMainMenuScene);
  game.Step();
  // Destroyed at once rather than at the end of a frame, so the slot can be checked as empty on
  // the next line and claimed by the new manager without a Step.
  game.engine().DestroyImmediate(&CloudhopGameManager::Instance()->gameObject());
  EXPECT_EQ(CloudhopGameManager::Instance(), nullptr);
  auto* next = game.engine().CreateObject("Next")->AddComponent<CloudhopGameManager>();
  EXPECT_EQ(CloudhopGameManager::Instance(), next);
}

TEST(SessionManager, WithoutTheAnalyticsSenderWarnsInsteadOfFailing) {
  engine::LogCapture log;
  engine::Log::SetEcho(false);
  {
    // An engine with no EventManager in it. The inner block destroys it before echo is switched
    // back on, while the log capture outside lives on to be checked.
    engine::Engine bare;
    auto* session = bare.CreateObject("Session")->AddComponent<CloudhopGameManager>();
    session->LogScreenView("Anywhere");
  }
  engine::Log::SetEcho(true);
  EXPECT_TRUE(log.Contains("no EventManager: \"screen_view\" not sent"));
}

}  // namespace
}  // namespace cloudhop::testing
