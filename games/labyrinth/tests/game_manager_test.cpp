/*
 * Checks the labyrinth manager from its pure rules up to whole games. The MiniLabyrinth tests
 * build a small scene, start a maze and often replace it through Layout with a drawn one, so that
 * the stops are known in advance. They then press arrows or inject touches and step frames until
 * the ball settles. The level lives in the preferences under game398 and startingRows grows with
 * it, so tests that win or load several times have to account for both.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "games/labyrinth/tests/labyrinth_test_util.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"

namespace cloudhop::testing {
namespace {

using engine::Vec2;
using MazeGeneration::Point;

// ---- rules on their own ----

TEST(LabyrinthRules, ColumnCountTruncatesTowardZero) {
  // The zero sizes at the end of the table reach the guard ahead of the division and come back as
  // one column.
  struct Case {
    double w, h;
    int rows, columns;
  };
  const Case cases[] = {
      {500, 1000, 6, 3},                     // twice as high as wide
      {740, 1000, 6, 4},                     // 6 x 0.74 = 4.44
      {900, 800, 5, 5},                      // 5.625
      {920, 1160, 25, 19},                   // the scene at 25 rows: 19.8
      {1000, 1000, 25, 25}, {0, 800, 6, 1},  // no width still leaves one column
      {900, 0, 6, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LB_GameManager::ColumnCount(c.w, c.h, c.rows), c.columns)
        << c.w << " x " << c.h << ", " << c.rows << " rows";
}

TEST(LabyrinthRules, WallsThinAsRowsGrow) {
  // 35 - 25 x rows / 25 loses one unit per row, so 24 rows give 11; 40 rows are clamped to the 10
  // of 25 rows.
  const std::pair<int, float> cases[] = {{0, 35}, {6, 29}, {10, 25}, {24, 11}, {25, 10}, {40, 10}};
  for (auto [rows, thickness] : cases)
    EXPECT_FLOAT_EQ(LB_GameManager::WallThickness(rows), thickness) << rows << " rows";
}

TEST(LabyrinthRules, StoredLevelAddsARowPerTwoLevelsUpTo25) {
  struct Case {
    int rows, level, expected;
  };
  // Level 0 and below leave the rows alone. Level 38 adds 39 / 2 = 19, which lands exactly on 25
  // from 6. A start of 30 rows is brought down to the ceiling, and the huge level ends there too.
  const Case cases[] = {{6, 0, 6},   {6, -3, 6},  {6, 1, 7},   {6, 2, 7},   {6, 3, 8},          {6, 10, 11},
                        {6, 38, 25}, {6, 50, 25}, {24, 5, 25}, {30, 1, 25}, {6, 2000000000, 25}};
  for (const Case& c : cases)
    EXPECT_EQ(LB_GameManager::RowsForLevel(c.rows, c.level), c.expected) << c.rows << " rows at level " << c.level;
}

// ---- building a maze ----

TEST_F(MiniLabyrinth, UsableAreaTwiceAsHighAsWideMakesThreeColumns) {
  Build({.left = 200, .right = 200, .top = 320, .bottom = 320, .padding = 40, .rows = 6});
  StartMaze();
  EXPECT_FLOAT_EQ(manager->width, 600);
  EXPECT_FLOAT_EQ(manager->height, 1200);
  // 600 / 1200 x 6 = 3 columns, and 600 / 3 = 1200 / 6 = 200 makes the cells square.
  ASSERT_EQ(manager->startingColums, 3);
  EXPECT_EQ(manager->maze->width(), 3);
  EXPECT_EQ(manager->maze->height(), 6);
  auto* glg = grid->GetComponent<engine::GridLayoutGroup>();
  EXPECT_EQ(glg->constraintCount, 3);
  EXPECT_EQ(glg->cellSize, Vec2(200, 200));
  ASSERT_EQ(grid->children().size(), 18u);
  // Index 4 is 1 + 1 x 3, the same x + y x columns that GridChild is asked for.
  EXPECT_EQ(grid->children()[4]->name(), "(1,1)") << "cells fill the grid row by row from the top left";

  EXPECT_EQ(manager->startY, 0);
  EXPECT_EQ(manager->endY, 5);
  EXPECT_LT(Vec2::Distance(BallPosition(), Cell(manager->startX, 0)->transform().position().xy()), 1e-4f)
      << "the ball starts on its cell of the top row";
  auto* goal = Cell(manager->endX, manager->endY)->GetComponent<LB_Cell>();
  EXPECT_TRUE(goal->isEnd);
  EXPECT_TRUE(goal->fondo->activeSelf()) << "the goal shows its marker";
  EXPECT_EQ(manager->endCell.get(), goal);
  EXPECT_TRUE(Cell(manager->startX, 0)->GetComponent<LB_Cell>()->isStart);
  // SetUpBola shows the arrows after placing the ball, so this also proves that the routine has
  // run.
  EXPECT_EQ(ArrowsShown(), OpenWays()) << "the arrows of the start cell";
}

TEST_F(MiniLabyrinth, CellsShowTheWallsTheyHaveAtTheThickness) {
  Build();
  StartMaze();
  // Five rows give 35 - 25 x 0.2 = 30.
  const float t = LB_GameManager::WallThickness(5);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 5; ++x) {
      auto* cell = Cell(x, y)->GetComponent<LB_Cell>();
      ASSERT_EQ(cell->cellState, (*manager->maze)(x, y));
      // The frame that destroyed the missing walls has passed, so their handles are empty here.
      const std::pair<CellState, engine::GameObject*> walls[] = {{CellState::Top, cell->Top.get()},
                                                                 {CellState::Bottom, cell->Bottom.get()},
                                                                 {CellState::Left, cell->Left.get()},
                                                                 {CellState::Right, cell->Right.get()}};
      for (auto [flag, wall] : walls) {
        EXPECT_EQ(wall != nullptr, HasFlag(cell->cellState, flag))
            << "wall " << ToInt(flag) << " of " << x << "," << y << ": kept only where the cell has it";
        if (wall) {
          EXPECT_TRUE(wall->activeSelf());
          EXPECT_EQ(engine::EnsureRectTransform(*wall).sizeDelta(), Vec2(t, t));
        }
      }
    }
  }
}

TEST_F(MiniLabyrinth, StoredLevelGrowsTheRowsFromGameToGame) {
  engine::Prefs::SetInt("game398", 4);
  // Level 4 adds (4 + 1) / 2 = 2 rows at each load: 6 to 8, then 8 to 10, because LoadGame writes
  // the grown count back to startingRows.
  Build({.rows = 6});
  StartMaze();
  EXPECT_EQ(manager->lvlNumber, 4);
  EXPECT_EQ(LB_StaticInfo::targetLevel, 4);
  EXPECT_EQ(manager->maze->height(), 8);
  StartMaze();
  EXPECT_EQ(manager->maze->height(), 10) << "the increase accumulates over the games of one visit";
  EXPECT_EQ(static_cast<int>(grid->children().size()), manager->startingColums * 10)
      << "the old cells are gone after the frame";
}

// ---- sliding ----

// Five by five: a corridor across the top with a junction at (2,0), a long
// corridor down the right side, a dead end at (3,1) and a corridor along the bottom.
const std::vector<std::string> kSlides = {
    "+--+--+--+--+--+", "|              |", "+--+--+  +--+  +", "|     |     |  |",
    "+  +--+--+--+  +", "|  |        |  |", "+  +--+--+--+  +", "|  |        |  |",
    "+  +--+--+--+  +", "|              |", "+--+--+--+--+--+",
};

// Each case puts the ball on its first cell, sends it one way and compares the stop. In the first
// case (1,0) has walls above and below and is passed, while (2,0) lacks its lower wall and ends
// the slide. The last two cases have the goal on the way or at the end, where the slide wins.
TEST_F(MiniLabyrinth, SlidesStopAtJunctionsTurnsDeadEndsAndTheGoal) {
  struct Case {
    const char* what;
    Point from;
    LB_Direction dir;
    Point stop;
    Point goal;
  };
  // Lies on none of the paths that use it, so those slides end by the walls alone.
  const Point farGoal{0, 4};
  const Case cases[] = {
      {"through a corridor cell to a junction", {0, 0}, LB_Direction::right, {2, 0}, farGoal},
      {"to a dead end", {2, 1}, LB_Direction::right, {3, 1}, farGoal},
      {"down a long corridor to the turn", {4, 0}, LB_Direction::down, {4, 4}, farGoal},
      {"along the bottom to the turn", {1, 4}, LB_Direction::right, {4, 4}, farGoal},
      {"down into a turn", {2, 0}, LB_Direction::down, {2, 1}, farGoal},
      {"one step to a junction", {3, 0}, LB_Direction::left, {2, 0}, farGoal},
      {"onto the goal inside a corridor", {4, 0}, LB_Direction::down, {4, 2}, {4, 2}},
      {"onto the goal at the end", {2, 0}, LB_Direction::left, {0, 0}, {0, 0}},
  };
  Build();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Prefs::SetInt("game398", 0);  // a win stores the next level, which would add rows
    // A win raises startingRows through the load that follows it, and kSlides needs five rows.
    manager->startingRows = 5;
    StartMaze();
    Layout(kSlides, c.from, c.goal);
    Press(c.dir);
    EXPECT_TRUE(manager->isMoving);
    EXPECT_EQ(Playing(swipe), 1) << "one slide sound";
    EXPECT_FALSE(manager->dirs->activeSelf()) << "no arrows while sliding";
    Lift();
    // A win skips the settle, so those cases just wait out the slide; the others run until the
    // ball has settled.
    const bool victory = c.stop == c.goal;
    if (victory)
      Seconds(1);
    else
      ASSERT_TRUE(SettleBall(*manager));
    EXPECT_EQ(manager->bolaX, c.stop.X);
    EXPECT_EQ(manager->bolaY, c.stop.Y);
    EXPECT_LT(Vec2::Distance(BallPosition(), Cell(c.stop.X, c.stop.Y)->transform().position().xy()), 0.01f);
    EXPECT_EQ(manager->isWin, victory);
    if (!victory) {
      EXPECT_EQ(ArrowsShown(), OpenWays()) << "only the open ways of the stop show";
    }
    if (victory) Seconds(4.5f);  // the next maze is built before the next case lays out its own
  }
}

// Both ways are walled at (0,0). MoveDir then leaves waitNewInput set, and RecordPress clears it
// on the next press, which is why the same finger achieves nothing until it lifts and comes down
// again.
TEST_F(MiniLabyrinth, SwipeTowardAWallNeitherMovesNorSoundsAndNeedsANewPress) {
  Build();
  for (LB_Direction blocked : {LB_Direction::top, LB_Direction::down}) {  // the outer edge, then an inner wall
    StartMaze();
    Layout(kSlides, {0, 0}, {0, 4});
    const Vec2 before = BallPosition();

    // One press: toward the wall, then on to the open right without lifting.
    const Vec2 wall = kScreenCentre + ScreenDirection(blocked) * (2.5f * kPixelsPerUnit);
    input.InjectTouch(0, kScreenCentre, engine::TouchPhase::Began);
    Frames(1);
    input.InjectTouch(0, wall, engine::TouchPhase::Moved);
    Frames(3);
    EXPECT_FALSE(manager->isMoving);
    EXPECT_TRUE(manager->waitNewInput) << "a blocked move waits for a new press";
    EXPECT_EQ(Playing(swipe), 0) << "no slide sound";
    // 3 units to the right is past the threshold and that side is open, so waitNewInput alone
    // holds the ball here.
    input.InjectTouch(0, kScreenCentre + Vec2{3.0f * kPixelsPerUnit, 0}, engine::TouchPhase::Moved);
    Frames(20);
    EXPECT_EQ(BallPosition(), before) << "the held finger moves nothing";
    EXPECT_EQ(Playing(swipe), 0) << "no slide sound";
    EXPECT_EQ(manager->bolaX, 0);
    input.InjectTouch(0, kScreenCentre, engine::TouchPhase::Ended);
    Frames(2);

    Swipe(LB_Direction::right);
    ASSERT_TRUE(SettleBall(*manager));
    EXPECT_EQ(manager->bolaX, 2) << "a new press moves the ball again";
  }
}

TEST_F(MiniLabyrinth, SwipesShorterThanTheThresholdDoNothing) {
  Build();
  StartMaze();
  Layout(kSlides, {0, 0}, {0, 4});
  // 1.9 and 2.1 world units lie just below and just above the default SwipeSpeed of 2.
  Swipe(LB_Direction::right, 1.9f);
  Frames(10);
  EXPECT_EQ(manager->bolaX, 0);
  EXPECT_FALSE(manager->isMoving);
  EXPECT_EQ(Playing(swipe), 0);
  Swipe(LB_Direction::right, 2.1f);
  ASSERT_TRUE(SettleBall(*manager));
  EXPECT_EQ(manager->bolaX, 2);
}

// A plus: the middle cell opens every way onto four dead ends.
const std::vector<std::string> kPlus = {
    "+--+--+--+--+--+", "|  |  |  |  |  |", "+--+--+--+--+--+", "|  |  |  |  |  |",
    "+--+--+  +--+--+", "|  |        |  |", "+--+--+  +--+--+", "|  |  |  |  |  |",
    "+--+--+--+--+--+", "|  |  |  |  |  |", "+--+--+--+--+--+",
};

// On the plus each direction ends one cell from the middle, so the stop tells which direction was
// read. The ties are about 2.83 units long, over the threshold, and x is not the longer side in
// them, which leaves the sign of y to choose: (2, -2) ends at (2,3).
TEST_F(MiniLabyrinth, TheLongerSideOfTheSwipeChoosesAndTiesGoVertical) {
  struct Case {
    Vec2 units;  // finger movement in world units (screen up is the maze's top)
    Point stop;
  };
  const Case cases[] = {
      {{2.5f, 0.4f}, {3, 2}}, {{-2.5f, -1.0f}, {1, 2}}, {{0.4f, -2.5f}, {2, 3}}, {{-1.0f, 2.5f}, {2, 1}},
      {{2.0f, 2.0f}, {2, 1}}, {{2.0f, -2.0f}, {2, 3}},  {{-2.0f, 2.0f}, {2, 1}},
  };
  Build();
  StartMaze();
  for (const Case& c : cases) {
    // Puts the ball back in the middle for each case; the goal at (0,0) is walled in, so no case
    // can win.
    Layout(kPlus, {2, 2}, {0, 0});
    engine::testing::Swipe(e, kScreenCentre, kScreenCentre + c.units * kPixelsPerUnit, 0.1f, 0, kFrame);
    ASSERT_TRUE(SettleBall(*manager));
    EXPECT_EQ(Point(manager->bolaX, manager->bolaY), c.stop) << "swipe " << c.units.x << ", " << c.units.y;
  }
}

TEST_F(MiniLabyrinth, AFingerHeldPastTheThresholdKeepsSlidingAfterEachStop) {
  Build();
  StartMaze();
  Layout(kSlides, {0, 0}, {0, 4});
  // The finger goes down once and stays down until the end. Pos keeps its origin, so the 2.5 units
  // to the right still count after the first stop.
  input.InjectTouch(0, kScreenCentre, engine::TouchPhase::Began);
  Frames(1);
  input.InjectTouch(0, kScreenCentre + Vec2{2.5f * kPixelsPerUnit, 0}, engine::TouchPhase::Moved);
  const Vec2 junction = Cell(2, 0)->transform().position().xy();
  while (Vec2::Distance(BallPosition(), junction) > 0.01f) Frames(1);
  const double stoppedAt = e.time().time;
  // Half of the 0.2 s pause, so the settle must still be running.
  Seconds(0.1f);
  EXPECT_TRUE(manager->waitNewInput) << "input waits 0.2 s after a stop";
  while (manager->bolaX == 2 && e.time().time - stoppedAt < 1) Frames(1);
  // The slide, the pause and the input advance in whole frames, hence a tolerance of 2.5 frames.
  EXPECT_NEAR(e.time().time - stoppedAt, 0.2, 2.5 * kFrame) << "the held finger slides on after the pause";
  Seconds(1);
  // (3,0) is a corridor cell and (4,0) opens downward, so the second slide ends there; a third try
  // meets the right border.
  EXPECT_EQ(manager->bolaX, 4) << "past the junction at (2,0) to the end of the row";
  EXPECT_EQ(manager->bolaY, 0);
  input.InjectTouch(0, kScreenCentre, engine::TouchPhase::Ended);
  Frames(2);
}

// Update records presses before it checks isMoving, and this case depends on that order: the press
// begins during the settle, when ReadInput is not yet reached.
TEST_F(MiniLabyrinth, APressDuringTheSettleMeasuresTheNewSwipeFromWhereItBegan) {
  Build();
  StartMaze();
  Layout(kSlides, {0, 0}, {0, 4});
  Swipe(LB_Direction::right);  // from the screen's centre: the ball slides to the junction at (2,0)
  const Vec2 junction = Cell(2, 0)->transform().position().xy();
  while (Vec2::Distance(BallPosition(), junction) > 0.01f) Frames(1);
  ASSERT_TRUE(manager->isMoving) << "the ball is settling";

  // Far right of the last press, then down: measured from the old press it would read as right.
  const Vec2 start = kScreenCentre + Vec2{3.0f * kPixelsPerUnit, 0};
  input.InjectTouch(0, start, engine::TouchPhase::Began);
  Frames(1);
  // From the old press at the centre this point is (3, -2.5) away, which reads as right; from the
  // new press it is (0, -2.5), which reads as down.
  input.InjectTouch(0, start + Vec2{0, -2.5f * kPixelsPerUnit}, engine::TouchPhase::Moved);
  // Long enough for the 0.2 s settle to end and the waiting swipe to be read.
  Seconds(0.3f);
  ASSERT_TRUE(SettleBall(*manager));
  EXPECT_EQ(Point(manager->bolaX, manager->bolaY), Point(2, 1)) << "down from the junction";
  Lift();
}

// At 1 unit nothing starts. The finger then lifts in the same event that brings it to 2.5 units,
// so the move depends on ReadInput also accepting the frame in which the button goes up.
TEST_F(MiniLabyrinth, AFlickThatCrossesTheThresholdAsTheFingerLiftsMovesTheBall) {
  Build();
  StartMaze();
  Layout(kSlides, {0, 0}, {0, 4});
  input.InjectTouch(0, kScreenCentre, engine::TouchPhase::Began);
  Frames(1);
  input.InjectTouch(0, kScreenCentre + Vec2{1.0f * kPixelsPerUnit, 0}, engine::TouchPhase::Moved);
  Frames(1);
  EXPECT_FALSE(manager->isMoving) << "still short of the threshold";
  input.InjectTouch(0, kScreenCentre + Vec2{2.5f * kPixelsPerUnit, 0}, engine::TouchPhase::Ended);
  Frames(1);
  EXPECT_TRUE(manager->isMoving) << "judged on release";
  ASSERT_TRUE(SettleBall(*manager));
  EXPECT_EQ(manager->bolaX, 2);
}

// All four sides are open in the middle of the plus, so each slide runs one cell. Up and down
// share one trigger, which is why two cases expect the same state.
TEST_F(MiniLabyrinth, EachSlidePlaysItsAnimation) {
  const std::pair<LB_Direction, const char*> cases[] = {{LB_Direction::right, "right"},
                                                        {LB_Direction::left, "left"},
                                                        {LB_Direction::down, "vertical"},
                                                        {LB_Direction::top, "vertical"}};
  Build();
  StartMaze();
  for (auto [dir, state] : cases) {
    Layout(kPlus, {2, 2}, {0, 0});
    manager->LBButtonClicked(static_cast<int>(dir));
    Frames(1);
    EXPECT_EQ(BallState(), state);
    ASSERT_TRUE(SettleBall(*manager));
    EXPECT_EQ(BallState(), "idle") << "back to rest after the stop";
  }
}

TEST_F(MiniLabyrinth, ArrowRequestsAreIgnoredWhenOutOfRangeOrWhileMoving) {
  Build();
  StartMaze();
  Layout(kSlides, {0, 0}, {0, 4});
  // -1 and 4 sit just outside the table of four directions.
  for (int bad : {-1, 4, 99}) manager->LBButtonClicked(bad);
  Frames(2);
  EXPECT_FALSE(manager->isMoving);

  // Pressing an arrow raises the event the manager listens to.
  manager->dirs->transform().GetChild(1)->gameObject().GetComponent<LB_ButtonController>()->OnButtonClick();
  // Child 1 stands for right, which is open at (0,0), so the click has to start a slide.
  Frames(1);
  EXPECT_TRUE(manager->isMoving);
  // The ball's cell already reads (2,0), whose lower side is open: a queued request would carry
  // the ball on to (2,1).
  manager->LBButtonClicked(static_cast<int>(LB_Direction::down));  // mid-slide
  ASSERT_TRUE(SettleBall(*manager));
  // Leaves time for a late move to show.
  Frames(30);
  EXPECT_EQ(Point(manager->bolaX, manager->bolaY), Point(2, 0)) << "the request made while sliding was dropped";
}

// TakesSwipes refuses both the press and its reading while the tutorial is active, so the ball
// stays although the right side is open.
TEST_F(MiniLabyrinth, SwipesUnderTheOpenTutorialDoNotMoveTheBall) {
  Build();
  StartMaze();
  Layout(kSlides, {0, 0}, {0, 4});
  manager->OpenTutorial();
  Swipe(LB_Direction::right);
  Frames(30);
  EXPECT_EQ(manager->bolaX, 0);
}

// ---- the goal and the next maze ----

TEST_F(MiniLabyrinth, TheGoalCelebratesAndTheNextMazeStartsFourSecondsLater) {
  std::vector<std::string> ads;
  minigame::Shell().hideBanner = [&] { ads.push_back("hide banner"); };
  minigame::Shell().showInterstitial = [&] { ads.push_back("interstitial"); };
  minigame::Shell().showBanner = [&] { ads.push_back("show banner"); };
  Build();
  StartMaze();
  // From (4,0) the column runs down as a corridor, and the goal at (4,2) interrupts it.
  Layout(kSlides, {4, 0}, {4, 2});
  engine::LogCapture log;
  manager->LBButtonClicked(static_cast<int>(LB_Direction::down));
  // The limit of 120 frames keeps a slide that misses the goal from looping for ever; the
  // assertion after it then reports the miss.
  int frames = 0;
  while (!manager->isWin && frames < 120) Frames(1), ++frames;
  ASSERT_TRUE(manager->isWin);
  const double wonAt = e.time().time;
  // Drops the banner calls of the build and of the win itself, leaving the list for what happens
  // when the next maze loads.
  ads.clear();

  EXPECT_TRUE(log.Contains("Victoria"));
  EXPECT_TRUE(Cell(4, 2)->GetComponent<LB_Cell>()->winParticle->activeSelf()) << "the goal's effect";
  EXPECT_TRUE(victory->activeSelf());
  EXPECT_TRUE(celebration->activeSelf());
  EXPECT_EQ(Playing(arrive), 1);
  EXPECT_TRUE(audio->changingMusic()) << "the music fades out";

  engine::GameObject* oldCell = Cell(0, 0);
  // The way up from (4,2) is open, so isWin is what refuses the arrow and the swipe.
  manager->LBButtonClicked(static_cast<int>(LB_Direction::top));
  Swipe(LB_Direction::top);
  EXPECT_EQ(Point(manager->bolaX, manager->bolaY), Point(4, 2)) << "no moves after the win";

  while (e.time().time - wonAt < 3.95) Frames(1);
  // The two waits, to 3.95 s and to 4.05 s, enclose the 4 s of kLoadDelay.
  EXPECT_EQ(Cell(0, 0), oldCell) << "still the old maze just before 4 s";
  while (e.time().time - wonAt < 4.05) Frames(1);
  // LoadAfterSeconds shows the interstitial before it calls LoadGame, and LoadGame shows the
  // banner.
  EXPECT_EQ(ads, (std::vector<std::string>{"interstitial", "show banner"}));
  EXPECT_FALSE(manager->isWin);
  EXPECT_NE(Cell(0, 0), oldCell) << "a new maze after 4 s";
  EXPECT_EQ(manager->bolaY, 0) << "the ball starts on the top row again";
  EXPECT_LT(Vec2::Distance(BallPosition(), Cell(manager->bolaX, 0)->transform().position().xy()), 0.01f);
  EXPECT_EQ(ArrowsShown(), OpenWays());
  EXPECT_TRUE(audio->musicSource()->isPlaying()) << "the music is back";
  EXPECT_TRUE(celebration->activeSelf()) << "the celebration stays a moment";
  // Goes past the one second for which the celebration outlasts the load.
  Seconds(1.05f);
  EXPECT_FALSE(celebration->activeSelf());
}

// Ends the current maze: the goal is put next to the ball on an open side and the ball sent there.
void WinNextTo(MiniLabyrinth& t) {
  LB_GameManager& m = *t.manager;
  // Same order as kLB_DirectionWalls, so the index d names one side in both tables and in the
  // arrow request.
  const Point steps[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};  // by LB_Direction
  int d = 0;
  while (d < 4 && HasFlag((*m.maze)(m.bolaX, m.bolaY), kLB_DirectionWalls[d])) ++d;
  ASSERT_LT(d, 4) << "a cell of a perfect maze has an open side";
  m.endX = m.bolaX + steps[d].X;
  m.endY = m.bolaY + steps[d].Y;
  // MoveDir tests endX and endY for the win, while Win plays the effect on endCell, so all three
  // have to move together.
  m.endCell = t.Cell(m.endX, m.endY)->GetComponent<LB_Cell>();
  m.LBButtonClicked(d);
  for (int f = 0; f < 120 && !m.isWin; ++f) t.Frames(1);
  ASSERT_TRUE(m.isWin);
  t.Seconds(LB_GameManager::kLoadDelay + 0.1f);  // the next maze is built
}

// Each load adds (level + 1) / 2, cut to a whole number, to the rows kept from before: 6 at level
// 0, 6 + 1 = 7 at level 1, then 7 + 1 = 8 at level 2.
TEST_F(MiniLabyrinth, EachWinStoresTheNextLevelAndTheRowsGrowFromIt) {
  Build({.rows = 6});
  StartMaze();
  EXPECT_EQ(manager->maze->height(), 6) << "level 0";
  WinNextTo(*this);
  EXPECT_EQ(engine::Prefs::GetInt("game398"), 1);
  EXPECT_EQ(manager->maze->height(), 7) << "level 1 adds a row";
  WinNextTo(*this);
  EXPECT_EQ(engine::Prefs::GetInt("game398"), 2);
  EXPECT_EQ(manager->maze->height(), 8) << "level 2 adds one more to the grown rows";
}

// Level 2 adds 3 / 2, cut to 1, to the 6 rows. The win stores 3, which adds 4 / 2 = 2 to the 7
// already reached, giving 9.
TEST_F(MiniLabyrinth, ALaterVisitStartsFromTheStoredLevel) {
  engine::Prefs::SetInt("game398", 2);
  Build({.rows = 6});
  StartMaze();
  EXPECT_EQ(manager->maze->height(), 7);
  WinNextTo(*this);
  EXPECT_EQ(engine::Prefs::GetInt("game398"), 3);
  EXPECT_EQ(manager->maze->height(), 9);
}

// ---- tutorial and home ----

TEST_F(MiniLabyrinth, ClosingTheTutorialTheFirstTimeStartsTheGame) {
  Build();
  // StartMaze is left out here: the first CloseTutorial has to load the game by itself.
  manager->OpenTutorial();
  EXPECT_TRUE(tutorial->activeSelf());
  manager->CloseTutorial();
  EXPECT_FALSE(tutorial->activeSelf());
  EXPECT_EQ(engine::Prefs::GetInt("TestLab"), 1);
  // SetUpBola waits one frame before it places the ball and sets isGameLoaded.
  Frames(2);
  ASSERT_TRUE(manager->isGameLoaded);
  engine::GameObject* cell = Cell(0, 0);

  // The tutorial is now marked as seen, so this second close must not rebuild the board.
  manager->OpenTutorial();
  manager->CloseTutorial();
  Frames(2);
  EXPECT_FALSE(tutorial->activeSelf());
  EXPECT_EQ(Cell(0, 0), cell) << "once seen, closing the tutorial keeps the maze";
}

TEST_F(MiniLabyrinth, HomeReturnCallsTheShellStopsTheMusicAndLoadsTheMenu) {
  // The hooks append to one list, because their order is checked along with the calls: home event,
  // banner removal, then interstitial.
  std::vector<std::string> calls;
  minigame::Shell().homeButtonEvent = [&] { calls.push_back("home event"); };
  minigame::Shell().removeBanner = [&] { calls.push_back("remove banner"); };
  minigame::Shell().showInterstitial = [&] { calls.push_back("interstitial"); };
  Build();
  StartMaze();
  manager->GoToMainMenu();
  EXPECT_EQ(calls, (std::vector<std::string>{"home event", "remove banner", "interstitial"}));
  EXPECT_EQ(Playing(click), 1);
  EXPECT_TRUE(audio->changingMusic());
  EXPECT_EQ(menuLoads, 0) << "the menu loads at the end of the frame";
  Frames(1);
  EXPECT_EQ(menuLoads, 1);
}

// Awake adds the BackKey component with GoToMainMenu as its callback, so the key takes the same
// way out as the home button.
TEST_F(MiniLabyrinth, TheBackKeyGoesHome) {
  Build();
  StartMaze();
  engine::testing::PressKey(e, engine::Key::Escape, kFrame);
  EXPECT_EQ(menuLoads, 1) << "with no back-key notification the manager reads Escape";
}

TEST_F(MiniLabyrinth, TheShellBackNotificationGoesHomeWhileTheSceneLives) {
  engine::Notification<> back;
  minigame::Shell().backButtonPressed = &back;
  Build();
  StartMaze();
  // One scene registers one handler; a second would go home twice for one press.
  EXPECT_EQ(back.size(), 1);
  engine::testing::PressKey(e, engine::Key::Escape, kFrame);
  EXPECT_EQ(menuLoads, 0) << "the shell's notification replaces the Escape key";
  back.Dispatch();
  Frames(1);
  EXPECT_EQ(menuLoads, 1);
  // A handler left behind would call into a manager that has been destroyed.
  EXPECT_EQ(back.size(), 0) << "the handler went with the scene";
}

}  // namespace
}  // namespace cloudhop::testing
