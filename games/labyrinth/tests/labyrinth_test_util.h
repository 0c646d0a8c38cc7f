#pragma once
// Test worlds for the labyrinth: a headless engine with input, tweens, the
// audio service on a virtual device and in-memory preferences; a small scene
// of plain objects around an LB_GameManager; and helpers that swipe like a
// finger and lay out mazes from text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "games/labyrinth/lb_button_controller.h"
#include "games/labyrinth/lb_game_manager.h"
#include "platform/anim/animator.h"
#include "platform/anim/trail_renderer.h"
#include "platform/input/input.h"
#include "platform/input/testing.h"
#include "platform/render/camera.h"
#include "platform/ui/ui.h"
#include "services/audio/testing.h"
#include "services/minigame/testing.h"

namespace cloudhop::testing {

using MazeGeneration::CellState;
using MazeGeneration::Extensions::HasFlag;

inline constexpr float kFrame = 1.0f / 60.0f;
// Without a renderer the screen is the 1080 x 1920 reference: 192 pixels per world unit.
inline constexpr float kPixelsPerUnit = 192;
inline constexpr engine::Vec2 kScreenCentre{540, 960};

// Screen direction of each LB_Direction (y up is the maze's top).
inline engine::Vec2 ScreenDirection(LB_Direction d) {
  switch (d) {
    case LB_Direction::top:
      return {0, 1};
    case LB_Direction::right:
      return {1, 0};
    case LB_Direction::down:
      return {0, -1};
    default:
      return {-1, 0};
  }
}

// Walls from text drawn like Maze::Display, plus the bottom edge:
//   "+--+--+"   top edges of row 0 ("--" is a wall)
//   "|     |"   row 0: '|' is a wall left of a cell (and right of the last)
//   "+--+--+"   ... and the bottom edge of the last row
inline void Carve(MazeGeneration::Maze& maze, const std::vector<std::string>& art) {
  const int w = maze.width(), h = maze.height();
  ASSERT_EQ(static_cast<int>(art.size()), 2 * h + 1) << "the drawing needs two lines per row and a bottom edge";
  for (int y = 0; y < h; ++y) {
    const std::string& top = art[2 * y];
    const std::string& body = art[2 * y + 1];
    const std::string& bottom = art[2 * y + 2];
    ASSERT_EQ(static_cast<int>(body.size()), 3 * w + 1) << "row " << y << " has the wrong width";
    for (int x = 0; x < w; ++x) {
      int walls = 0;
      if (top[3 * x + 1] == '-') walls |= ToInt(CellState::Top);
      if (bottom[3 * x + 1] == '-') walls |= ToInt(CellState::Bottom);
      if (body[3 * x] == '|') walls |= ToInt(CellState::Left);
      if (body[3 * x + 3] == '|') walls |= ToInt(CellState::Right);
      maze(x, y) = CellState(walls | ToInt(CellState::Visited));
    }
  }
}

// The kit's test world, with the labyrinth's fingers.
struct LabyrinthWorld : ::testing::Test, MinigameWorld {
  // A quick flick from the middle of the screen, `units` world units long.
  void Swipe(LB_Direction d, float units = 2.5f) {
    engine::testing::Swipe(e, kScreenCentre, kScreenCentre + ScreenDirection(d) * (units * kPixelsPerUnit), 0.1f, 0,
                           frame);
  }

  // A finger goes down, moves `units` world units and stays; returns after the frame the slide starts in.
  void Press(LB_Direction d, float units = 2.5f) {
    input.InjectTouch(0, kScreenCentre, engine::TouchPhase::Began);
    Frames(1);
    input.InjectTouch(0, kScreenCentre + ScreenDirection(d) * (units * kPixelsPerUnit), engine::TouchPhase::Moved);
    Frames(1);
  }
  void Lift() {
    input.InjectTouch(0, kScreenCentre, engine::TouchPhase::Ended);
    Frames(1);
  }

  // Steps until the ball rests and takes input again (false after `limit` seconds).
  bool SettleBall(LB_GameManager& m, float limit = 5) {
    for (float t = 0; t < limit; t += frame) {
      if (!m.isMoving && !m.waitNewInput) return true;
      Frames(1);
    }
    return false;
  }
};

// A plain scene around the manager: camera canvas, a grid with the given
// insets, cells and a ball without pictures, the arrow pad and the layers.
struct GridShape {
  float left = 70, right = 70, top = 500, bottom = 580, padding = 20;
  int rows = 5;
};

struct MiniLabyrinth : LabyrinthWorld {
  engine::AudioClipPtr music = Tone(30, "music"), swipe = Tone(0.3, "swipe"), arrive = Tone(0.5, "arrive"),
                       click = Tone(0.2, "click");
  LB_GameManager* manager = nullptr;
  engine::GameObject *canvas = nullptr, *grid = nullptr, *dirs = nullptr;
  engine::GameObject *celebration = nullptr, *victory = nullptr, *tutorial = nullptr;

  void Build(GridShape shape = {}) {
    engine::BuildScope build(e);
    auto* cameraObject = e.CreateObject("Main Camera");
    cameraObject->SetTag("MainCamera");
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    canvas = e.CreateObject("Canvas");
    engine::EnsureRectTransform(*canvas);
    engine::CanvasSettings cs;
    cs.renderMode = engine::RenderMode::ScreenSpaceCamera;
    canvas->AddComponent<engine::Canvas>(cs)->worldCamera = camera;

    grid = engine::CreateUiObject("Grid", canvas, e);
    engine::EnsureRectTransform(*grid).Stretch({shape.left, shape.bottom}, {shape.right, shape.top});
    auto* glg = grid->AddComponent<engine::GridLayoutGroup>();
    glg->padding = {shape.padding, shape.padding, shape.padding, shape.padding};

    dirs = engine::CreateUiObject("Dirs", canvas, e);
    dirs->SetTag("Hint");
    const LB_Direction order[4] = {LB_Direction::down, LB_Direction::right, LB_Direction::top, LB_Direction::left};
    for (LB_Direction d : order) {
      engine::GameObject* arrow = engine::CreateUiObject("Arrow", dirs, e);
      arrow->AddComponent<LB_ButtonController>(d);
      arrow->SetActive(false);
    }
    celebration = e.CreateObject("Celebration");
    victory = e.CreateObject("VictoryEffect");
    tutorial = e.CreateObject("Tutorial");
    for (auto* o : {celebration, victory, tutorial}) o->SetActive(false);

    LB_GameManagerSettings s;
    s.glg = glg;
    s.canvasRect = &engine::EnsureRectTransform(*canvas);
    s.cellPF = [this](engine::GameObject* parent) { return MakeCell(parent); };
    s.bola = [this](engine::GameObject* parent) { return MakeBall(parent); };
    s.startingRows = shape.rows;
    s.celebration = celebration;
    s.victoryEffect = victory;
    s.Tutorial = tutorial;
    s.musicLoop = music;
    s.swipeClip = swipe;
    s.arraiveClip = arrive;
    s.buttonClip = click;
    manager = e.CreateObject("Manager")->AddComponent<LB_GameManager>(s);
  }

  // LoadGame, then the frame in which the ball is placed.
  void StartMaze() {
    manager->LoadGame();
    Frames(2);
    ASSERT_TRUE(manager->isGameLoaded) << "the ball is placed one frame after the maze";
  }

  // Replaces the maze's walls and puts the ball and the goal where a case needs them.
  void Layout(const std::vector<std::string>& art, MazeGeneration::Point ball, MazeGeneration::Point goal) {
    Carve(*manager->maze, art);
    manager->endX = goal.X;
    manager->endY = goal.Y;
    manager->endCell = Cell(goal.X, goal.Y)->GetComponent<LB_Cell>();
    PlaceBall(ball);
  }

  void PlaceBall(MazeGeneration::Point p) {
    manager->bolaX = p.X;
    manager->bolaY = p.Y;
    manager->bolaInst->transform().SetPosition(Cell(p.X, p.Y)->transform().position());
    manager->ShowDirs();
  }

  engine::GameObject* Cell(int x, int y) const {
    auto* found = grid->transform().Find("(" + std::to_string(x) + "," + std::to_string(y) + ")");
    return found ? &found->gameObject() : nullptr;
  }

  // Which arrows of the pad show, by pad child: down, right, up, left.
  std::vector<bool> ArrowsShown() const {
    std::vector<bool> shown;
    for (int i = 0; i < 4; ++i)
      shown.push_back(dirs->activeSelf() && dirs->transform().GetChild(i)->gameObject().activeSelf());
    return shown;
  }

  // What the arrows must show for the ball's cell.
  std::vector<bool> OpenWays() const {
    const CellState c = (*manager->maze)(manager->bolaX, manager->bolaY);
    return {!HasFlag(c, CellState::Bottom), !HasFlag(c, CellState::Right), !HasFlag(c, CellState::Top),
            !HasFlag(c, CellState::Left)};
  }

  engine::Vec2 BallPosition() const { return manager->bolaInst->transform().position().xy(); }
  std::string BallState() const {
    return manager->bolaInst->GetComponentInChildren<engine::Animator>()->currentStateName();
  }

 private:
  static engine::GameObject* MakeCell(engine::GameObject* parent) {
    engine::Engine& eng = parent->engine();
    engine::GameObject* cell = engine::CreateUiObject("Cell", parent, eng);
    auto wall = [&](const char* name, engine::Vec2 min, engine::Vec2 max) {
      engine::GameObject* w = engine::CreateUiObject(name, cell, eng);
      engine::EnsureRectTransform(*w).SetAnchors(min, max);
      engine::EnsureRectTransform(*w).SetSizeDelta({0, 0});
      w->SetActive(false);
      return w;
    };
    LB_CellSettings s;
    s.Top = wall("Top", {0, 1}, {1, 1});
    s.Bottom = wall("Bottom", {0, 0}, {1, 0});
    s.Left = wall("Left", {0, 0}, {0, 1});
    s.Right = wall("Right", {1, 0}, {1, 1});
    s.fondo = wall("Fondo", {0, 0}, {1, 1});
    s.winParticle = wall("WinParticle", {0.5f, 0.5f}, {0.5f, 0.5f});
    cell->AddComponent<LB_Cell>(s);
    return cell;
  }

  static engine::GameObject* MakeBall(engine::GameObject* parent) {
    static auto controller = [] {
      auto c = std::make_shared<engine::AnimatorController>();
      for (const char* state : {"idle", "vertical", "right", "left"}) {
        c->AddState(state, nullptr);
        c->AddTrigger(state);
        c->AddTransition({.fromAnyState = true, .to = state, .conditions = {{state}}});
      }
      return c;
    }();
    engine::Engine& eng = parent->engine();
    engine::GameObject* ball = engine::CreateUiObject("Ball", parent, eng);
    ball->AddComponent<LB_BallController>();
    ball->AddComponent<engine::TrailRenderer>();
    engine::GameObject* face = engine::CreateUiObject("Face", ball, eng);
    face->AddComponent<engine::Animator>(engine::AnimatorSettings{.controller = controller});
    return ball;
  }
};

}  // namespace cloudhop::testing
