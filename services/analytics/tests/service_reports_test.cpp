/*
 * Checks the rounding of memory sizes and the events made from the two health reports. The
 * rounding test is a plain table; the event test uses the fixture, first without the managers and
 * then with them.
 */
#include "services/analytics/service_reports.h"

#include "platform/services/device.h"
#include "services/analytics/tests/analytics_fixture.h"

namespace cloudhop {
namespace {

using engine::Channel;

TEST(ServiceReportsTest, MemoryRoundsToTheNearestGigabyteTiesToEven) {
  // The exact halves decide the rule: 512, 1536, 2560 and 3584 give 0, 2, 2 and 4, so a half goes
  // to the even neighbour. 511 and 513 show that the values beside a half round normally.
  const std::pair<int, int> cases[] = {{0, 0},    {511, 0},  {512, 0},  {513, 1},  {1024, 1},
                                       {1536, 2}, {2560, 2}, {3584, 4}, {4095, 4}, {7680, 8}};
  for (auto [megabytes, gigabytes] : cases) EXPECT_EQ(MemoryInGigabytes(megabytes), gigabytes) << megabytes << " MB";
}

class ServiceReportsEventsTest : public testing::AnalyticsFixture {};

TEST_F(ServiceReportsEventsTest, ReportsBecomeTheirEventsOnlyWithAnEventManager) {
  // AddLumen has not been called yet, so there is no manager instance and the report is dropped,
  // not kept for later.
  SendServiceReport({"ANR", 1});
  EXPECT_TRUE(service.events().empty()) << "no EventManager, nothing sent";

  AddLumen();
  MakeReady();
  SendServiceReport({"ANR", 3});
  // The count of 1 does not appear in the expected parameters, because a low-memory event
  // describes the device instead.
  SendServiceReport({"low_memory", 1});
  auto sent = service.EventsOn(Channel::Analytics);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].name, "ANR");
  EXPECT_EQ(sent[0].params, Text({{"count", "3"}}));
  EXPECT_EQ(sent[1].name, "low_memory");
  // Memory and model come from the machine running the test, so the expected values are read from
  // the same calls and not written as constants.
  std::string memory = std::to_string(MemoryInGigabytes(engine::Device::MemoryMegabytes()));
  std::string model = engine::Device::Model();
  EXPECT_EQ(sent[1].params, Text({{"memory", memory.c_str()}, {"model", model.c_str()}, {"action", "none"}}));
  EXPECT_EQ(service.EventsOn(Channel::Attribution).size(), 2u);
}

}  // namespace
}  // namespace cloudhop
