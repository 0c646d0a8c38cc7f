/*
 * Checks where a request for a rating ends: in the review flow, on the store page or put off.
 * Tests on a bare engine give RateNativo a scripted review service and step frames to see when it
 * falls back to the store link, and try RateController against stored counts. Tests on the full
 * menu press the prompt's buttons and follow a yes through the parents' gate. Links are caught in
 * a list instead of being opened, and the answers are read back from the preferences.
 */
#include "menu/rate.h"

#include "menu/tests/menu_test_util.h"

namespace cloudhop::testing {
namespace {

constexpr char kStorePage[] = "https://play.google.com/store/apps/details?id=com.pimola.cloudhop";

// A review facility that answers at once, as told.
class ScriptedReview final : public ReviewService {
 public:
  ScriptedReview(bool grant, bool launch) : grant_(grant), launch_(launch) {}
  // Both calls run the callback before they return, so the code under test gets its answer while
  // still inside its own request.
  void RequestReviewFlow(std::function<void(bool)> done) override { done(grant_); }
  void LaunchReviewFlow(std::function<void(bool)> done) override { done(launch_); }

 private:
  bool grant_, launch_;
};

// A bare engine with preferences in memory and links caught.
class RateWorld : public ::testing::Test {
 protected:
  RateWorld() {
    engine::Log::SetEcho(false);
    engine::Prefs::Use(prefs.get());
    engine::Device::SetLinkOpener([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
  }
  // Runs before the members are destroyed, so the link opener, which holds this, and the raw
  // preferences pointer are withdrawn while what they point to still exists.
  ~RateWorld() override {
    engine::Device::SetLinkOpener(nullptr);
    engine::Prefs::Use(nullptr);
    engine::Log::SetEcho(true);
  }
  // Steps a fixed length, so waits can be counted in frames: 6 frames at the default are 0.1 s.
  void Frames(int n, float frame = 1.0f / 60) {
    for (int i = 0; i < n; ++i) world.Step(frame);
  }

  engine::LogCapture log;
  std::unique_ptr<engine::PrefsStore> prefs = engine::PrefsStore::InMemory();
  engine::Engine world;
  std::vector<std::string> opened;
};

// A launch that reports success is not proof that a dialog appeared; losing focus is. Counted from
// Rate, the list is still empty after 3 + 6 frames (0.15 s) if the launch succeeded, and after 12
// more (0.35 s) the store page must be open unless focus was lost.
TEST_F(RateWorld, TheStorePageOpensOnlyWhenNoReviewTookTheScreen) {
  struct Case {
    const char* what;
    bool grant, launch, focusLost;
    bool opens;
  };
  const Case cases[] = {
      {"no review flow", false, false, false, true},
      {"the launch fails", true, false, false, true},
      {"the review dialog took the screen", true, true, true, false},
      {"the review showed nothing", true, true, false, true},
  };
  for (const Case& c : cases) {
    opened.clear();
    engine::GameObject* object = world.CreateObject(std::string("Rate ") + c.what);
    auto* rate = object->AddComponent<RateNativo>(RateNativoSettings{
        .reviewServiceFactory = [c] { return std::make_unique<ScriptedReview>(c.grant, c.launch); }});
    // One frame lets the new behaviour register itself as the instance.
    Frames(1);
    ASSERT_EQ(RateNativo::Instance(), rate) << c.what;
    rate->Rate();
    EXPECT_TRUE(rate->androidRateRequested) << c.what;
    Frames(3);
    // Stands in for the platform's notice that a dialog has covered the game, sent while the wait
    // is still running.
    if (c.focusLost) rate->OnApplicationFocus(false);
    Frames(6);  // 0.1 s
    // The other two rows are left out because a failed request or launch may open the store page
    // without this wait.
    if (c.grant && c.launch) {
      EXPECT_EQ(opened, std::vector<std::string>{}) << c.what << ": the wait is not over";
    }
    Frames(12);
    EXPECT_EQ(opened, c.opens ? std::vector<std::string>{kStorePage} : std::vector<std::string>{}) << c.what;
    EXPECT_FALSE(rate->androidRateRequested) << c.what;
    // The instance must go before the next row, or the next RateNativo would be the second one and
    // step aside.
    world.DestroyImmediate(object);
  }
}

TEST_F(RateWorld, ASecondRateNativoStepsAside) {
  auto* first = world.CreateObject("First")->AddComponent<RateNativo>();
  Frames(1);
  world.CreateObject("Second")->AddComponent<RateNativo>();
  Frames(2);
  EXPECT_EQ(RateNativo::Instance(), first);
  EXPECT_EQ(world.FindObjectsOfType<RateNativo>().size(), 1u);
  EXPECT_NE(world.Find("Second"), nullptr) << "only the behaviour goes, not its object";
}

TEST_F(RateWorld, RateControllerShowsThePromptFromTheSecondRun) {
  struct Case {
    int tried, noShow;
    int triedAfter;
    bool shows;
  };
  // A count of 0 becomes 1 without a prompt. At 1 the prompt shows unless no-show is set, and the
  // count stays. At 2 nothing is shown.
  const Case cases[] = {{0, 0, 1, false}, {1, 0, 1, true}, {1, 1, 1, false}, {2, 0, 2, false}};
  for (const Case& c : cases) {
    engine::Prefs::DeleteAll();
    engine::Prefs::SetInt(RateController::PP_RateTriedShow, c.tried);
    engine::Prefs::SetInt(RateController::PP_NoShow, c.noShow);
    engine::GameObject* prompt = world.CreateObject("Prompt");
    auto* functions = prompt->AddComponent<RateFunctions>();
    // Starts hidden, so finding it active later means the controller turned it on.
    prompt->SetActive(false);
    engine::GameObject* trigger = world.CreateObject("Trigger");
    trigger->AddComponent<RateController>(RateControllerSettings{.rateFunctions = functions});
    // Would spoil the first row if it ran: it would find the count already at 1 and show the
    // prompt. It has to remove itself before acting.
    engine::GameObject* again = world.CreateObject("SecondTrigger");
    again->AddComponent<RateController>(RateControllerSettings{.rateFunctions = functions});
    Frames(1);
    EXPECT_EQ(engine::Prefs::GetInt(RateController::PP_RateTriedShow), c.triedAfter) << "tried " << c.tried;
    EXPECT_EQ(prompt->activeSelf(), c.shows) << "tried " << c.tried << ", no-show " << c.noShow;
    EXPECT_EQ(world.Find("SecondTrigger"), nullptr) << "a second controller removes its object";
    world.DestroyImmediate(prompt);
    world.DestroyImmediate(trigger);
    Frames(1);
  }
}

class RatePromptTest : public MenuTest {
 protected:
  void SetUp() override {
    OpenMenu();
    ShowPrompt();
  }
  void ShowPrompt() {
    // Switches the pop-up on directly, whatever the preferences say, then waits half a second so
    // its buttons can be tapped.
    menu()._ratePopUp->SetActive(true);
    game->StepSeconds(0.5f);
  }
};

// Follows the order of a yes: the prompt closes and the gate opens, with no link and no stored
// answer. The fourth digit of 1975 (age 51) stores the answer at once, and the store page follows
// within three frames.
TEST_F(RatePromptTest, YesAsksTheGateAndThenOpensTheStoreForGood) {
  size_t from = EventCount();
  Tap("Yes");
  EXPECT_FALSE(Shown("RatePopup"));
  EXPECT_TRUE(Shown("ParentalGate")) << "the review leaves the game: a grown-up first";
  EXPECT_EQ(engine::Prefs::GetInt(MainMenuManager::PP_RateNoShow), 0) << "nobody has rated yet";
  game->StepSeconds(0.5f);
  EXPECT_EQ(opened, std::vector<std::string>{});
  auto* gate = Component<ParentalController>();
  gate->currentYear = [] { return 2026; };
  for (int d : {1, 9, 7, 5}) gate->PutChar(d);
  EXPECT_EQ(engine::Prefs::GetInt(MainMenuManager::PP_RateNoShow), 1) << "a grown-up passed the gate";
  game->Step(3);  // the desktop's review flow answers with an error: the store page
  EXPECT_EQ(opened, std::vector<std::string>{kStorePage});
  // Checks the first event alone, since passing the gate logs a screen view after the tap.
  EXPECT_EQ(Events(from).front(), "button_tap(button_name=rate_yes_button, button_screen_name=rate_popup)");
}

// A yes counts once a grown-up has confirmed it. Neither 2020, an age of 6, nor leaving by the
// back key may store an answer or open a link, so the prompt can come again.
TEST_F(RatePromptTest, AChildsYesThatNeverPassesTheGateKeepsThePrompt) {
  struct Case {
    const char* how;
    std::vector<int> digits;  // typed on the keypad; none: the gate is closed by the back key
  };
  const Case cases[] = {{"a wrong year", {2, 0, 2, 0}}, {"the back key", {}}};
  for (const Case& c : cases) {
    // SetUp has already shown the prompt for the first row; the yes there hid it, so the second
    // row needs it back.
    if (!Shown("RatePopup")) ShowPrompt();
    Tap("Yes");
    game->StepSeconds(0.5f);
    auto* gate = Component<ParentalController>();
    gate->currentYear = [] { return 2026; };
    for (int d : c.digits) gate->PutChar(d);
    if (c.digits.empty()) game->PressBack();
    // Long enough for the shake and the closing after it; the back key's row simply waits longer
    // than it needs.
    game->StepSeconds(ParentalController::kShakeSeconds + 0.5f);
    EXPECT_FALSE(Shown("ParentalGate")) << c.how;
    EXPECT_EQ(engine::Prefs::GetInt(MainMenuManager::PP_RateNoShow), 0) << c.how;
    EXPECT_EQ(opened, std::vector<std::string>{}) << c.how;
  }
}

TEST_F(RatePromptTest, LaterAndNeverAnswerAsTheySay) {
  struct Case {
    const char* button;
    const char* event;
    int noShow;
  };
  const Case cases[] = {
      {"No", "button_tap(button_name=rate_no_button, button_screen_name=rate_popup)", 0},
      {"Never", "button_tap(button_name=dont_show_button, button_screen_name=rate_popup)", 1},
  };
  for (const Case& c : cases) {
    // Reset for each row, so the value read at the end was written by this button and not left by
    // the one before.
    engine::Prefs::SetInt(MainMenuManager::PP_RateNoShow, 0);
    if (!Shown("RatePopup")) ShowPrompt();
    size_t from = EventCount();
    Tap(c.button);
    EXPECT_FALSE(Shown("RatePopup")) << c.button;
    EXPECT_FALSE(Shown("ParentalGate")) << c.button;
    EXPECT_EQ(Events(from), std::vector<std::string>{c.event});
    EXPECT_EQ(engine::Prefs::GetInt(MainMenuManager::PP_RateNoShow), c.noShow) << c.button;
  }
  EXPECT_EQ(opened, std::vector<std::string>{});
  // The prompt was up twice by now, once from SetUp and once for the second row.
  EXPECT_EQ(CountOf("screen_view(screen_name=rate_popup)"), 1) << "once per prompt, however often it shows";
}

}  // namespace
}  // namespace cloudhop::testing
