// Play-throughs with real touches: a bot that watches the flying fruit,
// swipes through it where it will be and keeps its swipes clear of bombs,
// through the opening and the first visit's tutorial to two level-ups; and a
// storm of fingers and back presses that must leave the game playable.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "games/cut_the_fruits/tests/ctf_world.h"
#include "platform/input/testing.h"
#include "platform/physics/physics.h"

namespace cloudhop {
namespace {

using ctf_testing::FruitWorld;
using engine::Vec2;

constexpr int kSwipeFrames = 8;
constexpr float kSwipeHalf = 1.4f;      // world units either side of the target
constexpr float kBombClearance = 1.6f;  // from a bomb's centre to the blade, world units

// Where a free body will be `t` seconds from now.
Vec2 Ahead(const engine::Rigidbody2D& body, float t) {
  const Vec2 v = body.velocity();
  const float g = engine::PhysicsWorld::Current()->gravity().y * body.gravityScale();
  return body.position() + v * t + Vec2{0, 0.5f * g * t * t};
}

struct BotWorld : FruitWorld {
  // The swipe that would cut the fruit highest on screen, clear of every bomb; none when there is none.
  std::optional<std::pair<Vec2, Vec2>> PlanSwipe() {
    const float mid = kSwipeFrames * kFrame / 2;
    std::vector<engine::Rigidbody2D*> bombs;
    for (auto* b : e.FindObjectsOfType<CutTheFruits_Bomb>())
      if (auto* body = b->GetComponent<engine::Rigidbody2D>(); body && !b->sliced) bombs.push_back(body);
    std::optional<std::pair<Vec2, Vec2>> best;
    float bestY = -1e9f;
    for (auto* f : e.FindObjectsOfType<CutTheFruits_Fruit>()) {
      auto* body = f->GetComponent<engine::Rigidbody2D>();
      if (!body || f->sliced) continue;
      const Vec2 at = Ahead(*body, mid);
      if (at.y < -3.6f || at.y > 3.6f || at.y < bestY) continue;
      for (const Vec2 dir : {Vec2{1, 0}, Vec2{-1, 0}, Vec2{0, 1}, Vec2{0.7f, 0.7f}}) {
        const Vec2 from = at - dir * kSwipeHalf, to = at + dir * kSwipeHalf;
        if (!Clear(bombs, from, to)) continue;
        best = {from, to};
        bestY = at.y;
        break;
      }
    }
    return best;
  }
  static bool Clear(const std::vector<engine::Rigidbody2D*>& bombs, Vec2 from, Vec2 to) {
    for (int k = 0; k <= kSwipeFrames + 2; ++k) {
      const float t = static_cast<float>(k) * kFrame;
      const Vec2 blade = Vec2::Lerp(from, to, std::min(1.0f, static_cast<float>(k) / kSwipeFrames));
      for (auto* bomb : bombs)
        if (Vec2::Distance(Ahead(*bomb, t), blade) < kBombClearance) return false;
    }
    return true;
  }
  // Plays for up to `seconds`, until `done`.
  template <class F>
  bool Play(F done, float seconds) {
    for (float t = 0; t < seconds; t += kFrame) {
      if (done()) return true;
      if (game() && game()->InputEnabled())
        if (auto swipe = PlanSwipe()) {
          Swipe(swipe->first, swipe->second, kSwipeFrames);
          t += (kSwipeFrames + 2) * kFrame;
          continue;
        }
      Frames(1);
    }
    return done();
  }
};

TEST_F(BotWorld, ABotCutsThrownFruitAvoidsBombsAndFinishesTwoLevels) {
  Open(21, /*tutorialSeen=*/false, /*playIntro=*/true);
  ASSERT_TRUE(Until([this] { return Object("FakeFruit") != nullptr; }, 2)) << "fruit tumbles through the opening";
  ASSERT_TRUE(Until([this] { return Object("Tutorial") != nullptr && Object("IntroLayer") == nullptr; }, 10))
      << "the first visit's tutorial waits after the opening";
  EXPECT_FALSE(Playing()) << "nothing flies under the tutorial";
  Seconds(1.2f);  // it has popped in
  ASSERT_TRUE(TapObject("Play"));
  ASSERT_TRUE(Until([this] { return Playing(); }, 2)) << "closing the tutorial starts the game";

  EXPECT_TRUE(Play([this] { return game()->levelsWon >= 2; }, 90)) << "two levels in a minute and a half of play";
  EXPECT_EQ(game()->bombsCut, 0) << "the bot keeps clear of bombs";
  EXPECT_EQ(game()->_level, 3);
  EXPECT_TRUE(Until([this] { return Playing(); }, 8)) << "on to level 3";
  const int thrown = spawner()->thrown;
  EXPECT_TRUE(Until([&] { return spawner()->thrown > thrown; }, 2)) << "and it throws again";
  EXPECT_EQ(menuLoads, 0);
}

TEST_F(BotWorld, AStormOfFingersAndBackPressesLeavesItPlayable) {
  for (uint64_t stormSeed : {1u, 2u, 3u}) {
    Open(stormSeed, stormSeed != 2, stormSeed == 3);
    input.SetMultiTouchEnabled(true);
    const std::string_view scene = kCutTheFruitsRow.scene;
    FingerStorm({.seed = stormSeed, .backOneIn = 100}, [&](int) { ComeBack(scene); });
    ComeBack(scene);
    // Playable: past the opening and the tutorial, the game throws and a swipe cuts.
    Until([this] { return Object("IntroLayer") == nullptr; }, 10);
    if (Until([this] { return Object("Play") != nullptr; }, 1)) {
      Seconds(1.2f);
      ASSERT_TRUE(TapObject("Play")) << "seed " << stormSeed;
    }
    ASSERT_TRUE(Until([this] { return Playing(); }, 10)) << "seed " << stormSeed;
    spawner()->canSpawnFruits = false;
    engine::Transform& thrown = spawner()->transform();
    for (int i = 0; i < thrown.childCount(); ++i) engine::Destroy(&thrown.GetChild(i)->gameObject());
    Frames(1);  // only the fruit put up below is in the air
    const int score = game()->_score;
    SwipeAcross(StillFruit({0, 0})->position());
    EXPECT_EQ(game()->_score, score + 1) << "seed " << stormSeed << ": a swipe still cuts";
    EXPECT_EQ(menuLoads, 0);
  }
}

}  // namespace
}  // namespace cloudhop
