// Which language the game starts in, and how a choice is kept.
#include "services/texts/language.h"

#include <gtest/gtest.h>

#include "services/texts/game_texts_container.h"
#include "services/texts/tests/texts_test_util.h"
#include "services/texts/texts_parental.h"

namespace cloudhop {
namespace {

using testing::TextsWorld;

// A null stored name leaves the key absent, while a name that does not parse takes the fallback
// path; both end at the device's language.
struct StartCase {
  const char* what;
  const char* stored;  // nullptr: nothing stored
  const char* deviceLanguage;
  const char* deviceCountry;
  LanguageCode expected;
};

class LanguageChoice : public TextsWorld {};

TEST_F(LanguageChoice, StoredChoiceElseDeviceLanguage) {
  // Device languages take two routes. "RU", "FR" and "LAT" match a game name exactly and are taken
  // at once; "pt_BR" matches none, is cut to "pt" and gives PT. The stored "fr" is not lower-case
  // French but no name at all, so the Russian device decides.
  const StartCase cases[] = {
      {"Spanish in Mexico starts in ES, never LAT", nullptr, "es", "MX", LanguageCode::ES},
      {"Spanish in Spain", nullptr, "es-ES", "ES", LanguageCode::ES},
      {"Japanese starts in EN", nullptr, "ja", "JP", LanguageCode::EN},
      {"an unknown device starts in EN", nullptr, "", "", LanguageCode::EN},
      {"French", nullptr, "fr", "CA", LanguageCode::FR},
      {"German", nullptr, "de", "AT", LanguageCode::DE},
      {"Italian", nullptr, "it", "", LanguageCode::IT},
      {"Brazilian Portuguese", nullptr, "pt_BR", "BR", LanguageCode::PT},
      {"Russian", nullptr, "RU", "", LanguageCode::RU},
      {"a stored FR wins over a German device", "FR", "de", "DE", LanguageCode::FR},
      {"a stored LAT is kept although it is never chosen automatically", "LAT", "es", "ES", LanguageCode::LAT},
      {"a stored name that is no language falls back to the device", "Klingon", "it", "IT", LanguageCode::IT},
      {"stored names are matched exactly", "fr", "ru", "", LanguageCode::RU},
      {"a game language named outright (--lang) stands for itself", nullptr, "LAT", "", LanguageCode::LAT},
      {"and so does FR", nullptr, "FR", "", LanguageCode::FR},
      {"a stored choice still wins over a named one", "DE", "LAT", "", LanguageCode::DE},
  };
  for (const StartCase& c : cases) {
    // The slot must be free for each case: a container left over from the one before would keep
    // it, and the new one would never read the stored language.
    Restart();
    // Removes the previous case's choice, so that a case with nothing stored really finds no key.
    engine::Prefs::DeleteAll();
    if (c.stored) engine::Prefs::SetString(GameTextsContainer::PP_Lang, c.stored);
    SetDevice(c.deviceLanguage, c.deviceCountry);
    // The language is picked while the container wakes, so the preferences and the device have to
    // be set up before this call.
    EXPECT_EQ(AddContainer()->language_, c.expected) << c.what;
  }
}

TEST_F(LanguageChoice, NoProviderCountsAsAnUnknownDevice) {
  // An empty provider yields an empty locale, whose language matches no name and ends at EN.
  SetDeviceLanguageProvider(nullptr);
  EXPECT_EQ(AddContainer()->language_, LanguageCode::EN);
}

TEST_F(LanguageChoice, ChosenLanguageSurvivesARestartOfTheStoreFile) {
  const std::filesystem::path file = dir_ / "prefs.sqlite";
  SetDevice("de", "DE");
  {
    auto store = engine::PrefsStore::Open(file);
    engine::Prefs::Use(store.get());
    AddContainer();
    ChangeLanguage(LanguageCode::FR);
    // Prefs was given a bare pointer, so it is detached before the store goes out of scope at the
    // end of the block.
    engine::Prefs::Use(nullptr);
    Restart();
  }
  // A second store on the same file: the first is out of scope, so FR can only come from what was
  // saved.
  auto reopened = engine::PrefsStore::Open(file);
  engine::Prefs::Use(reopened.get());
  EXPECT_EQ(reopened->GetString(GameTextsContainer::PP_Lang), "FR");
  EXPECT_EQ(AddContainer()->language_, LanguageCode::FR) << "the device says German, the choice says French";
  // Detached again, because the reopened store goes away with this test.
  engine::Prefs::Use(nullptr);
  Restart();
}

TEST_F(LanguageChoice, SecondContainerDestroysItsOwnObject) {
  GameTextsContainer* first = AddContainer();
  engine::GameObject* second = engine().CreateObject("Texts again");
  second->AddComponent<GameTextsContainer>();
  // The second container asks for its object's removal with Destroy, so a frame is run before
  // looking for it; DestroyImmediate below is checked at once.
  Step();
  EXPECT_EQ(GameTextsContainer::Instance(), first);
  EXPECT_EQ(engine().Find("Texts again"), nullptr) << "the later container's object is gone";
  engine().DestroyImmediate(&first->gameObject());
  EXPECT_EQ(GameTextsContainer::Instance(), nullptr) << "a destroyed container leaves the slot empty";
}

TEST_F(LanguageChoice, ChangeLanguageStoresNamesAndTellsCrossPromotion) {
  AddContainer();
  std::vector<std::string> heard;
  // The notification is a static that outlives this test, while the callback writes to a local
  // vector, so it has to be removed before the test ends.
  const auto id = LanguageChangedNotification().Add([&](std::string_view name) { heard.emplace_back(name); });
  ChangeLanguage(7);
  EXPECT_EQ(GameTextsContainer::Instance()->language_, LanguageCode::LAT);
  EXPECT_EQ(engine::Prefs::GetString(GameTextsContainer::PP_Lang), "LAT");
  // 8 and -1 are the nearest indexes outside 0..7, one past each end.
  ChangeLanguage(8);
  ChangeLanguage(-1);
  EXPECT_EQ(GameTextsContainer::Instance()->language_, LanguageCode::LAT) << "a bad index changes nothing";
  // A single entry also shows that the two rejected calls announced nothing.
  EXPECT_EQ(heard, std::vector<std::string>{"LAT"});
  LanguageChangedNotification().Remove(id);
}

TEST(SystemLanguage, SpanishDependsOnTheCountry) {
  // Spanish is written in lower case throughout, since "ES" would count as named outright and skip
  // the country test. The "ar" case checks that the country's case does not matter.
  const struct {
    DeviceLocale device;
    LanguageCode expected;
  } cases[] = {
      {{"es", "ES"}, LanguageCode::ES}, {{"es", "MX"}, LanguageCode::LAT}, {{"es", "ar"}, LanguageCode::LAT},
      {{"es", ""}, LanguageCode::ES},   {{"pt", "BR"}, LanguageCode::PT},  {{"de", "CH"}, LanguageCode::DE},
      {{"ja", "JP"}, LanguageCode::EN}, {{"", ""}, LanguageCode::EN},
  };
  for (const auto& c : cases) {
    // The query takes no locale, so each case has to go in through the provider.
    SetDeviceLanguageProvider([&] { return c.device; });
    EXPECT_EQ(Texts::GetSystemLanguage(), c.expected) << c.device.language << "-" << c.device.country;
  }
  // The provider outlives the test and its last lambda refers to a local case, so it must not stay
  // installed.
  SetDeviceLanguageProvider(nullptr);
}

TEST(LanguageNames, RoundTripAndRejectOthers) {
  for (int i = 0; i < kLanguageCount; ++i) {
    const auto language = static_cast<LanguageCode>(i);
    EXPECT_EQ(ParseLanguageName(LanguageName(language)), language) << i;
  }
  // "LATAM", "EN " and "ENG" begin with a real name and show that the whole string must match;
  // "en" shows that case counts.
  for (const char* bad : {"", "en", "LATAM", "EN ", "ENG"}) EXPECT_FALSE(ParseLanguageName(bad)) << bad;
}

}  // namespace
}  // namespace cloudhop
