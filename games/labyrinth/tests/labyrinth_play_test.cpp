// The scene "Laberinto" as a child meets it: its start, its buttons, and a bot
// that solves mazes with real swipes only.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "games/labyrinth/labyrinth_scene.h"
#include "games/labyrinth/tests/labyrinth_test_util.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"

namespace cloudhop::testing {
namespace {

using engine::GameObject;
using engine::Vec2;
using MazeGeneration::Point;

// Each test loads the real scene, acts on it through injected touches, button taps or the back
// key, and then reads the manager's fields to see what happened. Open has to come first, since
// manager is null until then and the other helpers go through it. The bot joins the pieces:
// NextStep plans on the maze's walls, SwipeNotingTheWin performs that one step as a finger would,
// and the loop plans again from wherever the ball stops. ArrowsShown and OpenWays list the four
// ways in the same order, so a test can compare them whole.
struct LabyrinthScene : LabyrinthWorld {
  LB_GameManager* manager = nullptr;

  void Open(int storedLevel, bool tutorialSeen = true, uint64_t seed = 1) {
    // Preferences and the random seed are set before the scene loads, so its first frames already
    // see them.
    engine::Prefs::SetInt("game398", storedLevel);
    engine::Prefs::SetInt("TestLab", tutorialSeen ? 1 : 0);
    e.random().Seed(seed);
    minigame::RegisterRow(e, kLabyrinthRow);
    e.LoadFirstScene(std::string(kLabyrinthRow.scene));
    manager = e.FindObjectOfType<LB_GameManager>();
    // A failed ASSERT returns from Open only; the calling test carries on.
    ASSERT_NE(manager, nullptr);
    // The ball is placed one frame after the maze, so tests that read its cell need these frames.
    Frames(2);
  }

  GameObject* Find(const std::string& path) const { return e.Find(path); }
  bool Shown(const std::string& path) const {
    GameObject* o = e.Find(path);
    return o && o->activeInHierarchy();
  }

  // Where a UI object's centre is on the screen.
  Vec2 ScreenOf(GameObject* o) const {
    auto* canvas = engine::FindCanvas(*o);
    return canvas->WorldToScreen(o->transform().position());
  }
  void Tap(GameObject* o) { engine::testing::Tap(e, ScreenOf(o), 0, frame); }

  // Swipe() frame by frame, noting the game-clock time of the frame the goal is reached in
  // (a short slide ends before the finger lifts).
  void SwipeNotingTheWin(LB_Direction d, std::optional<double>& wonAt) {
    const Vec2 to = kScreenCentre + ScreenDirection(d) * (2.5f * kPixelsPerUnit);
    // At least one Moved event is sent, however long a frame is. At 1/30 s per frame this gives 3
    // moves, so the swipe takes 5 frames with the press and the lift.
    const int moves = std::max(1, static_cast<int>(0.1f / frame + 0.5f));
    auto step = [&] {
      Frames(1);
      // Only the first winning frame is kept: wonAt belongs to the caller, and once filled it is
      // left alone.
      if (manager->isWin && !wonAt) wonAt = e.time().time;
    };
    input.InjectTouch(0, kScreenCentre, engine::TouchPhase::Began);
    step();
    for (int i = 1; i <= moves; ++i) {
      input.InjectTouch(0, Vec2::Lerp(kScreenCentre, to, static_cast<float>(i) / moves), engine::TouchPhase::Moved);
      step();
    }
    input.InjectTouch(0, to, engine::TouchPhase::Ended);
    step();
  }

  GameObject* Pad() const { return manager->dirs.get(); }
  // In pad child order: down, right, up, left. A missing or hidden pad reads as four hidden
  // arrows.
  std::vector<bool> ArrowsShown() const {
    std::vector<bool> shown;
    for (int i = 0; i < 4; ++i)
      shown.push_back(Pad() && Pad()->activeSelf() && Pad()->transform().GetChild(i)->gameObject().activeSelf());
    return shown;
  }
  std::vector<bool> OpenWays() const {
    // The walls are read in pad child order, not in LB_Direction order, which starts at the top.
    const CellState c = (*manager->maze)(manager->bolaX, manager->bolaY);
    return {!HasFlag(c, CellState::Bottom), !HasFlag(c, CellState::Right), !HasFlag(c, CellState::Top),
            !HasFlag(c, CellState::Left)};
  }
  GameObject* FirstCell() const {
    for (const auto& c : manager->glg->gameObject().children())
      if (!c->destroyPending()) return c.get();
    return nullptr;
  }
};

// The first direction of the one path from the ball to the goal.
std::optional<LB_Direction> NextStep(const LB_GameManager& m) {
  const MazeGeneration::Maze& maze = *m.maze;
  const int w = maze.width(), h = maze.height();
  // Breadth-first search from the ball. Each entry holds the direction of the first step that led
  // to the cell, and also marks it as visited: -1 is unseen, 4 is the ball's own cell.
  std::vector<int> firstStep(static_cast<size_t>(w) * h, -1);
  std::deque<Point> todo{{m.bolaX, m.bolaY}};
  firstStep[static_cast<size_t>(m.bolaX) * h + m.bolaY] = 4;
  const Point steps[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};  // by LB_Direction
  while (!todo.empty()) {
    Point p = todo.front();
    todo.pop_front();
    const int came = firstStep[static_cast<size_t>(p.X) * h + p.Y];
    // No value comes back when the ball is already on the goal, and likewise when the search runs
    // out without reaching it.
    if (p.X == m.endX && p.Y == m.endY) return came == 4 ? std::nullopt : std::optional(LB_Direction(came));
    for (int d = 0; d < 4; ++d) {
      // This is also what keeps q inside the grid, as there is no bounds check: the maze's outer
      // walls must be closed.
      if (HasFlag(maze(p.X, p.Y), kLB_DirectionWalls[d])) continue;
      Point q{p.X + steps[d].X, p.Y + steps[d].Y};
      int& seen = firstStep[static_cast<size_t>(q.X) * h + q.Y];
      if (seen != -1) continue;
      // Neighbours of the ball record their own direction and later cells inherit it. Going right
      // from (0,0) stores 1 at (1,0); going down from there stores 1 at (1,1) too, so a goal at
      // (1,1) answers "right".
      seen = came == 4 ? d : came;
      todo.push_back(q);
    }
  }
  return std::nullopt;
}

// ---- start and buttons ----

TEST_F(LabyrinthScene, TheFirstVisitShowsTheTutorialAndItsButtonStartsTheGame) {
  Open(0, /*tutorialSeen=*/false);
  EXPECT_TRUE(Shown("Canvas/Tutorial"));
  EXPECT_FALSE(manager->isGameLoaded) << "no maze until the tutorial closes";
  Seconds(0.6f);  // the panel pops in
  Tap(Find("Canvas/Tutorial/Panel/OkButton"));
  Frames(2);
  EXPECT_FALSE(Shown("Canvas/Tutorial"));
  EXPECT_EQ(engine::Prefs::GetInt("TestLab"), 1);
  EXPECT_TRUE(manager->isGameLoaded);
  EXPECT_EQ(ArrowsShown(), OpenWays());

  Tap(Find("Canvas/Help"));
  EXPECT_TRUE(Shown("Canvas/Tutorial")) << "help opens it again";
}

TEST_F(LabyrinthScene, ALaterVisitStartsAMazeAtOnce) {
  Open(0);
  EXPECT_FALSE(Shown("Canvas/Tutorial"));
  ASSERT_TRUE(manager->isGameLoaded);
  EXPECT_EQ(manager->maze->height(), 6);
  EXPECT_EQ(manager->startingColums, 4) << "the scene's grid is a little higher than wide";
  EXPECT_EQ(ArrowsShown(), OpenWays());
}

TEST_F(LabyrinthScene, ArrowButtonsMoveTheBallTheirWay) {
  Open(0);
  // Packs the cell into one number, row times 100 plus column: (2,5) becomes 502, unpacked below
  // with / and %. It holds while there are fewer than 100 columns.
  const int before = manager->bolaY * 100 + manager->bolaX;
  const std::vector<bool> open = OpenWays();
  int child = 0;
  while (child < 4 && !open[child]) ++child;
  ASSERT_LT(child, 4);
  Tap(&Pad()->transform().GetChild(child)->gameObject());
  // Either flag counts, because SettleBall treats the ball as resting only when both are clear.
  EXPECT_TRUE(manager->isMoving || manager->waitNewInput) << "the tap started a slide";
  ASSERT_TRUE(SettleBall(*manager));
  EXPECT_NE(manager->bolaY * 100 + manager->bolaX, before);
  const int dx[4] = {0, 1, 0, -1}, dy[4] = {1, 0, -1, 0};  // by pad child: down, right, up, left
  const Point moved{manager->bolaX - before % 100, manager->bolaY - before / 100};
  // Only the signs are compared, since a slide may cross several cells: a move of (0,3) counts as
  // (0,1), which is down. The other axis must not change at all.
  EXPECT_TRUE((moved.X > 0) - (moved.X < 0) == dx[child] && (moved.Y > 0) - (moved.Y < 0) == dy[child])
      << "pad child " << child << " moved by " << moved.X << "," << moved.Y;
}

TEST_F(LabyrinthScene, AShortSwipeOrAFlickJudgedOnReleaseMovesTheBall) {
  // About 1.3 world units, roughly half the 480 pixels of the bot's swipe.
  constexpr float kChildSwipe = 250;  // reference pixels
  struct Case {
    const char* what;
    bool liftAtTheEnd;  // the finger's only move is its release point
  };
  Open(0);
  // Both cases share one scene, so the second starts where the first left the ball and has to look
  // for an open way again.
  for (const Case& c : {Case{"a held 250-px swipe", false}, Case{"a flick seen only on release", true}}) {
    int d = 0;
    while (d < 4 && HasFlag((*manager->maze)(manager->bolaX, manager->bolaY), kLB_DirectionWalls[d])) ++d;
    ASSERT_LT(d, 4);
    const Point before{manager->bolaX, manager->bolaY};
    const Vec2 to = kScreenCentre + ScreenDirection(LB_Direction(d)) * kChildSwipe;
    input.InjectTouch(0, kScreenCentre, engine::TouchPhase::Began);
    Frames(1);
    // The flick sends no Moved event: the finger goes straight from its press point to a release
    // at the far end.
    input.InjectTouch(0, to, c.liftAtTheEnd ? engine::TouchPhase::Ended : engine::TouchPhase::Moved);
    Frames(1);
    EXPECT_TRUE(manager->isMoving) << c.what;
    // The flick's touch has already ended, so only the held finger still has to be lifted.
    if (!c.liftAtTheEnd) Lift();
    ASSERT_TRUE(SettleBall(*manager)) << c.what;
    EXPECT_FALSE(before == Point(manager->bolaX, manager->bolaY)) << c.what;
  }
}

TEST_F(LabyrinthScene, TheHomeButtonReturnsToTheMenu) {
  Open(0);
  Tap(Find("Canvas/TopBar/Home"));
  EXPECT_EQ(menuLoads, 1);
}

// The first-time tutorial covers the maze, not the way out, and not the tune.
class FirstTutorial : public LabyrinthScene, public ::testing::WithParamInterface<bool> {};

TEST_P(FirstTutorial, TheTunePlaysAndHomeAndTheBackKeyLeaveOnce) {
  Open(0, /*tutorialSeen=*/false);
  Seconds(0.6f);  // the panel pops in
  ASSERT_TRUE(Shown("Canvas/Tutorial"));
  EXPECT_NE(Music(), nullptr) << "the labyrinth's tune starts with the scene";
  if (GetParam())
    PressBack();
  else
    Tap(Find("Canvas/TopBar/Home"));
  Frames(2);
  // An exact count, so a single press that loads the menu twice fails as well.
  EXPECT_EQ(menuLoads, 1);
}

INSTANTIATE_TEST_SUITE_P(Ways, FirstTutorial, ::testing::Bool(),
                         [](const auto& p) { return p.param ? "BackKey" : "HomeButton"; });

// ---- a bot plays through real swipes ----

struct PlayCase {
  // The level stored before the scene opens, and the grid size expected from it.
  int level, rows, columns;
};

class LabyrinthBot : public LabyrinthScene, public ::testing::WithParamInterface<PlayCase> {};

TEST_P(LabyrinthBot, SolvesTheMazeWithSwipesAndSeesTheNextOneFourSecondsLater) {
  const PlayCase c = GetParam();
  frame = 1.0f / 30;  // a slower device's frame rate keeps the long mazes short to run
  engine::LogCapture log;
  engine::Log::SetEcho(false);
  Open(c.level);
  ASSERT_TRUE(manager->isGameLoaded);
  EXPECT_EQ(manager->maze->height(), c.rows);
  EXPECT_EQ(manager->startingColums, c.columns);

  int swipes = 0;
  std::optional<double> wonAt;
  const int limit = c.rows * c.columns;  // a path never needs more stops than cells
  while (!manager->isWin && swipes < limit) {
    // Checked at each stop before swiping, while the ball is at rest.
    EXPECT_EQ(ArrowsShown(), OpenWays()) << "arrows at the stop (" << manager->bolaX << "," << manager->bolaY << ")";
    std::optional<LB_Direction> step = NextStep(*manager);
    ASSERT_TRUE(step) << "no way to the goal";
    const Point from{manager->bolaX, manager->bolaY};
    SwipeNotingTheWin(*step, wonAt);
    ++swipes;
    // Waits for the slide to finish, for at most 300 frames, which is 10 s at this frame rate. It
    // stops on the winning frame, so the time noted below is that frame's.
    for (int f = 0; f < 300 && !manager->isWin && (manager->isMoving || manager->waitNewInput); ++f) Frames(1);
    if (manager->isWin && !wonAt) wonAt = e.time().time;
    // Each swipe must change the cell; a stuck ball fails here at once instead of using up the
    // swipe limit.
    ASSERT_FALSE(from == Point(manager->bolaX, manager->bolaY)) << "a swipe along the path moved nothing";
  }
  engine::Log::SetEcho(true);
  ASSERT_TRUE(manager->isWin) << "not solved in " << swipes << " swipes";
  EXPECT_EQ(Point(manager->bolaX, manager->bolaY), Point(manager->endX, manager->endY));
  EXPECT_TRUE(log.Contains("Victoria"));
  EXPECT_TRUE(Shown("Canvas/Celebration"));
  EXPECT_TRUE(Shown("Canvas/VictoryEffect"));
  EXPECT_TRUE(manager->endCell->winParticle->activeSelf());

  // The next maze is recognised by its new cells: the loop ends when the first live cell is a
  // different object. The 6 s cap ends the wait if none comes, and the check for 4 s then fails.
  GameObject* oldFirst = FirstCell();
  while (FirstCell() == oldFirst && e.time().time - *wonAt < 6) Frames(1);
  const double nextAfter = e.time().time - *wonAt;
  // The clock is read only after whole frames, so the tolerance is one and a half frames, 0.05 s
  // here.
  EXPECT_NEAR(nextAfter, 4.0, 1.5 * frame) << "the next maze starts 4 s after the goal";
  EXPECT_FALSE(manager->isWin);
  Frames(2);
  EXPECT_EQ(manager->bolaY, 0) << "the ball is back on the top row";
  EXPECT_EQ(ArrowsShown(), OpenWays());
  EXPECT_TRUE(Shown("Canvas/Celebration"));
  // The celebration runs on into the new maze, but must be gone within about 1.2 s of its start,
  // counting the two frames above.
  Seconds(1.1f);
  EXPECT_FALSE(Shown("Canvas/Celebration"));
}

// Columns are the rows times the board's width over its height, rounded down. With 920 by 1160 the
// ratio is about 0.79, so 6 rows give 4 columns, 11 give 8 and 25 give 19.
INSTANTIATE_TEST_SUITE_P(StoredLevels, LabyrinthBot,
                         ::testing::Values(PlayCase{0, 6, 4}, PlayCase{10, 11, 8}, PlayCase{50, 25, 19}),
                         [](const auto& param) { return "Level" + std::to_string(param.param.level); });

}  // namespace
}  // namespace cloudhop::testing
