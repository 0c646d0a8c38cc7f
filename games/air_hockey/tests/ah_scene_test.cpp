// The scene "AirHockey" driven through real touches: which finger owns which
// mallet, the halves the mallets keep to, the puck's limits, the serve after
// each goal, the winning goal's timeline, the first-visit panel and the way home.
#include <gtest/gtest.h>

#include <cmath>

#include "games/air_hockey/tests/air_hockey_world.h"
#include "platform/input/input.h"
#include "services/celebration/tutorial_manager.h"

namespace cloudhop::testing {
namespace {

using engine::TouchPhase;
using engine::Vec2;

// Adds nothing to the world fixture; the empty struct gives these tests a suite name of their own.
struct AirHockeyScene : AirHockeyWorld {};

TEST_F(AirHockeyScene, AFingerBesideTheMalletNeverTakesIt) {
  Open();
  // Read once the scene is open: every finger position and expectation below is an offset from
  // this point.
  const Vec2 start = At(*child);
  // Lands a mallet's width to the left, slides over the mallet and on up the rink.
  Slide(0, start + Vec2{-1.0f, 0}, start + Vec2{0.2f, 0.8f}, 0.5f);
  // The finger is still down here, so the free mallet below is down to where the finger landed,
  // not to a lift.
  Seconds(0.3f);
  EXPECT_FALSE(child->LockedFingerID.has_value());
  EXPECT_LT((At(*child) - start).Length(), 0.01f) << "the mallet stayed where it was";
  Finger(0, start + Vec2{0.2f, 0.8f}, TouchPhase::Ended);
  // Lets the lift be handled before another finger lands.
  Frames(2);

  // Landing on it takes it: the mallet follows, and stops with the finger lifted.
  Slide(1, start, start + Vec2{1.0f, 1.0f}, 0.5f);
  // The rules table pulls a mallet at 20 per unit of distance, 0.5 away giving speed 10, so it
  // closes in on the finger instead of jumping to it. The wait and the 0.05 of slack below allow
  // for that.
  Seconds(0.3f);
  // An empty optional never equals 1, so this checks both that the mallet is held and that finger
  // 1 holds it.
  EXPECT_EQ(child->LockedFingerID, 1);
  EXPECT_LT((At(*child) - (start + Vec2{1.0f, 1.0f})).Length(), 0.05f);
  Finger(1, start + Vec2{1.0f, 1.0f}, TouchPhase::Ended);
  Frames(2);
  EXPECT_FALSE(child->LockedFingerID.has_value());
  EXPECT_FALSE(child->isTouching);
}

TEST_F(AirHockeyScene, TwoFingersDriveTheTwoMalletsOfTheTwoPlayerMatch) {
  Open();
  // Swaps the opponent: the second touch mallet becomes active and the device's goes idle, as the
  // two asserts confirm before its position is read.
  manager->Initialize_2Players();
  Frames(2);
  ASSERT_TRUE(secondTouch->isActiveAndEnabled());
  ASSERT_FALSE(device->isActiveAndEnabled());
  const Vec2 low = At(*child), high = At(*secondTouch);
  Finger(0, low, TouchPhase::Began);
  Finger(1, high, TouchPhase::Began);
  Frames(1);
  // Both fingers move within the same frame, a thirtieth of the way each time: at i = 15 the
  // child's has gone (-0.6, 0.25) and the other (0.6, -0.25). The opposite directions would expose
  // touches routed to the wrong mallet.
  for (int i = 1; i <= 30; ++i) {
    Finger(0, low + Vec2{-1.2f, 0.5f} * (i / 30.0f), TouchPhase::Moved);
    Finger(1, high + Vec2{1.2f, -0.5f} * (i / 30.0f), TouchPhase::Moved);
    Frames(1);
  }
  Seconds(0.3f);
  EXPECT_EQ(child->LockedFingerID, 0);
  EXPECT_EQ(secondTouch->LockedFingerID, 1);
  EXPECT_LT((At(*child) - (low + Vec2{-1.2f, 0.5f})).Length(), 0.05f);
  EXPECT_LT((At(*secondTouch) - (high + Vec2{1.2f, -0.5f})).Length(), 0.05f);
}

TEST_F(AirHockeyScene, AMalletDraggedOutOfItsHalfStopsAtTheBoundary) {
  Open();
  // The expected edges are read from the scene's boundary holder, so the table follows the rink's
  // size instead of repeating numbers.
  const AirHockey_Boundary b = ReadBoundary(manager->player_1 ? child->BoundaryHolder.get() : nullptr);
  // An empty or inverted boundary would make the expected positions below meaningless.
  ASSERT_LT(b.Down, b.Up);
  struct Case {
    const char* where;
    Vec2 to;
    Vec2 expected;
  } cases[] = {
      {"over the centre line into the dog's half", {0, 3}, {0, b.Up}},
      {"through the left wall", {-6, -2}, {b.Left, -2}},
      {"below its own goal", {1, -6}, {1, b.Down}},
  };
  // The cases share one match, so each slide starts where the last one left the mallet: the second
  // sets off from the centre-line edge. Landing on the mallet's centre is what makes the finger
  // its owner.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    const Vec2 from = At(*child);
    Slide(0, from, c.to, 0.4f);
    Seconds(0.5f);
    EXPECT_NEAR(At(*child).x, c.expected.x, 0.02f);
    EXPECT_NEAR(At(*child).y, c.expected.y, 0.02f);
    Finger(0, c.to, TouchPhase::Ended);
    Frames(2);
  }
}

TEST_F(AirHockeyScene, APuckFasterThanItsLimitIsSlowedAndItsHitsSoundAsFastAsItGoes) {
  Open();
  // Keeps the dog from striking the puck, so its speed comes from the serve and the walls alone.
  device->canControl = false;
  Serve({0.3f, -0.5f}, {40, 0});  // four times too fast
  Frames(1);
  EXPECT_NEAR(PuckBody().velocity().Length(), 10, 0.1f) << "at the limit after one step (less the rink's drag)";
  // Straight at the right wall: the bump sounds as loud as the puck leaves it.
  struct Case {
    // The rules table gives 0.2 at speed 10, or 0.02 per unit. A serve at 40 is held to 10, so it
    // can reach 0.2 at the loudest, and one at 3 can reach 0.06. The lower bounds leave room for
    // speed lost on the way and in the bounce.
    float speed, quietest, loudest;
  } cases[] = {{40, 0.15f, 0.2f}, {3, 0.03f, 0.06f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    Seconds(1);  // the last bump has died away
    Serve({0.3f, -0.5f}, {c.speed, 0});
    // Without a sounding wall the loop below could find no matching source and pass without
    // checking a volume.
    ASSERT_TRUE(Until([&] { return Playing(puck->_mapCollisionClip) > 0; }, 2)) << "the wall sounds";
    for (const auto& s : audio->fxSources()) {
      if (s && s->clip() == puck->_mapCollisionClip) {
        EXPECT_GE(s->volume(), c.quietest);
        EXPECT_LE(s->volume(), c.loudest);
      }
    }
  }
}

// Both goals belong to one match, so the scores add up: 1:0 after the child's, 1:1 after the
// dog's.
TEST_F(AirHockeyScene, AfterEachGoalThePuckWaitsInTheHalfOfTheSideThatConceded) {
  Open();
  struct Case {
    bool aiGoal;
    Vec2 serve;
    int p1, p2;
  } cases[] = {{true, {0, 1.4f}, 1, 0}, {false, {0, -1.4f}, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.aiGoal ? "the child scored" : "the dog scored");
    ScoreInto(c.aiGoal);
    ASSERT_TRUE(AirHockey_Puck::WasGoal);
    EXPECT_EQ(score->player1_Score, c.p1);
    EXPECT_EQ(score->player2_ScoreCount, c.p2);
    EXPECT_FALSE(puck->gameObject().activeSelf()) << "hidden until it is put back";
    // The checks at 3.8 s and 4.2 s bracket the moment the puck comes back.
    Seconds(3.8f);
    EXPECT_FALSE(puck->gameObject().activeSelf());
    Seconds(0.4f);
    ASSERT_TRUE(puck->gameObject().activeSelf());
    // The flag is static, shared by whatever puck is in play, so it has to be cleared for the next
    // goal.
    EXPECT_FALSE(AirHockey_Puck::WasGoal);
    EXPECT_LT((At(*puck) - c.serve).Length(), 0.05f);
    EXPECT_LT((At(*child) - child->startingPosition).Length(), 0.05f) << "the mallets went home";
    EXPECT_LT((At(*device) - device->startingPosition).Length(), 0.05f);
    EXPECT_FALSE(device->canControl) << "the dog waits before it plays";
    Seconds(1.6f);
    EXPECT_TRUE(device->canControl);
  }
}

TEST_F(AirHockeyScene, TheWinningGoalShowsItsPanelAfterThreeSecondsAndReloadsAfterSevenAndAHalf) {
  struct Case {
    bool childWins;
  } cases[] = {{true}, {false}};
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.childWins ? "victory" : "defeat");
    // At 4:4 the next goal wins for either side, making it 5:4 or 4:5, so both cases start from
    // the same score.
    score->player1_Score = 4;
    score->player2_ScoreCount = 4;
    const int loadsBefore = sceneLoads;
    ScoreInto(c.childWins);
    ASSERT_TRUE(manager->_GameOver);
    const Vec2 restingAt = At(*puck);
    // Both panels belong to the scene that is about to be reloaded; these pointers are for use
    // before the reload only.
    engine::CanvasGroup* shown =
        (c.childWins ? manager->_celebrationVictoryCanvasGroup : manager->_celebrationDefeatCanvasGroup).get();
    engine::CanvasGroup* other =
        (c.childWins ? manager->_celebrationDefeatCanvasGroup : manager->_celebrationVictoryCanvasGroup).get();
    // The waits add up from the goal: hidden at 2.9 s, shown at 3.1 s, fully opaque at 3.7 s.
    Seconds(2.9f);
    EXPECT_FALSE(shown->gameObject().activeSelf());
    Seconds(0.2f);
    EXPECT_TRUE(shown->gameObject().activeSelf());
    EXPECT_FALSE(other->gameObject().activeSelf());
    EXPECT_FALSE(manager->player_1->activeSelf());
    Seconds(0.6f);
    EXPECT_FLOAT_EQ(shown->alpha, 1);
    Seconds(0.5f);  // 4.2 s: the puck shows again by the goal it went into, not served
    EXPECT_TRUE(puck->gameObject().activeSelf());
    // Compares distances from the centre line, so one check fits both goals; a served puck would
    // lie only 1.4 away.
    EXPECT_GT(std::abs(At(*puck).y), std::abs(restingAt.y) - 0.05f);
    EXPECT_TRUE(AirHockey_Puck::WasGoal);
    Seconds(3.0f);  // 7.2 s
    EXPECT_EQ(sceneLoads, loadsBefore);
    Seconds(0.3f);
    EXPECT_EQ(sceneLoads, loadsBefore + 1) << "a new match";
    Frames(2);
    // The reload replaced the scene's objects, so the fixture's pointers are looked up again
    // before the new score is read and before the next case.
    Find();
    EXPECT_EQ(score->player1_Score + score->player2_ScoreCount, 0);
    EXPECT_FALSE(manager->_GameOver);
  }
}

TEST_F(AirHockeyScene, TheDogWaitsAMomentAtTheStartThenDefendsAndAttacks) {
  Open();
  EXPECT_FALSE(device->canControl);
  // A puck at rest in its own half is one the dog would attack, so only the opening wait can
  // explain its standing still.
  Serve({1, 1.5f}, {0, 0});  // resting in the dog's half
  const Vec2 home = At(*device);
  Seconds(1.3f);
  EXPECT_LT((At(*device) - home).Length(), 0.01f) << "still cooling down";
  Seconds(0.4f);
  ASSERT_TRUE(device->canControl);
  Seconds(0.3f);
  EXPECT_GT((At(*device) - home).Length(), 0.3f) << "off after the puck in its half";
  // With the puck deep in the child's half, it backs off to guard its goal.
  Serve({-1, -2.5f}, {0, 0});
  Seconds(2);
  EXPECT_NEAR(At(*device).y, device->AI_Defensive_Position->transform().position().y, 0.05f);
  // In defence the dog aims beside the puck by an offset, as when the rules table turns a puck at
  // 1 into a target at 1.2, hence the wider slack in x than in y.
  EXPECT_NEAR(At(*device).x, -1, 0.25f);
}

// Opening with false makes this a first visit, with the panel up. Closing it through Play and
// loading the scene again then shows that the visit was remembered.
TEST_F(AirHockeyScene, TheFirstVisitShowsHowToPlayWhileThePuckWaitsOnTheChildsSide) {
  Open(false);
  TutorialManager* tutorial = TutorialManager::Instance();
  ASSERT_NE(tutorial, nullptr);
  EXPECT_TRUE(tutorial->TutorialIsOpen());
  const Vec2 serve = At(*puck);
  EXPECT_LT(serve.y, 0);
  // The hand carries the demonstration's mallet, again and again.
  engine::GameObject* demoMallet = e.Find("Mallet");
  ASSERT_NE(demoMallet, nullptr);
  const Vec2 home = engine::AsRectTransform(&demoMallet->transform())->anchoredPosition();
  Seconds(1.5f);
  EXPECT_NE(engine::AsRectTransform(&demoMallet->transform())->anchoredPosition(), home);
  Seconds(5);
  EXPECT_EQ(score->player1_Score + score->player2_ScoreCount, 0);
  EXPECT_LT((At(*puck) - serve).Length(), 0.01f) << "the dog only guards its goal";
  ASSERT_TRUE(TapObject("Play"));
  Seconds(1);
  EXPECT_FALSE(tutorial->TutorialIsOpen());
  e.LoadScene(std::string(kAirHockeyRow.scene));
  Frames(2);
  // The manager is asked for again, since `tutorial` was taken from the scene before the reload.
  EXPECT_FALSE(TutorialManager::Instance()->TutorialIsOpen()) << "shown once";
}

TEST_F(AirHockeyScene, SeveralFingersPlayOnlyWhileTheSceneLives) {
  // Switched off beforehand, so that finding it on after opening is the scene's own doing.
  input.SetMultiTouchEnabled(false);
  Open();
  EXPECT_TRUE(engine::Input::multiTouchEnabled());
  PressBack();
  Frames(2);
  EXPECT_EQ(menuLoads, 1);
  EXPECT_FALSE(engine::Input::multiTouchEnabled());
}

TEST_F(AirHockeyScene, TheWallsAndTheMalletsHalvesStandWhereTheRinkIsDrawn) {
  Open();
  auto* fitter = e.FindObjectOfType<AirHockey_FieldFitter>();
  ASSERT_TRUE(fitter && fitter->rink);
  auto* rect = engine::AsRectTransform(&fitter->transform());
  // For 1080 by 1920 the ratio is 1.778, which gives 0.02 + 0.16 * (1 - 0.528 / 0.75), a margin of
  // about 0.067 of the width.
  EXPECT_NEAR(rect->anchorMin().x, air_hockey::SideMargin(1080, 1920), 1e-5f);
  const auto corners = rect->GetWorldCorners();  // world units under the camera's canvas
  // Corner 0 is the bottom left and corner 2 the top right, so these two give all four edges.
  const float left = corners[0].x, right = corners[2].x, bottom = corners[0].y, top = corners[2].y;
  const RinkShape& shape = fitter->rink->shape;
  EXPECT_NEAR(right, shape.halfWidth, 0.01f);
  EXPECT_NEAR(left, -shape.halfWidth, 0.01f);
  EXPECT_NEAR(top, shape.halfHeight, 0.01f);
  EXPECT_NEAR(bottom, -shape.halfHeight, 0.01f);
  // A puck rolled at each side wall bounces back from the drawn edge.
  for (float side : {-1.0f, 1.0f}) {
    Serve({0, -1}, {side * 6, 0});
    float reach = 0;
    for (int i = 0; i < 60; ++i) {
      Frames(1);
      // Multiplying by the side turns travel towards either wall positive: x = -1.9 on the left
      // counts as 1.9.
      reach = std::max(reach, side * At(*puck).x);
    }
    // The puck's centre stops one radius short of the wall. Positions are sampled once a frame, so
    // the furthest one seen may fall a little short of the real turning point.
    EXPECT_NEAR(reach + shape.puckRadius, shape.halfWidth, 0.08f) << side;
  }
  const AirHockey_Boundary b = child->playerBoundary;
  // A mallet's centre stays its radius from the wall: in the rules table, a half width of 2.4 less
  // 0.4 gives 2.0.
  EXPECT_NEAR(b.Right, shape.halfWidth - shape.malletRadius, 1e-4f);
  EXPECT_NEAR(b.Left, -b.Right, 1e-4f);
  EXPECT_NEAR(b.Down, -shape.halfHeight + shape.malletRadius, 1e-4f);
}

}  // namespace
}  // namespace cloudhop::testing
