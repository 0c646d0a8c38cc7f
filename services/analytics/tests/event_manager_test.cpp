/*
 * Checks parameter conversion and the way one Send reaches both channels. The conversion test
 * needs no engine; the others use the fixture and compare what the recording service received on
 * each channel. Its journal holds the calls of all kinds in order, which is how the tests tell
 * which channel was served first.
 */
#include "services/analytics/event_manager.h"

#include "services/analytics/tests/analytics_fixture.h"

namespace cloudhop {
namespace {

using engine::Channel;
using engine::EventParam;
using Journal = std::vector<std::string>;
using Parameter = EventManager::Parameter;

class EventManagerTest : public testing::AnalyticsFixture {};

TEST(EventManagerParameterTest, ConvertsToTheServicesParameterOfItsKind) {
  struct Case {
    const char* what;
    Parameter parameter;
    std::optional<EventParam> expected;
  };
  // Built from text, so its tag stays Text when the next line stores an integer in the public
  // value. The conversion finds no string there and returns nothing.
  Parameter changedKind("level", std::string("3"));
  changedKind.eventValue = int64_t{3};
  const Case cases[] = {
      {"text", Parameter("game_name", std::string("Piano")), EventParam{"game_name", std::string("Piano")}},
      {"real", Parameter("ratio", 0.25), EventParam{"ratio", 0.25}},
      {"integer", Parameter("count", int64_t{-2}), EventParam{"count", int64_t{-2}}},
      {"empty", Parameter(), std::nullopt},
      {"value of another kind than its tag", changedKind, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(static_cast<std::optional<EventParam>>(c.parameter), c.expected) << c.what;
}

TEST_F(EventManagerTest, SendConvertsInOrderForAnalyticsThenAttribution) {
  AddLumen();
  MakeReady();
  // The journal already holds the start-up calls, such as Initialize and the consents. Remembering
  // its length lets the check below look at this Send alone.
  size_t before = service.journal().size();
  // Five parameters go in. The empty one is dropped, so analytics gets four with game_name twice.
  // Attribution merges those two and gets three, with Paint in the place where Piano stood.
  events->Send("game_completed", {Parameter("game_name", std::string("Piano")), Parameter("ratio", 0.5), Parameter(),
                                  Parameter("time_played", int64_t{59}), Parameter("game_name", std::string("Paint"))});
  EXPECT_EQ(Journal(service.journal().begin() + before, service.journal().end()),
            (Journal{"analytics game_completed", "attribution game_completed"}));
  auto analytics = service.EventsOn(Channel::Analytics);
  auto attribution = service.EventsOn(Channel::Attribution);
  ASSERT_EQ(analytics.size(), 1u);
  ASSERT_EQ(attribution.size(), 1u);
  EXPECT_EQ(analytics[0].params, (std::vector<EventParam>{{"game_name", std::string("Piano")},
                                                          {"ratio", 0.5},
                                                          {"time_played", int64_t{59}},
                                                          {"game_name", std::string("Paint")}}))
      << "in order; a parameter holding nothing converts to nothing";
  EXPECT_EQ(
      attribution[0].params,
      (std::vector<EventParam>{{"game_name", std::string("Paint")}, {"ratio", 0.5}, {"time_played", int64_t{59}}}))
      << "a dictionary in order: a repeated name keeps its place and its last value";
}

TEST_F(EventManagerTest, ShortFormsSendOneOrNoParameter) {
  AddLumen();
  MakeReady();
  events->Send("screen_view", "screen_name", "MainMenu_Cloudhop");
  events->Send("MoreGames");
  auto analytics = service.EventsOn(Channel::Analytics);
  auto attribution = service.EventsOn(Channel::Attribution);
  ASSERT_EQ(analytics.size(), 2u);
  ASSERT_EQ(attribution.size(), 2u);
  // Both channels must match here: with one parameter or none there is no repeated name to merge.
  for (const auto* sent : {&analytics, &attribution}) {
    EXPECT_EQ((*sent)[0].name, "screen_view");
    EXPECT_EQ((*sent)[0].params, Text({{"screen_name", "MainMenu_Cloudhop"}}));
    EXPECT_EQ((*sent)[1].name, "MoreGames");
    EXPECT_TRUE((*sent)[1].params.empty());
  }
}

TEST_F(EventManagerTest, BeforeTheServiceIsReadyAttributionGoesAtOnceAnalyticsWaits) {
  LumenManager& lumen = AddLumen();
  // No frame has run, so the manager has not even asked the service to start. The journal
  // therefore shows the attribution event and no Initialize, while the analytics copy sits in
  // eventList.
  events->Send("screen_view", "screen_name", "SplashPimola");
  EXPECT_EQ(service.journal(), (Journal{"attribution screen_view"}));
  ASSERT_EQ(lumen.eventList().size(), 1u);
  EXPECT_EQ(lumen.eventList()[0].parameters, Text({{"screen_name", "SplashPimola"}}));
  // The second of these frames brings the service's answer, which sends the waiting event with its
  // parameters unchanged.
  MakeReady();
  ASSERT_EQ(service.EventsOn(Channel::Analytics).size(), 1u);
  EXPECT_EQ(service.EventsOn(Channel::Analytics)[0].params, Text({{"screen_name", "SplashPimola"}}));
}

}  // namespace
}  // namespace cloudhop
