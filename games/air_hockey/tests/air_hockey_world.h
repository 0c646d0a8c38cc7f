#pragma once
// The scene "AirHockey" opened on the kit's test world, with the pieces the
// tests read and fingers placed by world points.
#include <gtest/gtest.h>

#include <string>

#include "games/air_hockey/ah_field_fitter.h"
#include "games/air_hockey/ah_game_manager.h"
#include "games/air_hockey/ah_players.h"
#include "games/air_hockey/ah_puck.h"
#include "games/air_hockey/air_hockey_scene.h"
#include "platform/prefs/prefs.h"
#include "platform/render/camera.h"
#include "services/minigame/testing.h"

namespace cloudhop::testing {

struct AirHockeyWorld : ::testing::Test, MinigameWorld {
  static constexpr const char* kTutorialKey = "AirHockey_Tutorial_Shown";

  AirHockey_GameManager* manager = nullptr;
  AirHockey_Puck* puck = nullptr;
  AirHockey_Score* score = nullptr;
  AirHockey_PlayerMovement* child = nullptr;
  AirHockey_PlayerMovement* secondTouch = nullptr;  // the upper mallet's touch behaviour
  AirHockey_AiScript* device = nullptr;
  int sceneLoads = 0;
  engine::Subscription loads;

  void Open(bool tutorialSeen = true, uint64_t seed = 1) {
    if (tutorialSeen)
      engine::Prefs::SetInt(kTutorialKey, 1);
    else
      engine::Prefs::DeleteKey(kTutorialKey);
    e.random().Seed(seed);
    minigame::RegisterRow(e, kAirHockeyRow);
    loads = e.sceneLoaded.Subscribe([this](engine::Scene& s) {
      if (s.name() == kAirHockeyRow.scene) ++sceneLoads;
    });
    e.LoadFirstScene(std::string(kAirHockeyRow.scene));
    Frames(2);
    Find();
  }
  // The scene's pieces, again after it reloaded itself.
  void Find() {
    manager = AirHockey_GameManager::Instance();
    ASSERT_NE(manager, nullptr);
    puck = manager->puck.get();
    score = e.FindObjectOfType<AirHockey_Score>();
    child = manager->player_1 ? manager->player_1->GetComponent<AirHockey_PlayerMovement>() : nullptr;
    secondTouch = manager->player_2 ? manager->player_2->GetComponent<AirHockey_PlayerMovement>() : nullptr;
    device = manager->player_2 ? manager->player_2->GetComponent<AirHockey_AiScript>() : nullptr;
    ASSERT_TRUE(puck && score && child && secondTouch && device);
  }

  static engine::Vec2 Screen(engine::Vec2 world) {
    return engine::Camera::main()->WorldToScreenPoint({world.x, world.y, 0});
  }
  void Finger(int id, engine::Vec2 world, engine::TouchPhase phase) { input.InjectTouch(id, Screen(world), phase); }
  // A finger down at `from`, moved evenly to `to` over `seconds`, and held there (not lifted).
  void Slide(int id, engine::Vec2 from, engine::Vec2 to, float seconds) {
    Finger(id, from, engine::TouchPhase::Began);
    Frames(1);
    const int steps = std::max(1, static_cast<int>(seconds / frame));
    for (int i = 1; i <= steps; ++i) {
      Finger(id, from + (to - from) * (static_cast<float>(i) / steps), engine::TouchPhase::Moved);
      Frames(1);
    }
  }
  static engine::Vec2 At(const engine::Behaviour& b) { return b.transform().position().xy(); }
  engine::Rigidbody2D& PuckBody() { return *puck->rb; }
  // Puts the puck in play at `at` with `velocity`.
  void Serve(engine::Vec2 at, engine::Vec2 velocity) {
    PuckBody().SetPose(at, 0);
    PuckBody().SetVelocity(velocity);
  }
  // The mallets stepped aside and the puck sent into a goal mouth: "AI Goal" is up, "Player Goal" down.
  void ScoreInto(bool aiGoal) {
    device->canControl = false;
    for (engine::Rigidbody2D* mallet : {child->rb, device->rb}) {
      const float y = mallet->position().y > 0 ? 2 : -2;
      mallet->SetPose({-1.5f, y}, 0);
      mallet->SetVelocity({0, 0});
    }
    Serve({0.3f, aiGoal ? 2.0f : -2.0f}, {0, aiGoal ? 9.0f : -9.0f});
    Until([] { return AirHockey_Puck::WasGoal; }, 2);
  }
};

}  // namespace cloudhop::testing
