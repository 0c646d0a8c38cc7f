/*
 * Drives the shell's main menu as a player would: every row of kMinigames gets its button tapped,
 * the back key works the quit pop-up, and captured frames are checked for blank or missing
 * pictures. Nothing moves unless the TestGame is stepped, so each test steps past a scene's
 * fade-in before it taps or takes a picture. The tap tests use the Quick() set-up, while the
 * picture test builds a default TestGame because it reads frames back from the renderer.
 */
#include "app/scenes.h"

#include <gtest/gtest.h>

#include <set>

#include "app/minigames.h"
#include "app/tests/app_test_util.h"
#include "platform/render/texture.h"

namespace cloudhop {
// GoogleTest looks this up by the argument's namespace, so it stands outside the testing
// namespace; a failing case then prints its button and scene.
void PrintTo(const MinigameRow& game, std::ostream* os) { *os << game.buttonName << " -> " << game.scene; }
}  // namespace cloudhop

namespace cloudhop::testing {
namespace {

class MenuButton : public ::testing::TestWithParam<MinigameRow> {};

TEST_P(MenuButton, OpensItsMinigameAfterTheMenusFade) {
  const MinigameRow game_ = GetParam();
  TestGame game(Quick());
  game.Start(kMainMenuScene);
  game.StepSeconds(0.5f);  // the menu's own fade-in
  // The name is built from the row, so a menu button has to be called "Button_" plus its
  // buttonName for this to find it.
  ASSERT_TRUE(game.TapObject("Button_" + std::string(game_.buttonName)));
  EXPECT_EQ(game.sceneName(), kMainMenuScene) << "the fade-out plays first";
  ASSERT_TRUE(game.StepUntilScene(game_.scene, 1));
  EXPECT_NE(game.engine().Find("Home"), nullptr) << "every minigame, built or placeholder, has its home button";
}

// The case names come from buttonName, so these must be unique and hold only letters, digits and
// underscores, as GoogleTest demands.
INSTANTIATE_TEST_SUITE_P(Shell, MenuButton, ::testing::ValuesIn(kMinigames),
                         [](const auto& p) { return std::string(p.param.buttonName); });

TEST(PlaceholderMenu, BackKeyOpensTheQuitPopupAndTheNextPressClosesIt) {
  TestGame game(Quick());
  game.Start(kMainMenuScene);
  game.StepSeconds(0.5f);  // past the fade-in, whose cover takes every touch
  engine::GameObject* canvas = game.engine().Find("QuitCanvas");
  ASSERT_NE(canvas, nullptr);
  engine::Transform* popupTransform = canvas->transform().Find("QuitPopup");
  ASSERT_NE(popupTransform, nullptr);
  engine::GameObject* popup = &popupTransform->gameObject();
  EXPECT_FALSE(popup->activeSelf());

  game.PressBack();
  EXPECT_TRUE(popup->activeSelf()) << "opened, and not closed by the same press";
  game.PressBack();
  EXPECT_FALSE(popup->activeSelf()) << "the pop-up closes; the menu's handler sees it open and does nothing";

  // The press before closed the pop-up, so it is opened again to reach its Yes button.
  game.PressBack();
  ASSERT_TRUE(popup->activeSelf());
  ASSERT_TRUE(game.TapObject("Yes"));
  EXPECT_TRUE(game.engine().quitRequested());
}

// The frame as a player sees it: not blank, and no picture missing.
void ExpectLooksRight(TestGame& game, const std::string& file) {
  ASSERT_TRUE(game.Screenshot(file));
  engine::Pixels frame = game.host().renderer()->CaptureLastFrame();
  ASSERT_FALSE(frame.empty());
  std::set<uint32_t> colours;
  int placeholder = 0;
  // Every second pixel in both directions is enough: a 1080 x 1920 frame gives 540 x 960 samples.
  for (int y = 0; y < frame.height; y += 2)
    for (int x = 0; x < frame.width; x += 2) {
      const uint32_t c = frame.At(x, y);
      // The shift drops the lowest byte, so 0xFF00FFFF becomes 0xFF00FF, the value counted below,
      // and pixels differing only in that byte count as one colour.
      colours.insert(c >> 8);
      placeholder += (c >> 8) == 0xFF00FF;
    }
  EXPECT_GT(colours.size(), 200u) << file << " looks blank";
  EXPECT_EQ(placeholder, 0) << file << " shows the missing-picture checker";
}

TEST(ShellScreens, SplashMidAnimationAndThePlaceholderMenuAndGame) {
  TestGame game;  // the real jingle, with a screen
  game.Start();
  game.StepSeconds(1.3f);  // the sun in its hop, the shine opening
  ExpectLooksRight(game, "shell_splash.png");
  ASSERT_TRUE(game.StepUntilScene(kMainMenuScene, 3));
  game.StepSeconds(0.6f);
  ExpectLooksRight(game, "shell_menu.png");
  // Loaded directly rather than by a tap, so no menu fade-out has to be stepped through.
  game.engine().LoadScene("Laberinto");
  game.StepSeconds(0.6f);
  ExpectLooksRight(game, "shell_game.png");
}

}  // namespace
}  // namespace cloudhop::testing
