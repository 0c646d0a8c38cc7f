/*
 * Checks the components that send an event when a button is pressed, using the recording backend
 * to see what went out. The fixture makes the analytics service ready first, so a press shows up
 * at once instead of waiting in the queue. Each test builds its buttons through MakeButton,
 * presses them and reads the analytics channel.
 */
#include "services/analytics/button_tap.h"

#include "services/analytics/tests/analytics_fixture.h"

namespace cloudhop {
namespace {

using engine::Channel;

class ButtonTapTest : public testing::AnalyticsFixture {
 protected:
  ButtonTapTest() {
    AddLumen();
    MakeReady();
  }

  template <class Tap, class Settings>
  engine::Button* MakeButton(Settings settings, Tap** tap = nullptr) {
    // The button is added before the tap, so it is already on the object when the tap looks for
    // it. The frame stepped afterwards lets the tap start before the test presses anything.
    engine::GameObject* object = engine.CreateObject("Button");
    auto* button = object->AddComponent<engine::Button>();
    Tap* added = object->template AddComponent<Tap>(std::move(settings));
    if (tap) *tap = added;
    Frames(1);
    return button;
  }

  std::vector<engine::RecordingAnalytics::Event> Taps() { return service.EventsOn(Channel::Analytics); }
};

TEST_F(ButtonTapTest, ButtonTapEventSendsItsPairsAsTextOnPress) {
  struct Case {
    const char* what;
    ButtonTapEvent::Settings settings;
    const char* expectedName;
    std::vector<engine::EventParam> expected;
  };
  const Case cases[] = {
      {"defaults", {}, "button_tap", Text({{"button_name", ""}, {"button_screen_name", ""}})},
      {"set pairs",
       {.parameters = {{"button_name", "Piano"}, {"button_screen_name", "home_screen"}}},
       "button_tap",
       Text({{"button_name", "Piano"}, {"button_screen_name", "home_screen"}})},
      {"own name, no pairs", {.eventName = "MoreGamesClick", .parameters = {}}, "MoreGamesClick", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All cases share one service and its record keeps growing, so each case compares against the
    // count taken before its own button. The button of an earlier case still exists but is not
    // pressed again.
    size_t before = Taps().size();
    engine::Button* button = MakeButton<ButtonTapEvent>(c.settings);
    EXPECT_EQ(Taps().size(), before) << "nothing is sent until pressed";
    button->Press();
    ASSERT_EQ(Taps().size(), before + 1);
    EXPECT_EQ(Taps().back().name, c.expectedName);
    EXPECT_EQ(Taps().back().params, c.expected);
  }
}

TEST_F(ButtonTapTest, LumenButtonTapSendsScreenNameWithTheValuesAtCreation) {
  LumenButtonTap* tap = nullptr;
  engine::Button* button = MakeButton<LumenButtonTap>(LumenButtonTap::Settings{"settings_button", "home_screen"}, &tap);
  // The edit comes after MakeButton has stepped a frame. The expected parameters below still hold
  // settings_button, so later changes to the settings do not reach the event. Two presses give two
  // events, which shows that the listener stays after the first.
  tap->settings.button_name = "changed later";
  button->Press();
  button->Press();
  ASSERT_EQ(Taps().size(), 2u);
  EXPECT_EQ(Taps()[0].name, "button_tap");
  EXPECT_EQ(Taps()[0].params, Text({{"button_name", "settings_button"}, {"screen_name", "home_screen"}}));
}

TEST_F(ButtonTapTest, AGoneTapSendsNothingAndANoButtonObjectWarns) {
  LumenButtonTap* tap = nullptr;
  engine::Button* button = MakeButton<LumenButtonTap>(LumenButtonTap::Settings{"a", "b"}, &tap);
  // Removes the tap but leaves the button, so the press below runs on a button whose listener
  // should be gone.
  engine.DestroyImmediate(tap);
  button->Press();
  EXPECT_TRUE(Taps().empty());
  EXPECT_EQ(button->onClick.size(), 0) << "a gone tap leaves no listener behind";

  // This object gets a tap and no Button; the warning is expected once a frame has run.
  engine.CreateObject("Plain")->AddComponent<ButtonTapEvent>();
  Frames(1);
  EXPECT_TRUE(log.ContainsPart("\"Plain\" has no button"));
}

}  // namespace
}  // namespace cloudhop
