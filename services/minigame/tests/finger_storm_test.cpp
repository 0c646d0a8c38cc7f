// The test world's storm of fingers: it must press several fingers at once,
// keep them in the area asked for, cancel lifts only when asked, reach the
// game with every back press it counts, and leave no finger down, or the
// games' storms prove little.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "services/minigame/minigame_link.h"
#include "services/minigame/testing.h"

namespace cloudhop::testing {
namespace {

struct StormCase {
  const char* name;
  MinigameWorld::Storm storm;
};

class FingerStormTest : public ::testing::TestWithParam<StormCase>, public MinigameWorld {};

TEST_P(FingerStormTest, PressesSeveralFingersInTheAreaAndLiftsThemAll) {
  const MinigameWorld::Storm& storm = GetParam().storm;
  e.RegisterScene("Game", [](engine::Scene&) {});
  e.LoadFirstScene("Game");
  int pressed = 0;
  e.CreateObject("Game")->AddComponent<minigame::BackKey>([&pressed] { ++pressed; });
  input.SetMultiTouchEnabled(true);  // as a game that takes several fingers sets it
  Frames(1);
  int most = 0, cancels = 0;
  FingerStorm(storm, [&](int) {
    most = std::max(most, input.touchCount());
    for (int i = 0; i < input.touchCount(); ++i) {
      cancels += input.GetTouch(i).phase == engine::TouchPhase::Canceled;
      const engine::Vec2 at = input.GetTouch(i).position;
      EXPECT_TRUE(at.x >= 0 && at.x <= storm.area.x && at.y >= 0 && at.y <= storm.area.y) << at.x << ", " << at.y;
    }
  });
  EXPECT_GE(most, 2) << "several fingers at once";
  EXPECT_LE(most, storm.fingers);
  EXPECT_EQ(input.touchCount(), 0) << "every finger is up at the end";
  EXPECT_EQ(cancels > 0, storm.cancel > 0) << cancels << " lifts cancelled";
  EXPECT_GT(backPresses, 0);
  EXPECT_EQ(pressed, backPresses) << "each counted back press reaches the game once";
}

INSTANTIATE_TEST_SUITE_P(
    Table, FingerStormTest,
    ::testing::Values(
        StormCase{"Anywhere", {.seed = 3, .frames = 600, .backOneIn = 100}},
        StormCase{"BelowTheTopBar", {.seed = 4, .frames = 600, .fingers = 4, .backOneIn = 100, .area = {1080, 1680}}},
        StormCase{"AnyOrder", {.seed = 5, .frames = 600, .backOneIn = 100, .anyOrder = true}},
        StormCase{"SomeLiftsCancelled",
                  {.seed = 6, .frames = 600, .fingers = 4, .lift = 0.1f, .cancel = 0.2f, .backOneIn = 100}}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace cloudhop::testing
