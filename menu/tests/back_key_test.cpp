// The back key over the menu and its pop-ups: every shown screen's handler runs on each press.
#include "app/back_button.h"
#include "menu/main_menu_data.h"
#include "menu/parental_controller.h"
#include "menu/settings_controller.h"
#include "menu/tests/menu_test_util.h"

namespace cloudhop::testing {
namespace {

class BackKeyTest : public MenuTest {
 protected:
  void SetUp() override { OpenMenu(); }
  // Counts over the whole log so far, so a test compares the number before and after a press.
  int BackLines() {
    int n = 0;
    for (const auto& line : game->log().lines()) n += line.text == "Back button pressed!";
    return n;
  }
};

TEST_F(BackKeyTest, WithNothingOpenItAsksToQuitAndASecondPressCloses) {
  game->PressBack();
  EXPECT_TRUE(Shown("QuitPopup"));
  game->PressBack();
  // One more frame, so that a pop-up reopened by the same press would be seen by the check.
  game->Step();
  EXPECT_FALSE(Shown("QuitPopup")) << "closed by the pop-up, not opened again by the menu";
  EXPECT_EQ(game->sceneName(), kMainMenuScene);
}

TEST_F(BackKeyTest, WithTheSettingsPanelOpenBothHandlersRun) {
  Tap("SettingsButton");
  // Outlasts the default opening of 1 s plus its 0.1 s margin, after which inMainMenu is false.
  game->StepSeconds(1.2f);
  auto& back = BackButtonManager::OnBackButtonPressed();
  ASSERT_TRUE(back.HasOwner(&menu()));
  ASSERT_TRUE(back.HasOwner(Component<SettingsController>()));
  // Taken after the opening, so the list compared below holds only what the press itself logs.
  size_t from = EventCount();
  int lines = BackLines();
  game->PressBack();
  EXPECT_EQ(BackLines(), lines + 1);
  EXPECT_FALSE(Shown("QuitPopup")) << "the menu's handler does nothing while a pop-up is open";
  EXPECT_EQ(Events(from), std::vector<std::string>{"button_tap(button_name=close_button, button_screen_name=settings)"})
      << "the panel's handler starts closing";
  game->StepSeconds(1.2f);
  EXPECT_FALSE(Shown("SettingsPanel"));
  EXPECT_FALSE(Shown("QuitPopup"));
  EXPECT_TRUE(MainMenuStaticData::inMainMenu);
}

// The panel counts as open until a closing routine ends, so the second press passes the check in
// CloseSettingsMenu and logs a second tap. The test pins that the overlap still ends in a closed
// panel with its state reset.
TEST_F(BackKeyTest, APressDuringTheClosingStartsASecondClosing) {
  Tap("SettingsButton");
  game->StepSeconds(1.2f);
  game->PressBack();
  game->StepSeconds(0.3f);
  ASSERT_TRUE(Shown("SettingsPanel")) << "still closing";
  game->PressBack();
  EXPECT_EQ(CountOf("button_tap(button_name=close_button, button_screen_name=settings)"), 2);
  // Longer than the second routine's own wait, 1.1 s at the default duration, so both have ended.
  game->StepSeconds(1.5f);
  EXPECT_FALSE(Shown("SettingsPanel"));
  EXPECT_TRUE(MainMenuStaticData::inMainMenu);
  EXPECT_FALSE(Component<SettingsController>()->settingsIsOpen());
  Tap("SettingsButton");
  game->Step(2);
  EXPECT_TRUE(Shown("SettingsPanel")) << "and it opens again";
}

TEST_F(BackKeyTest, OnTheGateItClosesTheShownPanel) {
  struct Case {
    bool accepted;
    const char* panel;
  };
  for (const Case& c : {Case{false, "Numeros"}, Case{true, "Info"}}) {
    Tap("ParentsButton");
    game->Step();
    auto* gate = Component<ParentalController>();
    // A fixed year keeps the result of typing 1980 the same whenever the test runs.
    gate->currentYear = [] { return 2026; };
    if (c.accepted)
      for (int d : {1, 9, 8, 0}) gate->PutChar(d);
    game->StepSeconds(0.4f);
    ASSERT_TRUE(Shown(c.panel));
    game->PressBack();
    auto* animator = Object(c.panel)->GetComponent<engine::Animator>();
    // The animator needs a frame to take up the new state before its name is read.
    game->Step();
    EXPECT_EQ(animator->currentStateName(), "Close") << c.panel;
    EXPECT_FALSE(Shown("QuitPopup"));
    game->StepSeconds(0.25f);
    EXPECT_FALSE(Shown("ParentalGate")) << c.panel;
  }
}

TEST_F(BackKeyTest, OnTheRatingPromptItAnswersLater) {
  // Shown directly, without the run counter or the session time that normally decide it.
  menu()._ratePopUp->SetActive(true);
  game->Step(2);
  size_t from = EventCount();
  game->PressBack();
  EXPECT_FALSE(Shown("RatePopup"));
  EXPECT_FALSE(Shown("QuitPopup"));
  EXPECT_EQ(Events(from),
            std::vector<std::string>{"button_tap(button_name=rate_no_button, button_screen_name=rate_popup)"});
  // The no-show mark stays unset: the back key means no for now, as the No button does, so a later
  // run may ask again.
  EXPECT_EQ(engine::Prefs::GetInt(MainMenuManager::PP_RateNoShow), 0);
}

}  // namespace
}  // namespace cloudhop::testing
