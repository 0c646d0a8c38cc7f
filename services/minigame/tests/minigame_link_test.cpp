/*
 * Checks the shell link's hooks and fallbacks, the two back-key routes, the stored progress and
 * the row lookups. The fixture's hooks write into one list, so a single comparison covers which
 * calls were made and in what order. Link and table are process-wide, so the tests set what they
 * need and clear it for the next one.
 */
#include "services/minigame/minigame_link.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/log.h"
#include "services/minigame/testing.h"

namespace cloudhop::testing {
namespace {

using minigame::Shell;

// The hooks capture this fixture. The world's destructor resets the link, so they do not outlive
// the test that set them.
struct LinkTest : ::testing::Test, MinigameWorld {
  std::vector<std::string> calls;

  void LinkEverything() {
    Shell().homeButtonEvent = [this] { calls.push_back("home tap"); };
    Shell().showBanner = [this] { calls.push_back("show banner"); };
    Shell().hideBanner = [this] { calls.push_back("hide banner"); };
    Shell().removeBanner = [this] { calls.push_back("remove banner"); };
    Shell().showInterstitial = [this] { calls.push_back("interstitial"); };
  }
  void StartScene() {
    e.RegisterScene("Game", [](engine::Scene&) {});
    e.LoadFirstScene("Game");
    Frames(1);
  }
};

TEST_F(LinkTest, GoHomeTapsFadesTheMusicClicksAsksForAdsAndLoadsTheMenuOnce) {
  LinkEverything();
  StartScene();
  auto music = Tone(30, "music"), click = Tone(0.3, "click");
  audio->PlayMusic(music, 1);
  Frames(1);
  ASSERT_EQ(Music(), music);

  minigame::GoHome(e, click);
  // Comparing the whole list also proves that no banner was shown or hidden on the way.
  EXPECT_EQ(calls, (std::vector<std::string>{"home tap", "remove banner", "interstitial"}));
  EXPECT_EQ(Playing(click), 1) << "the click starts in the same frame";
  EXPECT_TRUE(audio->changingMusic()) << "the music fades out";
  Frames(1);
  // The load is counted after a stepped frame, and exactly 1 rules out a second load.
  EXPECT_EQ(menuLoads, 1);
}

TEST(MinigameLink, UnlinkedShellLogsTheAdvertisingAndAMissingMenuIsAWarning) {
  // This test has no world to reset the link for it, so it starts by clearing the hooks itself.
  minigame::Shell() = {};
  engine::LogCapture log;
  engine::Engine lone;  // no menu registered, no audio service
  minigame::GoHome(lone);
  minigame::ShowBanner();
  minigame::HideBanner();
  for (const char* line : {"ads: remove banner", "ads: show interstitial", "ads: show banner", "ads: hide banner",
                           "no scene \"MainMenu_Cloudhop\" to go home to"})
    EXPECT_TRUE(log.ContainsPart(line)) << line;
}

// The back key reaches the game through the shell's notification when there
// is one, and through the Escape key otherwise; never while disabled.
TEST_F(LinkTest, BackKeyCallsOncePerPressWhileEnabledWithOrWithoutTheShell) {
  // The linked pass comes first: the second pass then sets the pointer to null, so it does not
  // keep pointing at the first pass's destroyed notification.
  for (bool linked : {true, false}) {
    SCOPED_TRACE(linked ? "through the shell" : "watching Escape");
    engine::Notification<> back;
    // Set before the component is added, because BackKey looks for the notification when it is
    // enabled.
    Shell().backButtonPressed = linked ? &back : nullptr;
    StartScene();
    int pressed = 0;
    engine::GameObject* object = e.CreateObject("Game");
    auto* key = object->AddComponent<minigame::BackKey>([&pressed] { ++pressed; });
    auto press = [&] {
      // Dispatching steps no frame, so in the linked pass disabling and enabling must take effect
      // at once.
      if (linked)
        back.Dispatch();
      else
        PressBack();
    };
    press();
    EXPECT_EQ(pressed, 1);
    key->SetEnabled(false);
    press();
    EXPECT_EQ(pressed, 1) << "disabled, it is not subscribed";
    key->SetEnabled(true);
    press();
    // The count goes 1, 1, 2: the press while disabled is lost rather than delivered late, and a
    // subscription left over from before would have made it 3.
    EXPECT_EQ(pressed, 2);
    engine::DestroyImmediate(object);
    press();
    EXPECT_EQ(pressed, 2) << "gone with its object";
    EXPECT_EQ(back.size(), 0);
  }
}

TEST_F(LinkTest, ProgressAndFirstTimeFlagsAreStoredByKey) {
  EXPECT_EQ(minigame::LevelKey(398), "game398");
  EXPECT_EQ(minigame::LoadLevel(398), 0) << "nothing stored yet";
  minigame::SaveLevel(398, 3);
  // Read straight from the preferences to pin the key's spelling; a changed format would lose the
  // levels players have stored.
  EXPECT_EQ(engine::Prefs::GetInt("game398"), 3);
  EXPECT_EQ(minigame::LoadLevel(397), 0) << "each game has its own record";

  EXPECT_TRUE(minigame::IsFirstTime("ColorMaster"));
  minigame::MarkSeen("ColorMaster");
  EXPECT_FALSE(minigame::IsFirstTime("ColorMaster"));
  EXPECT_EQ(engine::Prefs::GetInt("ColorMaster"), 1);
}

TEST(MinigameRows, RowsAreFoundByButtonAndByScene) {
  // The Maze row has different button and scene names, so a search of the wrong column fails. The
  // array is static because the table only refers to it.
  static constexpr MinigameRow kRows[] = {{"Maze", "Laberinto", "MENU_GAME_MAZE", "sounds/music/labyrinth"},
                                          {"Piano", "Piano", "MENU_GAME_PIANO", "sounds/music/piano"}};
  minigame::InstallRows(kRows);
  ASSERT_NE(minigame::RowOfButton("Maze"), nullptr);
  EXPECT_EQ(minigame::RowOfButton("Maze")->scene, "Laberinto");
  // Compares addresses: the lookup returns the installed row itself, not a copy.
  EXPECT_EQ(minigame::RowOfScene("Piano"), &kRows[1]);
  EXPECT_EQ(minigame::RowOfScene("Maze"), nullptr) << "a button name is not a scene";
  // An empty span uninstalls the table, so lookups find nothing and later tests start without
  // these rows.
  minigame::InstallRows({});
  EXPECT_EQ(minigame::RowOfButton("Maze"), nullptr);
}

}  // namespace
}  // namespace cloudhop::testing
