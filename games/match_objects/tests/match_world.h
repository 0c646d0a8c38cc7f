#pragma once
// The real "Match" scene in the kit's test world, without the opening, and
// fingers that carry its pictures. The canvas is a camera canvas: rectangles
// are in world units, touches in screen points (the 1080 x 1920 reference).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "games/match_objects/m_gamemanager.h"
#include "games/match_objects/match_objects_scene.h"
#include "platform/input/testing.h"
#include "platform/prefs/prefs.h"
#include "platform/render/camera.h"
#include "services/minigame/testing.h"

namespace cloudhop::match_testing {

inline constexpr const char* kTutorialKey = "Match_Tutorial_Shown";

struct WorldSettings {
  bool tutorialSeen = true;
  uint64_t seed = 7;
  bool playIntro = false;
};

class MatchWorld : public cloudhop::testing::MinigameWorld {
 public:
  explicit MatchWorld(WorldSettings settings = {}) {
    if (settings.tutorialSeen) engine::Prefs::SetInt(kTutorialKey, 1);
    e.random().Seed(settings.seed);
    options_.playIntro = settings.playIntro;
    e.RegisterScene(std::string(kMatchObjectsRow.scene),
                    [this](engine::Scene&) { BuildMatchObjectsScene(e, kMatchObjectsRow, options_); });
    e.LoadFirstScene(std::string(kMatchObjectsRow.scene));
    Frames(1);
  }

  M_Gamemanager* manager() { return M_Gamemanager::Instance(); }
  // The level's objects are all in their rows and sliding.
  bool LevelReady() { return manager() && !manager()->settingUp && !Objects().empty(); }
  bool WaitForLevel(float limit = 3) {
    return Until([this] { return LevelReady(); }, limit);
  }
  std::vector<M_Object*> Objects() {
    std::vector<M_Object*> out;
    if (manager())
      for (auto& h : manager()->objectsSpawned)
        if (h) out.push_back(h.get());
    return out;
  }
  M_DropZone* ZoneOf(ObjectType type) {
    for (auto& z : manager()->dropZones)
      if (z && z->dropType == type) return z.get();
    return nullptr;
  }
  M_DropZone* ZoneNotOf(ObjectType type) {
    for (auto& z : manager()->dropZones)
      if (z && z->dropType != type) return z.get();
    return nullptr;
  }

  static engine::Vec2 Screen(engine::Vec3 world) { return engine::Camera::main()->WorldToScreenPoint(world); }
  static engine::Vec2 ScreenOf(engine::GameObject& object) { return Centre(object); }
  // A finger carries the object's picture to a screen point and lets go there.
  void Carry(M_Object& object, engine::Vec2 to, float seconds = 0.3f, int finger = 0) {
    ASSERT_TRUE(object.movableObject) << "the object has its picture";
    engine::testing::Drag(e, ScreenOf(*object.movableObject), to, seconds, finger, frame);
  }
  void CarryToZone(M_Object& object, M_DropZone& zone) { Carry(object, ScreenOf(zone.gameObject())); }
  int Held(M_DropZone& zone) { return zone.Grid() ? zone.Grid()->transform().childCount() : -1; }

 private:
  MatchObjectsSceneOptions options_;
};

}  // namespace cloudhop::match_testing
