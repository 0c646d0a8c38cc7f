// The scene's small decorating behaviours on plain UI objects: the starfield,
// the alpha and position swings, and the self-hiding timer.
#include <gtest/gtest.h>

#include <set>

#include "games/match3/match3_decorations.h"
#include "services/behaviours/tests/behaviours_test_util.h"

namespace cloudhop {
namespace {

using testing::UiWorld;

// Both anchors sit at the parent's centre, so the size delta is the full width and height and not
// an offset from the parent's size. The result of AsRectTransform is dereferenced unchecked, so
// the object must carry a RectTransform.
engine::RectTransform& Sized(engine::GameObject* o, engine::Vec2 size) {
  engine::RectTransform& rt = *engine::AsRectTransform(&o->transform());
  rt.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rt.SetSizeDelta(size);
  return rt;
}

// The 600 x 400 field is centred on its own origin, so star positions may reach 300 sideways and
// 200 up or down.
TEST(Match3StarGenerator, ScattersItsStarsOverItsRectangleAndKeepsThemTwinkling) {
  UiWorld ui;
  engine::GameObject* field = ui.Node("Field");
  Sized(field, {600, 400});
  auto* stars = field->AddComponent<StarGenerator>();
  stars->poolSize = 40;
  stars->minimumSize = 0.5f;
  stars->maximumSize = 0.9f;
  stars->starChangeDuration = 0.6f;
  // The star must hang under the given parent, because the test counts and reads the field's
  // children, and it needs an Image, whose alpha is the value that twinkles.
  stars->starPrefab = [&ui](engine::GameObject* parent) {
    engine::GameObject* star = ui.Node("Star", parent);
    star->AddComponent<engine::Image>();
    return star;
  };
  // All settings are in place before this first step, since the whole pool is expected right after
  // it.
  ui.Step();
  ASSERT_EQ(field->transform().childCount(), 40);
  std::vector<float> alphas;
  for (int i = 0; i < 40; ++i) {
    engine::GameObject& star = field->transform().GetChild(i)->gameObject();
    const engine::Vec3 p = star.transform().localPosition();
    const float s = star.transform().localScale().x;
    EXPECT_LE(std::abs(p.x), 300) << i;
    EXPECT_LE(std::abs(p.y), 200) << i;
    EXPECT_GE(s, 0.5f) << i;
    EXPECT_LE(s, 0.9f) << i;
    const float a = star.GetComponent<engine::Image>()->color.a;
    EXPECT_GE(a, 0.1f) << i;
    EXPECT_LE(a, 1) << i;
    alphas.push_back(a);
  }
  ui.Step(90);  // 1.5 s: five picks of a star
  int changed = 0;
  // An untouched star keeps exactly the same float, so a plain inequality finds the changed ones.
  // A star picked twice still counts once, which is why five picks give an upper limit and not an
  // exact count.
  for (int i = 0; i < 40; ++i)
    changed += field->transform().GetChild(i)->gameObject().GetComponent<engine::Image>()->color.a != alphas[size_t(i)];
  EXPECT_GE(changed, 1) << "stars fade while the field runs";
  EXPECT_LE(changed, 5) << "one pick every 0.3 s";
}

TEST(Match3StarGenerator, WithoutATemplateMakesNothing) {
  UiWorld ui;
  engine::GameObject* field = ui.Node("Field");
  auto* stars = field->AddComponent<StarGenerator>();
  ui.Step(30);
  EXPECT_EQ(stars->stars(), 0);
  EXPECT_EQ(field->transform().childCount(), 0);
}

// At 60 frames a second, 0.5 s is 30 frames for one way. The alpha falls by 0.8 over them, so
// frame 15 shows 0.6, frame 30 shows 0.2 and frame 60 is back at 1. One frame moves it by about
// 0.027, so the tolerance allows roughly two frames of slack.
TEST(Match3PingpongAlpha, SwingsBetweenItsTwoAlphasEachDuration) {
  UiWorld ui;
  engine::GameObject* o = ui.Node("Glow");
  auto* image = o->AddComponent<engine::Image>();
  auto* swing = o->AddComponent<PingpongAlpha>();
  swing->from = 1;
  swing->to = 0.2f;
  swing->duration = 0.5f;
  swing->easeType = engine::Ease::Linear;
  struct Case {
    int frames;  // since the start
    float alpha;
  };
  int at = 0;
  for (const Case c : {Case{15, 0.6f}, Case{30, 0.2f}, Case{45, 0.6f}, Case{60, 1}, Case{75, 0.6f}}) {
    // The table counts frames from the start, so only the difference is stepped, here 15 each
    // time.
    ui.Step(c.frames - at);
    at = c.frames;
    EXPECT_NEAR(image->color.a, c.alpha, 0.06f) << "frame " << c.frames;
  }
  o->SetActive(false);
  ui.Step(10);
  const float still = image->color.a;
  ui.Step(10);
  EXPECT_FLOAT_EQ(image->color.a, still) << "a hidden object does not swing";
}

TEST(Match3PingpongPosition, SwingsBetweenItsTwoPlacesAndCopiesAndTakesThem) {
  UiWorld ui;
  engine::GameObject* o = ui.Node("Trophy");
  Sized(o, {100, 100});
  o->transform().SetLocalPosition({30, 40, 0});
  auto* swing = o->AddComponent<PingpongPosition>();
  // This copies the place set just above, so it has to run after SetLocalPosition and before the
  // first step moves the object.
  swing->SetFrom_CurrentLocalPosition();
  swing->to = {30, 140};
  swing->duration = 0.5f;
  swing->easeType = engine::Ease::Linear;
  EXPECT_EQ(swing->from, (engine::Vec2{30, 40}));
  ui.Step(15);
  // Half of the 100 units upward from 40 gives 90; one frame covers about 3.3 units, hence the
  // tolerance of 4.
  EXPECT_NEAR(o->transform().localPosition().y, 90, 4);
  ui.Step(15);
  EXPECT_NEAR(o->transform().localPosition().y, 140, 1);
  ui.Step(30);
  EXPECT_NEAR(o->transform().localPosition().y, 40, 1) << "and back";
  // From here no step runs, so each copy between the object and the two stored places must take
  // effect within its own call.
  o->SetActive(false);
  swing->SetLocalPosition_To();
  EXPECT_EQ(o->transform().localPosition(), (engine::Vec3{30, 140, 0}));
  o->transform().SetLocalPosition({-5, 7, 0});
  swing->SetTo_CurrentLocalPosition();
  EXPECT_EQ(swing->to, (engine::Vec2{-5, 7}));
  swing->SetLocalPosition_From();
  EXPECT_EQ(o->transform().localPosition(), (engine::Vec3{30, 40, 0}));
}

TEST(Match3OffTimer, HidesItsObjectEachTimeAfterItIsShown) {
  UiWorld ui;
  engine::GameObject* o = ui.Node("Flash");
  o->AddComponent<OffTimer>()->activeFalseTime = 0.5f;
  // The second round shows that the time starts afresh: 0.5 s is 30 frames, so the object is still
  // visible after 25 and gone after 35. Time left over from the first round would hide it too
  // early.
  for (int shown = 0; shown < 2; ++shown) {
    o->SetActive(true);
    ui.Step(25);
    EXPECT_TRUE(o->activeSelf()) << "showing " << shown;
    ui.Step(10);
    EXPECT_FALSE(o->activeSelf()) << "showing " << shown;
  }
}

}  // namespace
}  // namespace cloudhop
