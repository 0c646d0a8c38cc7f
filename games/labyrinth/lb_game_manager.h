#pragma once
// The labyrinth's manager: builds a maze into a grid of cells, places the ball
// on the top row and the goal on the bottom row, turns swipes and arrow
// presses into slides, celebrates the goal and builds the next maze 4 s later.
//
// Units: the grid and cells are canvas units (the cell template is laid out by
// the grid); the ball moves in world units, so the scene's canvas must be a
// camera canvas (UI world positions are world units). Swipe lengths are world
// units through the main camera.
#include <memory>
#include <string>

#include "games/labyrinth/lb_cell.h"
#include "games/labyrinth/lb_static_info.h"
#include "games/labyrinth/maze_generation.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/engine.h"
#include "platform/ui/layout.h"
#include "platform/ui/text.h"

namespace cloudhop {

struct LB_GameManagerSettings {
  engine::Handle<engine::GridLayoutGroup> glg;       // the grid: parent and layout of the cells
  engine::Handle<engine::RectTransform> canvasRect;  // the canvas the grid is laid on
  engine::Prefab cellPF;                             // one cell, with LB_Cell
  engine::Prefab bola;  // the ball: LB_BallController, an Animator in its children, a trail
  int startingRows = 6;
  float SwipeSpeed = 2;  // minimum swipe length, world units
  float bolaSpeed = 20;  // world units per second
  engine::Handle<engine::GameObject> celebration, victoryEffect, Tutorial;
  engine::Handle<engine::Text> debug;  // shows the ball's cell
  engine::AudioClipPtr musicLoop, swipeClip, arraiveClip, buttonClip;
};

class LB_GameManager : public engine::Behaviour, public LB_GameManagerSettings {
 public:
  static constexpr const char* PP_ColorMaster = "TestLab";  // tutorial seen
  static constexpr float kLoadDelay = 4;                    // seconds from the goal to the next maze

  explicit LB_GameManager(LB_GameManagerSettings settings);
  ~LB_GameManager() override;

  void LoadGame();
  void LBButtonClicked(int direction);
  engine::Routine MoveDir(MazeGeneration::CellState dir);
  engine::Routine SetUpBola(engine::Handle<engine::GameObject> cell, engine::Vec2 sizeDelta);
  void ShowDirs();
  void HideDirs();
  void Win();
  void LoadVictoryInSeconds(float seconds);
  engine::Routine LoadAfterSeconds(float seconds);
  void OpenTutorial();
  void CloseTutorial();
  void GoToMainMenu();

  // ---- state (read by the scene's content and by tests) ----
  std::unique_ptr<MazeGeneration::Maze> maze;
  int startingColums = 0;
  engine::Handle<engine::GameObject> bolaInst;
  int bolaX = 0, bolaY = 0;
  int startX = 0, startY = 0, endX = 0, endY = 0;
  engine::Handle<LB_Cell> endCell;
  engine::Vec3 Pos, CurrentPos;
  bool waitNewInput = false;
  bool isMoving = false;
  bool isWin = false;
  bool isGameLoaded = false;
  int lvlNumber = 0;
  float width = 0, height = 0;  // usable grid size, canvas units
  engine::Handle<engine::GameObject> dirs;

  // Columns for a usable area of `w` x `h` with `rows` rows: w / h x rows, truncated.
  static int ColumnCount(double w, double h, int rows);
  // Wall thickness in canvas units: 35 with no rows down to 10 at 25 rows and beyond.
  static float WallThickness(int rows);
  // Rows after the stored level's increase: one more per two levels (rounded up), at most 25.
  static int RowsForLevel(int rows, int level);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  bool TakesSwipes() const;
  void RecordPress();
  void ReadInput();
  engine::GameObject* GridChild(int index) const;
  void ClearBoard();

  int pressFinger_ = -1;  // the finger of the current press, -1 when none is held
};

}  // namespace cloudhop
