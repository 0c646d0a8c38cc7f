// Every row of the minigame table, as a child meets it: the game opens from
// its menu button, its tune plays (and only its tune), "Home" and the back key
// each bring the menu back exactly once, and the session reports the game's
// start and end. A new game inherits all of this by its row.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/minigames.h"
#include "app/testing.h"
#include "services/audio/audio_manager.h"
#include "tests/e2e/e2e_util.h"

namespace cloudhop {
void PrintTo(const MinigameRow& row, std::ostream* os) { *os << row.buttonName << " -> " << row.scene; }
}  // namespace cloudhop

namespace cloudhop::testing {
namespace {

enum class Way { HomeButton, BackKey };

struct Case {
  const MinigameRow* row;
  Way way;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.row->buttonName << (c.way == Way::HomeButton ? " by Home" : " by the back key");
}

std::vector<Case> AllCases() {
  std::vector<Case> cases;
  for (const MinigameRow& row : kMinigames)
    for (Way way : {Way::HomeButton, Way::BackKey}) cases.push_back({&row, way});
  return cases;
}

// The name of the clip the music source plays now ("" when none).
std::string MusicPlaying() {
  AudioManager* audio = AudioManager::Instance();
  AudioSource* music = audio ? audio->musicSource() : nullptr;
  return music && music->isPlaying() && music->clip() ? music->clip()->name() : "";
}

// "sounds/music/labyrinth" -> "labyrinth", the name its clip carries.
std::string ClipName(std::string_view resource) {
  const size_t slash = resource.rfind('/');
  return std::string(slash == std::string_view::npos ? resource : resource.substr(slash + 1));
}

int Count(const std::vector<std::string>& log, const std::string& prefix) {
  return static_cast<int>(
      std::count_if(log.begin(), log.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
}

class EveryMinigame : public ::testing::TestWithParam<Case> {};

TEST_P(EveryMinigame, OpensPlaysItsTuneAndComesHomeOnce) {
  const MinigameRow& row = *GetParam().row;
  const std::string scene(row.scene), tune = ClipName(row.music);
  TestGame game({.renderer = false, .content = {.jingleSeconds = 0.0}});
  game.Start(kMainMenuScene);
  game.StepSeconds(1.4f);  // the menu grows in
  engine::GameObject* button = game.engine().Find("Button_" + std::string(row.buttonName));
  ASSERT_NE(button, nullptr) << "the menu has a button for every row";
  BringToMiddle(game, *button);
  const size_t before = game.AnalyticsLog().size();
  game.TapObject(*button);
  ASSERT_TRUE(game.StepUntilScene(scene, 1.5f)) << "the button opens " << scene;
  game.StepSeconds(0.5f);  // past the scene's fade-in, which takes every touch

  // An opening may hold the tune back for a few seconds; it never plays the menu's.
  if (tune.empty()) {
    game.StepSeconds(1.0f);
    EXPECT_EQ(MusicPlaying(), "") << scene << " plays no tune of its own";
  } else {
    EXPECT_TRUE(game.StepUntil([&] { return MusicPlaying() == tune; }, 8)) << scene << " plays " << tune;
  }
  EXPECT_NE(MusicPlaying(), "menu");

  if (GetParam().way == Way::HomeButton)
    ASSERT_TRUE(game.TapObject("Home")) << scene << " shows its home button";
  else
    game.PressBack();
  game.Step();
  ASSERT_EQ(game.sceneName(), kMainMenuScene) << scene << " goes home at once";
  game.StepSeconds(1.0f);
  EXPECT_NE(MusicPlaying(), tune) << "the game's tune stops after it";

  std::vector<std::string> log = game.AnalyticsLog();
  log.erase(log.begin(), log.begin() + static_cast<long>(std::min(before, log.size())));
  EXPECT_EQ(Count(log, "game_start(game_name=" + scene + ")"), 1) << ::testing::PrintToString(log);
  EXPECT_EQ(Count(log, "button_tap(button_name=home_button, button_screen_name=" + scene + ")"), 1);
  EXPECT_EQ(Count(log, "game_completed(game_name=" + scene + ", time_played="), 1);
  EXPECT_EQ(Count(log, "screen_view(screen_name=" + std::string(kMainMenuScene) + ")"), 1)
      << "the menu loads exactly once";
}

INSTANTIATE_TEST_SUITE_P(Rows, EveryMinigame, ::testing::ValuesIn(AllCases()), [](const auto& p) {
  return std::string(p.param.row->buttonName) + (p.param.way == Way::HomeButton ? "_Home" : "_BackKey");
});

}  // namespace
}  // namespace cloudhop::testing
