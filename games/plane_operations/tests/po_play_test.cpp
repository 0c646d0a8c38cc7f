// The real plane scene played through the input system only: a bot that
// holds a finger where the plane meets the balloons that carry the target
// and wins two turns, the first visit's tutorial closed by its button, help
// saying the target again, and a storm of fingers and back presses that
// must leave the game playable.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "games/plane_operations/plane_operations_scene.h"
#include "games/plane_operations/po_game_manager.h"
#include "games/plane_operations/po_piece.h"
#include "games/plane_operations/po_player.h"
#include "platform/core/log.h"
#include "platform/input/testing.h"
#include "platform/prefs/prefs.h"
#include "platform/render/camera.h"
#include "services/minigame/testing.h"

namespace cloudhop {
namespace {

using engine::GameObject;
using engine::Vec2;

const std::string kScene(kPlaneOperationsRow.scene);

struct PlanePlayWorld : ::testing::Test, testing::MinigameWorld {
  uint64_t seed = 5;
  bool held = false;
  int touches = 0;

  void Open(bool tutorialSeen) {
    engine::Log::SetEcho(false);
    if (tutorialSeen) minigame::MarkSeen(PO_GameManager::PP_TUT);
    e.random().Seed(seed);
    e.RegisterScene(kScene, [this](engine::Scene&) { BuildPlaneOperationsScene(e, kPlaneOperationsRow); });
    e.LoadFirstScene(kScene);
    Frames(2);
  }
  ~PlanePlayWorld() override { engine::Log::SetEcho(true); }

  PO_GameManager* manager() { return PO_GameManager::Instance(); }

  // The lowest balloon on the screen that carries the target.
  GameObject* NextRight() {
    PO_GameManager* m = manager();
    GameObject* best = nullptr;
    for (const auto& h : m->balloons()) {
      auto* piece = h ? h->GetComponent<PO_Piece>() : nullptr;
      if (!piece || !m->target || piece->value != m->target->caracter) continue;
      const float y = h->transform().position().y;
      if (y > 4.5f) continue;  // not in sight yet
      if (!best || y < best->transform().position().y) best = h.get();
    }
    return best;
  }

  // Where the plane waits while no right balloon is in sight: across from
  // the balloons falling towards it, so none lands on it by chance.
  engine::Vec3 ClearSpot() {
    const engine::Vec3 plane = manager()->targetTrigger->transform().position();
    float bestX = plane.x, bestGap = -1;
    for (float x : {-2.0f, -1.0f, 0.0f, 1.0f, 2.0f}) {
      float gap = 1e9f;
      for (const auto& h : manager()->balloons()) {
        if (!h) continue;
        const engine::Vec3 b = h->transform().position();
        if (b.y > plane.y - 1.5f && b.y < plane.y + 4) gap = std::min(gap, std::abs(b.x - x));
      }
      if (gap > bestGap) bestX = x, bestGap = gap;
    }
    return {bestX, plane.y, 0};
  }

  // One frame of the bot: the finger where the plane, at its offset from the
  // finger, covers the next right balloon, or keeps it clear of the others.
  void Fly() {
    const auto* player = manager()->targetTrigger->GetComponent<PO_Player>();
    GameObject* next = NextRight();
    const engine::Vec3 at = (next ? next->transform().position() : ClearSpot()) - player->offset;
    const Vec2 screen = engine::Camera::main()->WorldToScreenPoint({at.x, at.y, 0});
    input.InjectTouch(0, screen, held ? engine::TouchPhase::Moved : engine::TouchPhase::Began);
    if (!held) ++touches;
    held = true;
    Frames(1);
  }
};

TEST_F(PlanePlayWorld, ABotFliesIntoTheRightBalloonsAndWinsTwoTurns) {
  Open(true);
  PO_GameManager* m = manager();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(Object("ChangeLetterPanel") != nullptr, true);
  ASSERT_TRUE(Until([&] { return m->gameStarted; }, 4));
  std::string firstTarget = m->target->caracter;
  for (float t = 0; t < 40 && m->victories == 0; t += frame) Fly();
  ASSERT_EQ(m->victories, 1);
  EXPECT_GT(touches, 0);
  EXPECT_EQ(m->currentScore, 3);
  EXPECT_FLOAT_EQ(m->scoreImage->fill.amount, 1);
  EXPECT_EQ(m->targetText->text, firstTarget);
  // The confetti and the celebration, then the next target announced.
  EXPECT_TRUE(Object("Confetti"));
  EXPECT_TRUE(Until([&] { return m->victoryEffect->activeSelf(); }, 2));
  EXPECT_TRUE(Until([&] { return m->turns == 2; }, 6));
  EXPECT_TRUE(Object("ChangeLetterPanel"));
  EXPECT_EQ(m->currentScore, 0);
  ASSERT_TRUE(Until([&] { return m->gameStarted && !m->win; }, 4));
  for (float t = 0; t < 40 && m->victories == 1; t += frame) Fly();
  EXPECT_EQ(m->victories, 2);
  EXPECT_TRUE(Until([&] { return m->turns == 3; }, 7));
}

TEST_F(PlanePlayWorld, TheFarCloudsScrollDownAtTheTurnsPace) {
  for (int level : {0, 40}) {
    engine::Prefs::SetInt(PO_StaticInfo::LevelKey(), level);
    Open(true);
    PO_GameManager* m = manager();
    ASSERT_TRUE(Until([&] { return m->gameStarted; }, 4));
    EXPECT_FLOAT_EQ(m->nubeSpeed, level == 0 ? 1.0f : 3.0f);
    // A cloud that comes round to the top meanwhile says nothing: look again.
    // No cloud crosses the screen in half a second, so the next look sees it fall.
    int seen = 0;
    for (int look = 0; look < 2 && seen == 0; ++look) {
      std::vector<std::pair<GameObject*, float>> far;
      for (const auto& o : e.Find("Clouds")->children())
        if (o->name() == "FarCloud") far.emplace_back(o.get(), o->transform().position().y);
      ASSERT_FALSE(far.empty());
      Seconds(0.5f);
      for (auto [cloud, y] : far) {
        const float fell = y - cloud->transform().position().y;
        if (fell < 0) continue;
        EXPECT_NEAR(fell, 0.5f * m->nubeSpeed, 0.05f) << "level " << level;
        ++seen;
      }
    }
    EXPECT_GT(seen, 0) << "level " << level;
  }
}

TEST_F(PlanePlayWorld, TheFirstVisitShowsTheTutorialUntilItsButtonIsTapped) {
  Open(false);
  PO_GameManager* m = manager();
  Frames(30);
  ASSERT_NE(Object("Tutorial"), nullptr);
  EXPECT_EQ(m->turns, 0);
  EXPECT_EQ(Music(), m->musicLoopClip);  // the tune plays under the tutorial
  // The sky behind it holds still, and drifts again once it is closed.
  engine::Transform& cloud = Object("Cloud")->transform();
  const float y = cloud.position().y;
  Frames(30);
  EXPECT_EQ(cloud.position().y, y);
  ASSERT_TRUE(TapObject("OkButton"));
  Frames(2);
  EXPECT_EQ(Object("Tutorial"), nullptr);
  EXPECT_LT(cloud.position().y, y);
  EXPECT_EQ(engine::Prefs::GetInt(PO_GameManager::PP_TUT, 0), 1);
  EXPECT_EQ(m->turns, 1);
  EXPECT_NE(Object("ChangeLetterPanel"), nullptr);
  // Later, help says the target again.
  ASSERT_TRUE(Until([&] { return m->gameStarted; }, 4));
  Seconds(1.5f);
  ASSERT_TRUE(TapObject("Help"));
  EXPECT_EQ(Object("Tutorial"), nullptr);
  EXPECT_EQ(Playing(m->target->Clip(LanguageCode::EN)), 1);
}

TEST_F(PlanePlayWorld, AWrongBalloonShakesTheSkyAndKeepsTheScoreAtZero) {
  Open(true);
  PO_GameManager* m = manager();
  ASSERT_TRUE(Until([&] { return m->gameStarted; }, 4));
  GameObject* wrong = nullptr;
  ASSERT_TRUE(Until(
      [&] {
        for (const auto& h : m->balloons())
          if (h && h->GetComponent<PO_Piece>()->value != m->target->caracter && h->transform().position().y < 4)
            wrong = h.get();
        return wrong != nullptr;
      },
      6));
  const auto* player = m->targetTrigger->GetComponent<PO_Player>();
  const engine::Vec3 at = wrong->transform().position() - player->offset;
  engine::testing::Tap(e, engine::Camera::main()->WorldToScreenPoint({at.x, at.y, 0}), 0, frame);
  EXPECT_EQ(Playing(m->wrongClip), 1);
  EXPECT_TRUE(m->failEffect->activeSelf());
  EXPECT_EQ(m->currentScore, 0);
  EXPECT_TRUE(Until([&] { return m->cameraShake->IsInState("Shaking"); }, 0.2f));
}

TEST_F(PlanePlayWorld, AStormOfFingersAndBackPressesLeavesItPlayable) {
  for (uint64_t stormSeed : {1u, 2u, 3u}) {
    seed = stormSeed;
    Open(stormSeed != 2);
    FingerStorm({.seed = stormSeed, .backOneIn = 100}, [&](int) { ComeBack(kScene); });
    ComeBack(kScene);
    // Playable: the tutorial closes, a turn plays and balloons come down the sky.
    if (Object("Tutorial")) {
      ASSERT_TRUE(TapObject("OkButton")) << stormSeed;
    }
    PO_GameManager* m = manager();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(Until([&] { return m->gameStarted && !m->win && !m->balloons().empty(); }, 14)) << stormSeed;
    ASSERT_FALSE(m->balloons().empty()) << stormSeed;
    const float y = m->balloons().back()->transform().position().y;
    Seconds(0.5f);
    EXPECT_LT(m->balloons().back()->transform().position().y, y) << stormSeed;
    engine::Prefs::DeleteAll();
    menuLoads = 0;
  }
}

}  // namespace
}  // namespace cloudhop
