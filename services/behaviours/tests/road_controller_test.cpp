// The scrolling road: its own speed, a pace given by another game, and the
// wrap that lets a repeating picture scroll without end.
#include "services/behaviours/road_controller.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/core/engine.h"

namespace cloudhop {
namespace {

constexpr float kFrame = 0.05f;

struct RoadCase {
  const char* what;
  float speed;
  float paced;  // < 0: no pace given
  float period;
  float startY;
  int frames;
  float endY;
};

TEST(RoadController, MovesByItsSpeedOrItsPaceAndWrapsByItsPeriod) {
  const RoadCase cases[] = {
      {"up at its own speed", 10, -1, 0, 0, 4, 2},
      {"down at a negative speed", -4, -1, 0, 1, 5, 0},
      {"stopped", 0, -1, 3, 0.5f, 10, 0.5f},
      {"a pace from outside wins over the speed, downwards", 10, 2, 0, 0, 10, -1},
      {"down past one period comes back by it", -4, -1, 3, 0, 20, -1},        // -4 travelled, one period back
      {"up past two periods comes back by both", 6, -1, 1.25f, 0, 10, 0.5f},  // 3 up, 2.5 back
      {"exactly one period lands where it began", -2, -1, 1, 7, 10, 7},
  };
  for (const RoadCase& c : cases) {
    engine::Engine e;
    engine::GameObject* road = e.CreateObject("Road");
    road->transform().SetPosition({3, c.startY, 0});
    auto* controller = road->AddComponent<RoadController>();
    controller->speed = c.speed;
    controller->period = c.period;
    if (c.paced >= 0) controller->downSpeed = [pace = c.paced] { return pace; };
    e.Step(0);  // Start, no time passes
    for (int f = 0; f < c.frames; ++f) e.Step(kFrame);
    EXPECT_NEAR(road->transform().position().y, c.endY, 1e-4f) << c.what;
    EXPECT_FLOAT_EQ(road->transform().position().x, 3) << c.what;
  }
}

TEST(RoadController, FollowsAPaceThatChangesWhileItRuns) {
  engine::Engine e;
  engine::GameObject* road = e.CreateObject("Clouds");
  auto* controller = road->AddComponent<RoadController>();
  float pace = 1;
  controller->downSpeed = [&pace] { return pace; };
  e.Step(0);
  for (int f = 0; f < 10; ++f) e.Step(kFrame);
  pace = 0;  // the game stopped its clouds
  for (int f = 0; f < 10; ++f) e.Step(kFrame);
  EXPECT_NEAR(road->transform().position().y, -0.5f, 1e-4f);
}

}  // namespace
}  // namespace cloudhop
