// The labyrinth on every screen shape it fills: the garden, the board
// between the top bar and the arrow pad, and a column count read from the
// board the screen gives.
#include <gtest/gtest.h>

#include <string>

#include "games/labyrinth/labyrinth_scene.h"
#include "games/labyrinth/lb_game_manager.h"
#include "platform/prefs/prefs.h"
#include "services/behaviours/tests/screen_shapes.h"
#include "services/minigame/minigame_link.h"
#include "services/minigame/testing.h"

namespace cloudhop {
namespace {

using testing::kScreenShapes;

struct ShapedLabyrinth : testing::MinigameWorld {
  LB_GameManager* manager = nullptr;

  explicit ShapedLabyrinth(const testing::ScreenShape& shape) {
    testing::AddScreen(e, shape);
    engine::Prefs::SetInt("game398", 0);
    engine::Prefs::SetInt("TestLab", 1);  // the tutorial already seen
    e.random().Seed(3);
    minigame::RegisterRow(e, kLabyrinthRow);
    e.LoadFirstScene(std::string(kLabyrinthRow.scene));
    manager = e.FindObjectOfType<LB_GameManager>();
    Frames(3);
  }
  engine::Rect Of(const char* path) {
    engine::GameObject* o = e.Find(path);
    EXPECT_NE(o, nullptr) << path;
    return o ? kit::ScreenRect(o) : engine::Rect{};
  }
};

TEST(LabyrinthLayout, TheBoardFillsTheRoomEachShapeGivesWithColumnsFromItsRealSize) {
  // Six rows; the columns follow the board's own width over its height
  // (920 x 1160 canvas units inside the hedges at 9:16).
  const int wantColumns[] = {3, 4, 6};
  for (size_t i = 0; i < std::size(kScreenShapes); ++i) {
    const testing::ScreenShape& shape = kScreenShapes[i];
    SCOPED_TRACE(shape.name);
    ShapedLabyrinth w(shape);
    ASSERT_NE(w.manager, nullptr);
    const engine::Rect screen{0, 0, shape.window.x, shape.window.y};
    EXPECT_TRUE(testing::CoversKeepingItsShape(w.e.Find("Canvas/Background"), screen));

    const engine::Rect board = w.Of("Canvas/Board");
    const engine::Rect grid = w.Of("Canvas/Grid");
    const engine::Rect home = w.Of("Canvas/TopBar/Home");
    const engine::Rect pad = w.Of("Canvas/Dirs");
    EXPECT_TRUE(testing::Inside(board, screen));
    EXPECT_LT(board.y + board.height, home.y) << "the board starts below the top bar";
    EXPECT_GT(board.y, pad.y + pad.height - 1) << "the arrow pad has its own room below";
    EXPECT_GT(board.width, 0.85f * screen.width) << "the board spans the screen";

    const float inner = 20 * testing::CanvasScale(shape);  // the grid's padding
    const double across = grid.width - 2 * inner, down = grid.height - 2 * inner;
    EXPECT_EQ(w.manager->startingColums, static_cast<int>(across / down * w.manager->startingRows));
    EXPECT_EQ(w.manager->startingColums, wantColumns[i]);
  }
}

}  // namespace
}  // namespace cloudhop
