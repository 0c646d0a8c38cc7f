#pragma once
// The racing scene in the kit's test world, with what the racing tests share:
// the cars, holding the accelerator with a finger, and putting a car where a
// case needs it.
#include <gtest/gtest.h>

#include <string>

#include "games/racing_cars/racing_cars_scene.h"
#include "games/racing_cars/rc_game_manager.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"
#include "services/minigame/testing.h"

namespace cloudhop::testing {

struct RacingWorld : ::testing::Test, MinigameWorld {
  uint64_t seed = 3;

  // Opens the scene; a seen tutorial lets the race start at once.
  void Open(bool tutorialSeen = true) {
    engine::Log::SetEcho(false);
    if (tutorialSeen) minigame::MarkSeen(kRC_TutorialKey);
    e.random().Seed(seed);
    e.RegisterScene(std::string(kRacingCarsRow.scene),
                    [this](engine::Scene&) { BuildRacingCarsScene(e, kRacingCarsRow); });
    e.LoadFirstScene(std::string(kRacingCarsRow.scene));
    Frames(2);
  }
  ~RacingWorld() override { engine::Log::SetEcho(true); }

  RC_GameManager* manager() const { return RC_GameManager::Instance(); }
  RC_CarController* car() const { return manager() ? manager()->Car() : nullptr; }
  RC_CarController* sunracer() const { return manager() ? manager()->EnemyCar() : nullptr; }

  // A finger on the accelerate button, held until Release.
  void Hold(int finger = 0) {
    engine::GameObject* button = Object("AccelerateButton");
    ASSERT_NE(button, nullptr);
    input.InjectTouch(finger, Centre(*button), engine::TouchPhase::Began);
    Frames(1);
  }
  void Release(int finger = 0) {
    engine::GameObject* button = Object("AccelerateButton");
    ASSERT_NE(button, nullptr);
    input.InjectTouch(finger, Centre(*button), engine::TouchPhase::Ended);
    Frames(1);
  }

  // Puts the whole car at `at`, turned `degrees`, still, under `gravityScale`.
  static void Place(RC_CarController& chassis, engine::Vec2 at, float degrees, float gravityScale = 1) {
    chassis.PutAt(at, degrees);
    for (auto* part : chassis.gameObject().parent()->GetComponentsInChildren<engine::Rigidbody2D>())
      part->SetGravityScale(gravityScale);
  }
};

}  // namespace cloudhop::testing
