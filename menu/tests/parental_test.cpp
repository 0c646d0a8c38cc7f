/*
 * Drives the parents' gate through the real main menu: a birth year typed on the keypad, the
 * decision at its fourth digit, and the area behind it with links, credits and version. The main
 * fixture opens the menu before each test; Show then opens the gate and pins the year the age is
 * worked out from. Tests type by tapping keys or calling the controller, and read the outcome from
 * the scene: entry text, shown objects, animator states and analytics. Time moves when a test
 * steps the game, so the order of taps and waits is part of each check.
 */
#include "menu/main_menu_scene.h"
#include "menu/parental_controller.h"
#include "menu/tests/menu_test_util.h"
#include "platform/services/device.h"
#include "services/behaviours/scene_kit.h"
#include "services/texts/texts_parental.h"

namespace cloudhop::testing {
namespace {

class ParentalGateTest : public MenuTest {
 protected:
  void SetUp() override { OpenMenu(); }

  // Opens the gate by its button, waits 0.4 s for the keypad to come up, then swaps the
  // controller's clock for a fixed year. The lambda holds its own copy of the year, so it stays
  // valid after this call. The reference is to a component of the scene, so it must not be kept
  // past the game.
  ParentalController& Show(int clockYear = 2026) {
    Tap("ParentsButton");
    game->StepSeconds(0.4f);
    auto* gate = Component<ParentalController>();
    gate->currentYear = [clockYear] { return clockYear; };
    return *gate;
  }
  // Goes through Tap, so the test fails if the key is not shown. Input after the decision is
  // therefore sent to the controller directly in the tests below.
  void Key(int digit) { Tap("Key" + std::to_string(digit)); }
  // The four places as displayed, parted by spaces, with an underscore for a digit not typed yet.
  std::string Entry() { return Object("Solution")->GetComponent<engine::Text>()->text; }
};

// The age is the clock's year minus the typed one and passes from 18 to 100 inclusive: 2026 - 2008
// = 18 opens, 2026 - 2009 = 17 does not. All rows run in one menu, so each must leave the gate
// closed for the next.
TEST_F(ParentalGateTest, TheFourthDigitDecidesAtTheEdgesOfTheAgeWindow) {
  struct Case {
    int clock, year;
    bool accepted;
  };
  // The last row guards the clock: 1999 is 101 years back from 2100 and refused, yet it would be
  // 27 and accepted if 2026 were used.
  const Case cases[] = {
      {2026, 2008, true},   // 18
      {2026, 2009, false},  // 17
      {2026, 1926, true},   // 100
      {2026, 1925, false},  // 101
      {2026, 2026, false},  // 0
      {2026, 2031, false},  // not born yet
      {2100, 2000, true},   // the year comes from the clock
      {2100, 1999, false},
  };
  for (const Case& c : cases) {
    const std::string what = std::to_string(c.year) + " in " + std::to_string(c.clock);
    ParentalController& gate = Show(c.clock);
    // An empty entry here also shows that the previous row's digits were cleared on reopening.
    ASSERT_EQ(Entry(), "_ _ _ _") << what;
    const std::string digits = std::to_string(c.year);
    for (size_t i = 0; i < 3; ++i) Key(digits[i] - '0');
    // For 2008 this builds "2 0 0 _".
    const std::string typed{digits[0], ' ', digits[1], ' ', digits[2], ' ', '_'};
    EXPECT_EQ(Entry(), typed) << what;
    EXPECT_TRUE(Shown("Numeros") && !Shown("Info")) << what << ": three digits decide nothing";
    // Taken before the deciding key, so Events returns just what the decision logged: one screen
    // view when accepted, nothing when refused.
    size_t from = EventCount();
    Key(digits[3] - '0');
    EXPECT_EQ(gate.isAdult, c.accepted) << what;
    EXPECT_EQ(Shown("Info"), c.accepted) << what;
    EXPECT_EQ(Events(from),
              c.accepted ? std::vector<std::string>{"screen_view(screen_name=parental)"} : std::vector<std::string>{})
        << what;
    auto* keypad = Object("Numeros")->GetComponent<engine::Animator>();
    // After 0.1 s an accepted keypad is already closing, while a refused one still shakes and
    // closes after kShakeSeconds more. Another 0.15 s later the refused gate must be gone and the
    // accepted one still up.
    game->StepSeconds(0.1f);
    EXPECT_TRUE(Shown("ParentalGate")) << what;
    if (!c.accepted) {
      EXPECT_EQ(keypad->currentStateName(), "Shake") << what << ": a wrong year shakes the panel first";
      game->StepSeconds(ParentalController::kShakeSeconds);
      EXPECT_TRUE(Shown("ParentalGate")) << what;
    }
    EXPECT_EQ(keypad->currentStateName(), "Close") << what;
    game->StepSeconds(0.15f);
    EXPECT_EQ(Shown("ParentalGate"), c.accepted) << what << ": a wrong year closes the gate";
    // An accepted gate stays open by itself; it has to be closed and given time to go before the
    // next row can tap ParentsButton.
    if (c.accepted) {
      gate.CloseInfo();
      game->StepSeconds(0.3f);
    }
  }
}

TEST_F(ParentalGateTest, TheDeleteKeyTakesBackTheLastDigit) {
  ParentalController& gate = Show();
  struct Step {
    const char* key;  // a digit, or "Delete"
    const char* entry;
  };
  // Each row is one key and the entry right after it, so a mistake shows at the step that made it.
  // The row ends at 1980, which is 46 years before the pinned 2026.
  const Step steps[] = {
      {"Delete", "_ _ _ _"},  // nothing to take back
      {"1", "1 _ _ _"},      {"9", "1 9 _ _"},      {"Delete", "1 _ _ _"}, {"9", "1 9 _ _"}, {"8", "1 9 8 _"},
      {"Delete", "1 9 _ _"}, {"Delete", "1 _ _ _"}, {"9", "1 9 _ _"},      {"8", "1 9 8 _"}, {"0", "1 9 8 0"},
  };
  for (const Step& step : steps) {
    Tap(std::string("Key") + step.key);
    EXPECT_EQ(Entry(), step.entry) << "after " << step.key;
  }
  EXPECT_TRUE(gate.isAdult) << "the corrected year opens the parents' area";
  // Bypasses the button, so what keeps the entry here is the controller's own rule and not a key
  // out of reach.
  gate.DeleteChar();
  EXPECT_EQ(Entry(), "1 9 8 0") << "a decided entry stays";
}

TEST_F(ParentalGateTest, KeysAfterTheDecisionAreIgnored) {
  ParentalController& gate = Show();
  for (int d : {1, 9, 8, 0}) Key(d);
  ASSERT_TRUE(gate.isAdult);
  gate.PutChar(5);  // the keypad is still shrinking away under the finger
  // Gives a close that was set off late the time to show itself.
  game->StepSeconds(0.5f);
  EXPECT_EQ(Entry(), "1 9 8 0");
  EXPECT_TRUE(Shown("ParentalGate") && Shown("Info")) << "a fifth digit must not close an accepted gate";
}

// Closing by the background must reset both the decision and the view. Otherwise the next visitor
// would find the parents' area open, or a keypad still shrunk from its closing animation.
TEST_F(ParentalGateTest, HidingTheGateForgetsTheAcceptance) {
  ParentalController& gate = Show();
  for (int d : {1, 9, 8, 0}) Key(d);
  ASSERT_TRUE(gate.isAdult && Shown("Info"));
  game->Tap({540, 1880});  // on the dim background, below the parents' area
  game->StepSeconds(0.3f);
  ASSERT_FALSE(Shown("ParentalGate"));
  EXPECT_FALSE(gate.isAdult);

  Tap("ParentsButton");
  game->StepSeconds(0.4f);
  EXPECT_TRUE(Shown("Numeros"));
  EXPECT_FALSE(Shown("Info"));
  EXPECT_EQ(Entry(), "_ _ _ _");
  EXPECT_EQ(Object("Numeros")->GetComponent<engine::Animator>()->currentStateName(), "Open");
  EXPECT_NEAR(Object("Numeros")->transform().localScale().x, 1, 1e-3) << "the keypad is back at full size";
}

TEST_F(ParentalGateTest, TheParentsAreaOpensItsLinksAndShowsCreditsAndVersion) {
  Show();
  for (int d : {1, 9, 8, 0}) Key(d);
  game->StepSeconds(0.5f);
  struct Case {
    const char* button;
    const char* url;
  };
  const Case cases[] = {
      {"Rate", "https://play.google.com/store/apps/details?id=com.pimola.cloudhop"},
      {"MoreGames", "https://play.google.com/store/apps/developer?id=Pimola"},
      {"Website", "https://www.pimola.com"},
      {"Privacy", "https://www.pimola.com/privacy"},
      {"Facebook", "https://www.facebook.com/pimola"},
  };
  // The gate is already passed, so a tap opens its link at once. Clearing the list first makes the
  // comparison also catch a second link opened by the same tap.
  for (const Case& c : cases) {
    opened.clear();
    Tap(c.button);
    EXPECT_EQ(opened, std::vector<std::string>{c.url}) << c.button;
  }
  const std::string credits = Object("Credits")->GetComponent<engine::Text>()->text;
  for (const char* name : {"Fluent UI Emoji", "OpenMoji", "Andika", "Comfortaa", "FluidR3 GM", "eSpeak NG"})
    EXPECT_NE(credits.find(std::string("<b>") + name), std::string::npos) << name;
  EXPECT_EQ(Object("ScrollHint")->GetComponent<engine::Text>()->text, "Scroll down for the credits.");
  EXPECT_EQ(Object("Number")->GetComponent<engine::Text>()->text, engine::Device::AppVersion());
  EXPECT_EQ(Object("Word")->GetComponent<engine::Text>()->text, "Version");
}

// Has no SetUp of its own, because the language must be in the game's settings before the menu
// opens. Each case builds a new game, and Make drops the previous one first.
class ParentalGateLanguageTest : public MenuTest {};

TEST_F(ParentalGateLanguageTest, TheGateSpeaksTheGamesLanguageWhereItsTableHasOne) {
  struct Case {
    LanguageCode game;
    const char* title;  // the shipped table's gate title
  };
  const Case cases[] = {
      {LanguageCode::RU, "Только для взрослых"},
      {LanguageCode::DE, "Nur für Erwachsene"},
      {LanguageCode::LAT, "Solo para adultos"},  // no column of its own: Spanish
  };
  for (const Case& c : cases) {
    Make({.renderer = false, .content = {.jingleSeconds = 0, .language = c.game}});
    OpenMenu();
    Tap("ParentsButton");
    game->StepSeconds(0.4f);
    EXPECT_EQ(Object("GateTitle")->GetComponent<engine::Text>()->text, c.title) << LanguageName(c.game);
  }
}

TEST_F(ParentalGateTest, ThePanelFollowsTheSafeAreaFromTheNextFrame) {
  struct Case {
    engine::Rect area;
    bool conformX;
    engine::Vec2 min, max;
  };
  // Anchors are fractions of the 1080 x 1920 screen. In the first row the bottom edge is 80 / 1920
  // and the top (80 + 1700) / 1920, about 0.927.
  const Case cases[] = {
      {{0, 80, 1080, 1700}, true, {0, 80.0f / 1920}, {1, 1780.0f / 1920}},
      {{60, 0, 960, 1920}, true, {60.0f / 1080, 0}, {1020.0f / 1080, 1}},  // turned: the notch on the side
      {{60, 0, 960, 1920}, false, {0, 0}, {1, 1}},                         // not following sideways
  };
  Show();
  auto* fit = Object("SafePanel")->GetComponent<SafeAreaParental>();
  engine::RectTransform& panel = kit::Rt(Object("SafePanel"));
  for (const Case& c : cases) {
    fit->ConformX = c.conformX;
    // The second and third rows share one area and differ in ConformX alone. Without this
    // rectangle in between, the third would bring no change and the panel would keep the second
    // row's anchors.
    engine::SafeArea::SetOverride(engine::Rect{1, 1, 1, 1});  // a change, so the next one applies
    game->Step();
    engine::SafeArea::SetOverride(c.area);
    game->Step();
    EXPECT_NEAR(panel.anchorMin().x, c.min.x, 1e-5);
    EXPECT_NEAR(panel.anchorMin().y, c.min.y, 1e-5);
    EXPECT_NEAR(panel.anchorMax().x, c.max.x, 1e-5);
    EXPECT_NEAR(panel.anchorMax().y, c.max.y, 1e-5);
  }
}

// An object made by CreateObject alone has no rectangle to anchor. One frame is enough for the
// behaviour to log that and remove the whole object, not just itself.
TEST_F(ParentalGateTest, ASafeAreaPanelWithoutARectangleGoes) {
  engine::GameObject* plain = engine().CreateObject("PlainPanel");
  plain->AddComponent<SafeAreaParental>();
  game->Step();
  EXPECT_TRUE(game->log().ContainsPart("\"PlainPanel\" has no rectangle"));
  EXPECT_EQ(engine().Find("PlainPanel"), nullptr);
}

TEST_F(ParentalGateTest, EveryParentalLanguageGetsPlainCreditsWithTheWorksNamed) {
  const TextsParental& texts = GameTextsContainerParental::Instance()->texts_;
  for (LanguageCode language : {LanguageCode::EN, LanguageCode::ES, LanguageCode::FR, LanguageCode::PT,
                                LanguageCode::IT, LanguageCode::RU, LanguageCode::DE}) {
    const std::string text = ParentsCreditsText(texts, language);
    const std::string what = std::string(LanguageName(language)) + ": " + text;
    for (const char* name : {"Fluent UI Emoji", "OpenMoji", "Andika", "Comfortaa", "FluidR3 GM", "eSpeak NG"})
      EXPECT_NE(text.find(std::string("<b>") + name + "</b>"), std::string::npos) << name << " in " << what;
    // The translated sentence must be there as well, so a bare list of names would not pass.
    EXPECT_NE(text.find(texts.GetText(language, "PARENTAL_CREDITS_ANDIKA")), std::string::npos) << what;
    for (const char* developerWord : {"Debian", "http", "npm", ".tsv", "Not Found", "#"})
      EXPECT_EQ(text.find(developerWord), std::string::npos) << developerWord << " in " << what;
  }
  // Catches a table that answers in English for another language, which the checks in the loop
  // would let through.
  EXPECT_NE(ParentsCreditsText(texts, LanguageCode::RU), ParentsCreditsText(texts, LanguageCode::EN));
}

}  // namespace
}  // namespace cloudhop::testing
