// The racing rules inside the real scene: the righting impulse in the air, the
// roof's reset, the position chart, and the track kept after a win or a loss.
#include <gtest/gtest.h>

#include <string>

#include "games/racing_cars/rc_level_pieces.h"
#include "games/racing_cars/rc_rules.h"
#include "games/racing_cars/tests/rc_world.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"

namespace cloudhop {
namespace {

using RcGame = testing::RacingWorld;

// Weightless placement keeps the car off the ground, so the counter can rise a second time just if
// the once-per-flight flag fails. The impulse is -5 per degree: 30 gives -150, and the margin of 5
// allows one degree of drift. At 40 degrees a repeat would be about -200, but the count must stay
// at 1.
TEST_F(RcGame, TheAirborneImpulseComesOncePerFlight) {
  Open();
  RC_CarController* c = car();
  ASSERT_NE(c, nullptr);
  // High above the ground and weightless, so the flight lasts as long as the case needs.
  Place(*c, {0, 20}, 30, 0);
  Frames(3);
  EXPECT_FALSE(c->isGrounded);
  EXPECT_EQ(c->impulses, 1);
  EXPECT_NEAR(c->lastImpulse, -150, 5) << "at 30 degrees";
  EXPECT_LT(c->GetComponent<engine::Rigidbody2D>()->angularVelocity(), 0) << "turned back clockwise";

  Place(*c, {0, 20}, 40, 0);
  Frames(5);
  EXPECT_EQ(c->impulses, 1) << "no second impulse before the car touches the ground";

  // With gravity back at 1 the car settles on the ground, and the wait lasts until forceApplied is
  // cleared as well. Without this landing the placement at 350 degrees would belong to the old
  // flight and give no impulse.
  Place(*c, {0, 1.0f}, 0, 1);
  EXPECT_TRUE(Until([&] { return c->isGrounded && !c->flags.forceApplied; }, 1));
  Place(*c, {0, 20}, 350, 0);
  Frames(3);
  EXPECT_EQ(c->impulses, 2) << "a new flight";
  // 350 * -5 is -1750; the same tilt read as -10 degrees would give +50 and turn the car the other
  // way.
  EXPECT_NEAR(c->lastImpulse, -1750, 25) << "350 degrees is taken in [0, 360)";
}

// The clock starts when humo appears. Nothing may have happened 1.4 s later, and the reset must
// come within the next 0.2 s, which brackets the delay between 1.4 and 1.6 s.
TEST_F(RcGame, ARoofOnTheGroundIsPutRightAfterOneAndAHalfSeconds) {
  Open();
  RC_CarController* c = car();
  ASSERT_NE(c, nullptr);
  engine::LogCapture log;
  // Low enough that the rear wheel stays within reach of the ground: no righting impulse.
  Place(*c, {-6, 0.9f}, 180);
  ASSERT_TRUE(Until([&] { return c->humo && c->humo->activeSelf(); }, 2)) << "the roof touches the ground";
  EXPECT_TRUE(c->wrench->activeSelf());
  EXPECT_TRUE(log.Contains("CarUpsideDown colliding with no player"));
  Seconds(1.4f);
  EXPECT_EQ(c->resets, 0) << "still waiting";
  // Read while the car still lies on its roof, just before the reset, so the lift is measured from
  // its resting height and not from where it was placed.
  const float y = c->transform().position().y;
  ASSERT_TRUE(Until([&] { return c->resets == 1; }, 0.2f));
  EXPECT_NEAR(c->transform().position().y, y + 8, 0.2f) << "lifted 8 units";
  // Adding 180 before the wrap and taking it off afterwards gives a signed angle, so a car at
  // 359.8 degrees reads -0.2 and passes instead of looking a full turn away.
  EXPECT_NEAR(RC_Angle360(c->transform().rotation() + 180) - 180, 0, 0.5f) << "upright";
  EXPECT_LT(c->GetComponent<engine::Rigidbody2D>()->velocity().y, 0.2f) << "stopped";
  EXPECT_FALSE(c->humo->activeSelf());
  EXPECT_FALSE(c->wrench->activeSelf());
  // Three seconds is twice the roof delay, long enough for a second reset to show if the roof
  // contact were still being counted.
  Seconds(3);
  EXPECT_EQ(c->resets, 1) << "back on its wheels, it stays there";
}

TEST_F(RcGame, TheChartPutsTheLeaderOnTopAndATieGoesToTheSunracer) {
  Open();
  auto* chart = manager()->chart.get();
  ASSERT_NE(chart, nullptr);
  // Both cars held still where the case puts them.
  for (RC_CarController* c : {car(), sunracer()})
    for (auto* part : c->gameObject().parent()->GetComponentsInChildren<engine::Rigidbody2D>())
      part->SetBodyType(engine::BodyType::Kinematic);
  // Waits 0.6 s before reading, so the chips have time to reach their places, then checks order,
  // height, number and border together. The heights are local to the chart: 0 for the first chip
  // and kSecondY for the second.
  auto shows = [&](bool tarnFirst, const char* what) {
    Seconds(0.6f);
    RC_ChartChip* first = tarnFirst ? chart->tarn.get() : chart->sunracer.get();
    RC_ChartChip* second = tarnFirst ? chart->sunracer.get() : chart->tarn.get();
    EXPECT_EQ(chart->isTarnFirst, tarnFirst) << what;
    EXPECT_NEAR(first->transform().localPosition().y, 0, 1) << what;
    EXPECT_NEAR(second->transform().localPosition().y, PositionOrderController::kSecondY, 1) << what;
    EXPECT_EQ(first->positionNumber->text, "1") << what;
    EXPECT_EQ(second->positionNumber->text, "2") << what;
    EXPECT_EQ(first->border->texture, chart->oro) << what;
    EXPECT_EQ(second->border->texture, chart->plata) << what;
  };
  Place(*car(), {2, 1.2f}, 0);
  Place(*sunracer(), {2, 1.2f}, 0);
  shows(false, "a tie: the Sunracer on top");
  Place(*car(), {6, 1.2f}, 0);
  shows(true, "Tarn ahead");
  // This tie follows a lead by Tarn, so the order has to change back. A chart that merely kept its
  // last order on equal positions would pass the first tie and fail here.
  Place(*car(), {2, 1.2f}, 0);
  shows(false, "a tie again");
}

TEST_F(RcGame, AWinMovesOnAndALossKeepsTheTrack) {
  const int tracks = static_cast<int>(RC_TrackTable().size());
  // saved is the index stored before the scene opens and next is the one expected after the race,
  // both counted from 0. With six tracks, a win on 5 leads to 0, and a stored 9 loads 0, which the
  // loss then keeps.
  struct Case {
    const char* what;
    int saved;
    bool childWins;
    int next;
  };
  const Case cases[] = {
      {"a win on track 2 goes on to 3", 2, true, 3},
      {"a win on the last track goes back to 0", tracks - 1, true, 0},
      {"a loss keeps track 2", 2, false, 2},
      {"a stored track past the list starts at 0", tracks + 3, false, 0},
  };
  for (const Case& c : cases) {
    // Must be stored before Open, because the track is chosen while the scene loads.
    engine::Prefs::SetInt(RC_StaticInfo::LevelKey(), c.saved);
    Open();
    ASSERT_NE(manager(), nullptr) << c.what;
    EXPECT_EQ(manager()->currentLevel, RC_TrackToLoad(c.saved, tracks)) << c.what;
    engine::LogCapture log;
    RC_CarController* winner = c.childWins ? car() : sunracer();
    // Building the track again from its table row gives the flag's position without searching the
    // scene; the same row gives the same track.
    const float flagX = RC_MakeTrack(RC_TrackTable()[static_cast<size_t>(manager()->currentLevel)]).flagX;
    // The winner is put half a unit short of the flag instead of driving the whole track, so the
    // finish comes within the 3 s limit.
    Place(*winner, {flagX - 0.5f, 3}, 0);
    ASSERT_TRUE(Until([&] { return log.Contains("Player reached checkedFlag"); }, 3)) << c.what;
    EXPECT_TRUE(log.Contains(c.childWins ? "Victoria" : "Derrota")) << c.what;
    engine::GameObject* panel = (c.childWins ? manager()->celebration : manager()->celebrationSunracer).get();
    Seconds(1.2f);
    EXPECT_TRUE(panel->activeSelf()) << c.what;
    EXPECT_TRUE(Until([&] { return !panel->activeSelf(); }, 6)) << c.what;
    EXPECT_EQ(manager()->currentLevel, c.next) << c.what;
    EXPECT_EQ(engine::Prefs::GetInt(RC_StaticInfo::LevelKey(), -1), c.next) << c.what;
    EXPECT_NE(car(), nullptr) << c.what << ": a new race is on";
    EXPECT_NEAR(car()->transform().position().x, 0, 1) << c.what;
    // Clears the stored level and the tutorial mark, so the next case starts from its own saved
    // value; Open sets the tutorial mark again.
    engine::Prefs::DeleteAll();
  }
}

TEST_F(RcGame, OnlyTheFirstCarAtTheFlagIsReported) {
  Open();
  engine::LogCapture log;
  const float flagX = RC_MakeTrack(RC_TrackTable()[0]).flagX;
  Place(*sunracer(), {flagX - 0.5f, 3}, 0);
  Place(*car(), {flagX - 0.5f, 3}, 0);
  Seconds(1.5f);
  int reports = 0;
  // The comparison adds 1 for a matching line and 0 otherwise. Lines are counted because Contains
  // could not tell one report from two.
  for (const auto& line : log.lines()) reports += line.text == "Player reached checkedFlag";
  EXPECT_EQ(reports, 1);
  // Two bools are summed, so 1 means that exactly one of the two outcomes was logged.
  EXPECT_EQ(log.Contains("Victoria") + log.Contains("Derrota"), 1);
}

TEST_F(RcGame, PiecesAnswerTheChildsCar) {
  engine::Prefs::SetInt(RC_StaticInfo::LevelKey(), 1);  // a track with every kind of piece
  Open();
  RC_CarController* c = car();
  engine::GameObject* track = manager()->activeLevel.get();
  ASSERT_NE(track, nullptr);
  for (const char* name : {"Gift", "Spring", "Box"}) {
    // The handle turns empty when its object is destroyed, which is how a collected gift is
    // recognised below. A raw pointer would be left dangling.
    engine::Handle<engine::GameObject> piece;
    for (const auto& child : track->children())
      if (child->name() == name && !piece) piece = child.get();
    ASSERT_TRUE(piece) << name;
    const engine::Vec2 at = piece->transform().position().xy();
    // Starts 1.5 units before the piece and 1 above it, so that the held accelerator drives the
    // car into it during the next 1.5 s.
    Place(*c, {at.x - 1.5f, at.y + 1.0f}, 0);
    Hold();
    Seconds(1.5f);
    Release();
    if (std::string(name) == "Gift") {
      EXPECT_FALSE(piece) << "a gift is collected";
    }
    // A collected gift has no components left to ask, so the loop moves on before touching it.
    if (!piece) continue;
    if (auto* o = piece->GetComponent<ObstacleCollisionTime>()) {
      EXPECT_TRUE(o->hide) << "a box is knocked";
    }
    if (auto* s = piece->GetComponent<ResorteAnimFunctions>()) {
      EXPECT_GE(s->throws, 1) << "a spring throws";
    }
  }
}

}  // namespace
}  // namespace cloudhop
