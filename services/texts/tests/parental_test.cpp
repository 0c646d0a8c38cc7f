// The parents' area's texts and the language they follow.
#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "platform/input/testing.h"
#include "services/texts/tests/texts_test_util.h"
#include "services/texts/texts_parental.h"

namespace cloudhop {
namespace {

using testing::TextsWorld;

// The PT text carries an extra "PT" because Spanish and Portuguese would otherwise both read "Para
// adultos", and the tests could not tell the two columns apart.
constexpr std::string_view kParentalTable =
    "Code,EN,ES,FR,PT,IT,RU,DE\n"
    "GATE,For grown-ups,Para adultos,Pour les adultes,Para adultos PT,Per adulti,Для взрослых,Für Erwachsene\n";

class Parental : public TextsWorld {
 protected:
  // The base constructor has already set the resource root by now. The table has to be on disk
  // before AddParental, since the container loads it in Awake.
  Parental() { WriteTable("TextsParental", kParentalTable); }
  GameTextsContainerParental* AddParental() {
    return engine().CreateObject("Parental")->AddComponent<GameTextsContainerParental>();
  }
  // The Text component goes on first because SetTextParental::Start looks it up on the same
  // object. No text is set here; that waits for the first Step.
  SetTextParental* AddParentalLabel(std::string code) {
    engine::GameObject* o = engine().CreateObject("Parental label");
    o->AddComponent<engine::Text>();
    return o->AddComponent<SetTextParental>(SetTextParentalSettings{std::move(code)});
  }
};

TEST_F(Parental, FollowsTheMainLanguageChange) {
  // LAT is the one pair whose sides differ: the parents' table has no LAT column, so Latin
  // American Spanish reads the ES texts there.
  const std::pair<LanguageCode, LanguageCode> cases[] = {
      {LanguageCode::EN, LanguageCode::EN}, {LanguageCode::ES, LanguageCode::ES},  {LanguageCode::FR, LanguageCode::FR},
      {LanguageCode::PT, LanguageCode::PT}, {LanguageCode::IT, LanguageCode::IT},  {LanguageCode::RU, LanguageCode::RU},
      {LanguageCode::DE, LanguageCode::DE}, {LanguageCode::LAT, LanguageCode::ES},
  };
  AddContainer();
  GameTextsContainerParental* parental = AddParental();
  for (const auto& [main, expected] : cases) {
    ChangeLanguage(main);
    EXPECT_EQ(parental->language_, expected) << LanguageName(main);
  }
}

TEST_F(Parental, StartsFromTheStoredChoiceOrTheDevice) {
  // A null `stored` means no preference key at all, which leaves the choice to the device. "ja"
  // has no column in the table and ends at EN.
  const struct {
    const char* stored;
    const char* device;
    LanguageCode expected;
  } cases[] = {
      {"DE", "en", LanguageCode::DE},  // German stays German in the parents' area
      {"LAT", "en", LanguageCode::ES},   {"RU", "en", LanguageCode::RU},    {nullptr, "de", LanguageCode::DE},
      {nullptr, "es", LanguageCode::ES}, {nullptr, "ru", LanguageCode::RU}, {nullptr, "ja", LanguageCode::EN},
  };
  for (const auto& c : cases) {
    // A fresh engine drops the last case's container. With that one still in the slot, the new
    // container would disable itself in Awake and keep the default EN.
    Restart();
    // Without this, "RU" stored by one case would still win over the device in the later cases
    // that store nothing.
    engine::Prefs::DeleteAll();
    if (c.stored) engine::Prefs::SetString(GameTextsContainerParental::PP_Lang, c.stored);
    // Awake reads the device language once, so it must be set before the container is added.
    SetDevice(c.device);
    EXPECT_EQ(AddParental()->language_, c.expected) << (c.stored ? c.stored : "-") << " / " << c.device;
  }
}

TEST_F(Parental, LabelsStartBeforeTheirFirstFrameAndLogTheirCode) {
  SetDevice("de");
  AddParental();
  engine::LogCapture log;
  SetTextParental* label = AddParentalLabel("GATE");
  EXPECT_EQ(label->GetRawText(), "") << "nothing before the first frame";
  // The first Step runs Start, which looks the code up, logs it and fills the Text component.
  Step();
  EXPECT_EQ(label->gameObject().GetComponent<engine::Text>()->text, "Für Erwachsene");
  EXPECT_TRUE(log.Contains("GATE"));
}

TEST_F(Parental, SecondContainerStaysDisabledAndTheFirstKeepsTheSlot) {
  GameTextsContainerParental* first = AddParental();
  GameTextsContainerParental* second = AddParental();
  EXPECT_EQ(GameTextsContainerParental::Instance(), first);
  EXPECT_FALSE(second->enabled());
}

TEST_F(Parental, NumberKeysSwitchTheLanguageOnlyInDevelopmentBuilds) {
  engine().AddSystem<engine::InputSystem>();
  GameTextsContainerParental* parental = AddParental();
  SetTextParental* label = AddParentalLabel("GATE");
  // Runs the label's Start before any key is pressed, so the checks below see changes picked up by
  // its Update.
  Step();
  // The flag is static and outlives this test, so its value is kept here and put back at the end.
  const bool built = GameTextsContainerParental::developmentKeys;
  // Key 4 is Italian and key 5 Portuguese, the reverse of the table's PT, IT column order. Key 1
  // comes last, which leaves the container at EN for the check after the loop.
  const std::pair<engine::Key, const char*> cases[] = {
      {engine::Key::Num6, "Для взрослых"},     {engine::Key::Num4, "Per adulti"},
      {engine::Key::Num3, "Pour les adultes"}, {engine::Key::Num5, "Para adultos PT"},
      {engine::Key::Num2, "Para adultos"},     {engine::Key::Num1, "For grown-ups"},
  };
  GameTextsContainerParental::developmentKeys = true;
  for (const auto& [key, text] : cases) {
    engine::testing::PressKey(engine(), key);
    EXPECT_EQ(label->GetRawText(), text) << static_cast<int>(key);
  }
  EXPECT_EQ(parental->language_, LanguageCode::EN);

  GameTextsContainerParental::developmentKeys = false;  // as the released game is built
  for (const auto& [key, text] : cases) engine::testing::PressKey(engine(), key);
  EXPECT_EQ(label->GetRawText(), "For grown-ups") << "a child's keys change nothing";
  GameTextsContainerParental::developmentKeys = built;
}

}  // namespace
}  // namespace cloudhop
