/*
 * Works the settings panel over the real main menu: stepping through languages, muting, following
 * links, closing and reopening. The fixture opens the panel and keeps its controller, so a test
 * can tap buttons or call the controller directly. Language and sound changes are checked in each
 * place they must reach: the screen, the text or audio managers and the preferences. Links pass
 * through the parents' gate first, so the link test types a year before it looks at what was
 * opened.
 */
#include <vector>

#include "menu/parental_controller.h"
#include "menu/settings_controller.h"
#include "menu/tests/menu_test_util.h"
#include "services/audio/audio_manager.h"
#include "services/texts/game_texts_container.h"
#include "services/texts/texts_parental.h"

namespace cloudhop::testing {
namespace {

class SettingsTest : public MenuTest {
 protected:
  // Waits 1.2 s for the panel to finish opening. A failed assertion here skips the test body, so
  // tests may use settings without checking it.
  void SetUp() override {
    OpenMenu();
    Tap("SettingsButton");
    game->StepSeconds(1.2f);
    settings = Component<SettingsController>();
    ASSERT_TRUE(settings && Shown("SettingsPanel"));
  }
  std::string LanguageShown() { return Object("LanguageName")->GetComponent<engine::Text>()->text; }
  // Hands the digits straight to the controller, so there is no need to wait for the keypad to
  // grow in. With the clock pinned to 2026, 1980 gives 46 and passes, while 2020 gives 6 and is
  // refused.
  void TypeYear(int year) {
    auto* gate = Component<ParentalController>();
    gate->currentYear = [] { return 2026; };
    for (char c : std::to_string(year)) gate->PutChar(c - '0');
  }

  SettingsController* settings = nullptr;
};

TEST_F(SettingsTest, TheLinkCaptionsShareOneSizeInEveryLanguage) {
  // Starting on the last index makes the first step wrap to 0, so the loop visits each language
  // once.
  settings->currentLang = SettingsController::kLanguages - 1;
  for (int i = 0; i < SettingsController::kLanguages; ++i) {
    settings->NextLang();
    // Labels change on the frame after the step, so the sizes are read a few frames later.
    game->Step(3);
    const std::string language(LanguageName(static_cast<LanguageCode>(settings->currentLang)));
    // These are the sizes in use after fitting. Equality means that a caption too long for its
    // place shrinks the other two with it.
    std::vector<float> sizes;
    for (const char* caption : {"MoreGamesCaption", "WebsiteCaption", "PrivacyCaption"})
      sizes.push_back(Object(caption)->GetComponent<engine::Text>()->usedFontSize());
    EXPECT_FLOAT_EQ(sizes[0], sizes[1]) << language;
    EXPECT_FLOAT_EQ(sizes[1], sizes[2]) << language;
    EXPECT_LE(sizes[0], 34) << language;
  }
}

TEST_F(SettingsTest, LanguagesStepRoundBothEnds) {
  struct Case {
    LanguageCode from;
    bool next;
    LanguageCode to;
    const char* name;
    bool logged;  // only stepping forward writes the index
  };
  // The first two rows wrap at the ends, LAT forward to EN and EN back to LAT; the other two are
  // plain steps in the middle.
  const Case cases[] = {
      {LanguageCode::LAT, true, LanguageCode::EN, "English", true},
      {LanguageCode::EN, false, LanguageCode::LAT, "Español (Latinoamérica)", false},
      {LanguageCode::IT, true, LanguageCode::RU, "Русский", true},
      {LanguageCode::RU, false, LanguageCode::IT, "Italiano", false},
  };
  for (const Case& c : cases) {
    // Moves the index alone; the text managers keep the previous row's language until the step
    // below brings them all into line.
    settings->currentLang = static_cast<int>(c.from);
    game->log().Clear();
    c.next ? settings->NextLang() : settings->PrevLang();
    const std::string what = std::string(LanguageName(c.from)) + (c.next ? " next" : " back");
    EXPECT_EQ(settings->currentLang, static_cast<int>(c.to)) << what;
    EXPECT_EQ(GameTextsContainer::Instance()->language_, c.to) << what;
    // The parental texts have fewer languages, so the game's choice is mapped first; LAT, for one,
    // is served by Spanish.
    EXPECT_EQ(GameTextsContainerParental::Instance()->language_, ParentalLanguageFor(c.to)) << what;
    EXPECT_EQ(engine::Prefs::GetString(GameTextsContainer::PP_Lang), LanguageName(c.to)) << what;
    EXPECT_EQ(LanguageShown(), c.name) << what;
    EXPECT_EQ(game->log().Contains("currentLang = " + std::to_string(static_cast<int>(c.to))), c.logged) << what;
  }
  // The last row ended on Italian, so that is the title to expect.
  game->Step(2);
  EXPECT_EQ(Object("SettingsTitle")->GetComponent<engine::Text>()->text, "Impostazioni")
      << "labels follow the next frame";
}

// Closing fades the image to 0. If an opening took the current alpha as its target, the second one
// would stay clear, so the scene's value must be remembered from the first. The third opening
// shows that it does not drift.
TEST_F(SettingsTest, TheBackgroundKeepsTheScenesAlphaOverReopenings) {
  engine::Image* dim = Object("SettingsPanel")->children().front()->GetComponent<engine::Image>();
  const float sceneAlpha = 0.55f;
  EXPECT_NEAR(dim->color.a, sceneAlpha, 1e-3) << "the first opening took the scene's alpha";
  EXPECT_TRUE(dim->raycastTarget);
  for (int opening = 2; opening <= 3; ++opening) {
    settings->CloseSettingsMenu();
    game->StepSeconds(1.2f);
    ASSERT_FALSE(Shown("SettingsPanel"));
    EXPECT_NEAR(dim->color.a, 0, 1e-3);
    EXPECT_FALSE(dim->raycastTarget);
    Tap("SettingsButton");
    game->StepSeconds(1.2f);
    EXPECT_NEAR(dim->color.a, sceneAlpha, 1e-3) << "opening " << opening;
  }
}

// The switch is two objects of which one is shown at a time, so each tap goes to the face now
// visible and brings up the other.
TEST_F(SettingsTest, TheSoundSwitchSilencesEverythingAndShowsItsFace) {
  AudioManager* audio = AudioManager::Instance();
  ASSERT_TRUE(audio->GetVolume());
  EXPECT_TRUE(Shown("SoundOn"));
  EXPECT_FALSE(Shown("SoundOff"));
  Tap("SoundOn");
  EXPECT_FALSE(audio->GetVolume());
  EXPECT_FALSE(Shown("SoundOn"));
  EXPECT_TRUE(Shown("SoundOff"));
  // The fallback is 1, so reading 0 proves that the mute was really stored.
  EXPECT_EQ(engine::Prefs::GetInt(AudioManager::PP_audioOnOff_, 1), 0);
  ASSERT_TRUE(audio->musicSource());
  EXPECT_EQ(audio->musicSource()->volume(), 0) << "the menu's music too";
  Tap("SoundOff");
  EXPECT_TRUE(audio->GetVolume());
  EXPECT_TRUE(Shown("SoundOn"));
  EXPECT_EQ(audio->musicSource()->volume(), 1);
}

// A tapped link is held while the gate is up and opens on the digit that accepts the year. A
// refusal must drop it, or it could open alongside the next one.
TEST_F(SettingsTest, EveryLinkWaitsForTheGateAndOpensItsAddressAfterIt) {
  struct Case {
    const char* button;
    const char* url;
  };
  const Case cases[] = {
      {"MoreGames", "https://play.google.com/store/apps/developer?id=Pimola"},
      {"Website", "https://www.pimola.com"},
      {"Privacy", "https://www.pimola.com/privacy"},
      {"TikTok", "https://www.tiktok.com/@pimola"},
      {"Twitter", "https://twitter.com/pimola"},
      {"Facebook", "https://www.facebook.com/pimola"},
      {"Instagram", "https://www.instagram.com/pimola"},
  };
  for (const Case& c : cases) {
    opened.clear();
    Tap(c.button);
    EXPECT_TRUE(Shown("ParentalGate")) << c.button;
    EXPECT_EQ(opened, std::vector<std::string>{}) << c.button << ": nothing opens before the gate";
    TypeYear(1980);
    EXPECT_EQ(opened, std::vector<std::string>{c.url}) << c.button;
    // An accepted gate stays open over the panel. It is closed and given 0.3 s to go, so the next
    // button can be tapped.
    Component<ParentalController>()->CloseInfo();
    game->StepSeconds(0.3f);
    EXPECT_FALSE(Shown("ParentalGate"));
    EXPECT_TRUE(Shown("SettingsPanel")) << "the panel waits under the gate";
  }
  opened.clear();
  Tap("Website");
  TypeYear(2020);  // a child's year
  game->StepSeconds(ParentalController::kShakeSeconds + 0.3f);
  EXPECT_FALSE(Shown("ParentalGate"));
  EXPECT_EQ(opened, std::vector<std::string>{}) << "a refused year opens nothing";
  // Taps the same link again after the refusal; exactly one entry in the list shows that nothing
  // was left waiting from the first try.
  Tap("Website");
  TypeYear(1980);
  EXPECT_EQ(opened, std::vector<std::string>{"https://www.pimola.com"}) << "the refused link was forgotten";
}

}  // namespace
}  // namespace cloudhop::testing
