// From the studio splash to the menu and through a minigame, as a run goes.
#include <gtest/gtest.h>

#include "app/testing.h"
#include "platform/audio/audio_source.h"
#include "services/analytics/lumen_manager.h"

namespace cloudhop::testing {
namespace {

TEST(ShellRun, SplashToMenuQueuesBothScreenViewsUntilAnalyticsIsReady) {
  // The studio jingle, and an analytics service that takes 3 s to start, as on a slow device.
  TestGame game({.analyticsAnswerAfter = 3.0f});
  game.Start();
  game.Step();
  auto* jingle = game.engine().Find("Logo")->GetComponent<engine::AudioSourceComponent>();
  ASSERT_TRUE(jingle && jingle->clip() && jingle->clip()->length() > 1.5)
      << "the studio jingle, from the generated assets";
  ASSERT_TRUE(game.StepUntilScene(kMainMenuScene, 3));
  LumenManager* lumen = LumenManager::Instance();
  ASSERT_NE(lumen, nullptr);
  ASSERT_FALSE(lumen->isLumenReady());
  ASSERT_EQ(lumen->eventList().size(), 2u);
  EXPECT_EQ(lumen->eventList()[0].eventName, "screen_view");
  EXPECT_TRUE(game.AnalyticsLog().empty())
      << "nothing reached the service before it was ready: " << ::testing::PrintToString(game.AnalyticsLog());

  ASSERT_TRUE(game.StepUntil([&] { return lumen->isLumenReady(); }, 2));
  EXPECT_EQ(game.AnalyticsLog(), (std::vector<std::string>{"screen_view(screen_name=SplashPimola)",
                                                           "screen_view(screen_name=MainMenu_Cloudhop)"}));
  EXPECT_TRUE(lumen->eventList().empty());

  // Delivered right after the consents, before the remote configuration starts.
  std::vector<std::string> afterStart;
  const auto& journal = game.analytics().journal();
  for (auto it = std::find(journal.begin(), journal.end(), "Initialize"); it != journal.end(); ++it)
    if (it->rfind("attribution", 0) != 0) afterStart.push_back(*it);
  EXPECT_EQ(afterStart,
            (std::vector<std::string>{"Initialize", "Consent AnalyticsStorage granted", "Consent AdStorage granted",
                                      "Consent AdUserData granted", "Consent AdPersonalization granted",
                                      "analytics screen_view", "analytics screen_view", "FetchRemoteConfig"}));
}

TEST(ShellRun, AMinigameLeftAfterItsMinuteAlmostUpReports59Seconds) {
  TestGame game({.content = {.jingleSeconds = 0.0}});
  game.Start();
  ASSERT_TRUE(game.StepUntilScene(kMainMenuScene, 1));
  game.StepSeconds(0.5f);
  ASSERT_TRUE(game.TapObject("Button_AirHockey"));
  ASSERT_TRUE(game.StepUntilScene("AirHockey", 1));

  // 59.9 s from the load to the home button's click, the last two frames being the tap.
  game.StepSeconds(59.7f, 0.1f);
  game.Step(10);
  ASSERT_TRUE(game.TapObject("Home"));
  ASSERT_EQ(game.sceneName(), kMainMenuScene);

  const std::vector<std::string> log = game.AnalyticsLog();
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[log.size() - 3], "button_tap(button_name=home_button, button_screen_name=AirHockey)");
  EXPECT_EQ(log[log.size() - 2], "game_completed(game_name=AirHockey, time_played=59)");
  EXPECT_EQ(log.back(), "screen_view(screen_name=MainMenu_Cloudhop)");
}

}  // namespace
}  // namespace cloudhop::testing
