// The kit's reaction controllers and reach: a trigger plays its short state
// and the controller goes back to rest; the shake; the world rectangle of a
// moved and scaled UI object; and which rectangles reach each other.
#include "services/behaviours/reactions.h"

#include <gtest/gtest.h>

#include "platform/anim/animator.h"
#include "services/behaviours/reach.h"
#include "services/behaviours/scene_kit.h"
#include "services/behaviours/tests/behaviours_test_util.h"

namespace cloudhop {
namespace {

using testing::UiWorld;

// Hop lasts 0.3 seconds, or 18 frames, and grows to twice the size at its middle. The steps sample
// it at frame 3, near its peak at frame 9, and at frame 39, when it is long over. Nothing asks for
// Rest again: the controller returns by itself.
TEST(KitReactions, ATriggerPlaysItsStateOnceThenTheControllerRests) {
  UiWorld ui;
  auto rest = kit::PoseClip("Rest", 1, true, {{0, {1, 1, 1}}, {1, {1, 1, 1}}}, {{0, 0}, {1, 0}});
  auto hop =
      kit::PoseClip("Hop", 0.3f, false, {{0, {1, 1, 1}}, {0.15f, {2, 2, 1}}, {0.3f, {1, 1, 1}}}, {{0, 0}, {0.3f, 0}});
  engine::GameObject* o = ui.Node("Thing");
  auto* animator = o->AddComponent<engine::Animator>(
      engine::AnimatorSettings{.controller = kit::ReactionController("Rest", rest, {{"hop", hop}})});
  ui.Step();
  EXPECT_TRUE(animator->IsInState("Rest"));
  animator->SetTrigger("hop");
  ui.Step(3);
  EXPECT_TRUE(animator->IsInState("Hop"));
  ui.Step(6);
  EXPECT_GT(o->transform().localScale().x, 1.2f);  // posing its own object
  ui.Step(30);
  EXPECT_TRUE(animator->IsInState("Rest"));
  EXPECT_NEAR(o->transform().localScale().x, 1, 1e-3f);
}

// Sampled 6 frames after the trigger and again at 46, by which time the shake has to be over.
TEST(KitReactions, TheShakeTurnsTheWorldAndSettles) {
  UiWorld ui;
  engine::GameObject* o = ui.Node("World");
  auto* animator = o->AddComponent<engine::Animator>(engine::AnimatorSettings{.controller = kit::ShakeController()});
  ui.Step();
  animator->SetTrigger("Shake");
  ui.Step(6);
  EXPECT_TRUE(animator->IsInState("Shaking"));
  // The size of the turn counts, not its direction, as a shake swings both ways.
  EXPECT_GT(std::abs(o->transform().localRotation()), 0.2f);
  ui.Step(40);
  EXPECT_TRUE(animator->IsInState("Still"));
  EXPECT_NEAR(o->transform().localRotation(), 0, 1e-3f);
}

TEST(KitReach, TheWorldRectangleFollowsPlaceAndScale) {
  UiWorld ui;
  engine::GameObject* parent = kit::Placed("Parent", ui.board, {0, 0}, {500, 400}, {10, 10});
  parent->transform().SetLocalScale({2, 2, 1});
  engine::GameObject* child = kit::Placed("Child", parent, {0.5f, 0.5f}, {10, 0}, {100, 50});
  ui.Step();
  // The parent's scale of 2 applies to the child's offset as well as its size: the centre is 500 +
  // 2 x 10 = 520 across and 400 up, and 100 x 50 becomes 200 x 100.
  const engine::Rect r = kit::WorldRect(*child);
  EXPECT_NEAR(r.width, 200, 1e-3f);
  EXPECT_NEAR(r.height, 100, 1e-3f);
  EXPECT_NEAR(r.Center().x, 520, 1e-3f);
  EXPECT_NEAR(r.Center().y, 400, 1e-3f);
}

TEST(KitReach, OnlyTheMiddlesReachEachOther) {
  const engine::Rect a{0, 0, 100, 100};
  const struct {
    engine::Rect b;
    float share;
    bool reach;
  } cases[] = {
      {{50, 50, 100, 100}, 1, true},  {{50, 50, 100, 100}, 0.5f, false}, {{20, 0, 100, 100}, 0.7f, true},
      {{100, 0, 100, 100}, 1, false}, {{0, 95, 100, 100}, 1, true},      {{0, 95, 100, 100}, 0.9f, false},
      {{40, 40, 20, 20}, 0.1f, true}, {{-300, 0, 100, 100}, 1, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kit::MiddlesOverlap(a, c.b, c.share), c.reach) << c.b.x << "," << c.b.y << " at " << c.share;
    // Swapping the two must not change the answer, even when their sizes differ.
    EXPECT_EQ(kit::MiddlesOverlap(c.b, a, c.share), c.reach) << "either way round";
  }
}

}  // namespace
}  // namespace cloudhop
