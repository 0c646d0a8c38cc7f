/*
 * Runs tweens through a whole Engine instead of a bare TweenManager, so that frame steps, the time
 * scale and object destruction reach them together. The fixture adds the TweenSystem before a test
 * body creates its first tween.
 */
#include "platform/tween/engine_tweens.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

struct EngineTweens : ::testing::Test {
  Engine e;
  TweenSystem& system = e.AddSystem<TweenSystem>();
};

TEST_F(EngineTweens, RunInTheTweenPhaseWithScaledTime) {
  GameObject* o = e.CreateObject("o");
  tweens::MoveLocal(o->transform(), {10, 0, 0}, 1.0f).SetEase(Ease::Linear);
  e.Step(0.1f);  // 0.1 s at full speed
  e.time().timeScale = 0.5f;
  // Progress is 0.1 + 4 * 0.05 = 0.3 s of a one-second move over 10 units, hence x = 3.
  for (int i = 0; i < 4; ++i) e.Step(0.1f);
  EXPECT_NEAR(o->transform().localPosition().x, 3.0f, 1e-3) << "then four frames of 0.05 s scaled time";
}

TEST_F(EngineTweens, StopWithTheirObjectAndOnKill) {
  GameObject* a = e.CreateObject("a");
  GameObject* b = e.CreateObject("b");
  Tween ta = tweens::Scale(a->transform(), 3.0f, 1.0f);
  Tween tb = tweens::Rotate(b->transform(), 90, 1.0f);
  e.Step(0.1f);
  e.Destroy(a);
  tweens::Kill(*b, true);
  EXPECT_FLOAT_EQ(b->transform().localRotation(), 90) << "killed with completion";
  e.Step(0.1f);
  e.Step(0.1f);
  EXPECT_FALSE(ta.IsActive()) << "a destroyed object's tween stops without touching it";
  EXPECT_FALSE(tb.IsActive());
}

TEST_F(EngineTweens, PunchScaleComesBackExactly) {
  GameObject* o = e.CreateObject("button");
  o->transform().SetLocalScale({1, 1, 1});
  tweens::PunchScale(o->transform(), {0.2f, 0.2f, 0}, 0.5f);
  // 40 frames last about 0.67 s, past the 0.5 s punch, so the exact comparison sees the value it
  // finally settles on.
  for (int i = 0; i < 40; ++i) e.Step(1.0f / 60);
  EXPECT_EQ(o->transform().localScale(), (Vec3{1, 1, 1}));
}

}  // namespace
}  // namespace engine
