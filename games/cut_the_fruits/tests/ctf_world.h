#pragma once
// The real "CutTheFruits" scene in the kit's test world, and a finger that
// swipes as a child does. World points are mapped to screen points through
// the main camera (without a renderer the screen is the 1080 x 1920 reference).
#include <gtest/gtest.h>

#include <string>

#include "games/cut_the_fruits/ctf_blade.h"
#include "games/cut_the_fruits/ctf_fruit.h"
#include "games/cut_the_fruits/ctf_game_manager.h"
#include "games/cut_the_fruits/cut_the_fruits_scene.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"
#include "platform/render/camera.h"
#include "services/minigame/testing.h"

namespace cloudhop::ctf_testing {

inline constexpr const char* kTutorialKey = "CutTheFruits_Tutorial_Shown";

struct FruitWorld : ::testing::Test, testing::MinigameWorld {
  void Open(uint64_t seed = 3, bool tutorialSeen = true, bool playIntro = false) {
    engine::Log::SetEcho(false);
    if (tutorialSeen) engine::Prefs::SetInt(kTutorialKey, 1);
    e.random().Seed(seed);
    options_.playIntro = playIntro;
    e.RegisterScene(std::string(kCutTheFruitsRow.scene),
                    [this](engine::Scene&) { BuildCutTheFruitsScene(e, kCutTheFruitsRow, options_); });
    e.LoadFirstScene(std::string(kCutTheFruitsRow.scene));
    Frames(1);
  }
  ~FruitWorld() override { engine::Log::SetEcho(true); }

  CutTheFruits_GameManager* game() { return CutTheFruits_GameManager::Instance(); }
  CutTheFruits_FruitSpawner* spawner() { return CutTheFruits_FruitSpawner::Instance(); }
  CutTheFruits_Blade* blade() { return CutTheFruits_Blade::Instance(); }
  bool Playing() { return game() && game()->InputEnabled() && spawner() && spawner()->canSpawnFruits; }

  static engine::Vec2 Screen(engine::Vec3 world) { return engine::Camera::main()->WorldToScreenPoint(world); }

  // A copy thrown from the first spawn point, then held still at `at` (world units).
  engine::Rigidbody2D* StillCopy(bool bomb, engine::Vec2 at) {
    engine::GameObject* copy = spawner()->Throw(*spawner()->spawnPoints[0], bomb);
    if (!copy) return nullptr;
    engine::Rigidbody2D* body = nullptr;
    if (auto* f = copy->GetComponent<CutTheFruits_FruitManager>()) body = f->fruitRb.get();
    if (auto* b = copy->GetComponent<CutTheFruits_BombManager>()) body = b->bomb_rb.get();
    if (!body) return nullptr;
    body->SetGravityScale(0);
    body->SetVelocity({0, 0});
    body->SetAngularVelocity(0);
    body->SetPose(at, 0);
    return body;
  }
  engine::Rigidbody2D* StillFruit(engine::Vec2 at = {0, 0}) { return StillCopy(false, at); }
  engine::Rigidbody2D* StillBomb(engine::Vec2 at = {0, 0}) { return StillCopy(true, at); }

  // A finger's swipe between two world points over `frames` frames, lifted at the end.
  void Swipe(engine::Vec2 from, engine::Vec2 to, int frames = 12, int finger = 0) {
    input.InjectTouch(finger, Screen({from.x, from.y, 0}), engine::TouchPhase::Began);
    Frames(1);
    for (int i = 1; i <= frames; ++i) {
      const engine::Vec2 p = engine::Vec2::Lerp(from, to, static_cast<float>(i) / static_cast<float>(frames));
      input.InjectTouch(finger, Screen({p.x, p.y, 0}), engine::TouchPhase::Moved);
      Frames(1);
    }
    input.InjectTouch(finger, Screen({to.x, to.y, 0}), engine::TouchPhase::Ended);
    Frames(1);
  }
  // A swipe across the world point `at`, left to right.
  void SwipeAcross(engine::Vec2 at) { Swipe(at - engine::Vec2{1.5f, 0.2f}, at + engine::Vec2{1.5f, 0.2f}); }

 private:
  CutTheFruitsSceneOptions options_;
};

}  // namespace cloudhop::ctf_testing
