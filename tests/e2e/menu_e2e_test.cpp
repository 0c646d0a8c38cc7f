// The main menu as a child uses it: from the splash, drag each game's button
// into view, tap it, play a moment and come home, for all fourteen games.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/scenes.h"
#include "app/testing.h"
#include "menu/main_menu_data.h"
#include "menu/main_menu_scene.h"
#include "platform/input/input.h"
#include "platform/ui/rect_transform.h"
#include "tests/e2e/e2e_util.h"

namespace cloudhop::testing {
namespace {

std::vector<std::string> Since(TestGame& game, size_t from) {
  std::vector<std::string> log = game.AnalyticsLog();
  return {log.begin() + static_cast<long>(std::min(from, log.size())), log.end()};
}

bool Contains(const std::vector<std::string>& log, const std::string& event) {
  return std::find(log.begin(), log.end(), event) != log.end();
}

TEST(MenuRun, EveryGameButtonOpensItsGameAndTheGameComesHome) {
  TestGame game({.content = {.jingleSeconds = 0.0}});
  engine::Engine& e = game.engine();
  RegisterShellScene(e, kMainMenuScene, {.jingleSeconds = 0.0}, [&e](engine::Scene&) { BuildMainMenuScene(e); });
  game.Start();
  ASSERT_TRUE(game.StepUntilScene(kMainMenuScene, 3));
  game.StepSeconds(1.4f);

  for (int i = 0; i < kMainMenuPanelCount; ++i) {
    const auto kind = static_cast<MainMenuPanels>(i);
    const std::string name(MainMenuPanelName(kind)), scene(*MainMenuPanelScene(kind));
    engine::GameObject* button = e.Find("Button_" + name);
    ASSERT_NE(button, nullptr) << name;
    BringToMiddle(game, *button);

    const size_t from = game.AnalyticsLog().size();
    game.TapObject(*button);
    ASSERT_TRUE(game.StepUntilScene(scene, 1.0f)) << name << " opens " << scene;
    game.StepSeconds(0.3f);
    std::vector<std::string> events = Since(game, from);
    ASSERT_GE(events.size(), 3u) << name;
    EXPECT_EQ(
        std::vector<std::string>(events.begin(), events.begin() + 3),
        (std::vector<std::string>{"button_tap(button_name=" + name + ", button_screen_name=home_screen)",
                                  "game_start(game_name=" + scene + ")", "screen_view(screen_name=" + scene + ")"}))
        << name;

    // Home: the back key, else the game's home button (some screens of a game
    // answer the back key with a step back inside it, or not at all, and an
    // opening sequence may hold both back for a few seconds).
    for (int attempt = 0; attempt < 10 && game.sceneName() != kMainMenuScene; ++attempt) {
      game.PressBack();
      game.StepSeconds(0.4f);
      if (game.sceneName() != kMainMenuScene) game.TapObject("Home");
      game.StepSeconds(0.4f);
    }
    ASSERT_EQ(game.sceneName(), kMainMenuScene) << scene << " goes home";
    events = Since(game, from);
    EXPECT_TRUE(Contains(events, "button_tap(button_name=home_button, button_screen_name=" + scene + ")")) << scene;
    EXPECT_TRUE(std::any_of(events.begin(), events.end(),
                            [&](const std::string& ev) {
                              return ev.rfind("game_completed(game_name=" + scene + ", time_played=", 0) == 0;
                            }))
        << scene << ": " << ::testing::PrintToString(events);
    game.StepSeconds(1.4f);  // the menu grows in again
  }
}

}  // namespace
}  // namespace cloudhop::testing
