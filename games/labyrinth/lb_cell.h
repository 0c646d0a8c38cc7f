#pragma once
// One drawn cell of the maze: four wall objects (hidden until the cell's state
// shows them; the ones it lacks are then destroyed), the goal marker and the
// goal's effect. Walls hang from the
// cell's edges; a wall's size delta of (t, t) makes it t canvas units thick
// and t longer than its edge, so neighbouring walls meet at the corners.
#include "games/labyrinth/maze_generation.h"
#include "platform/core/engine.h"

namespace cloudhop {

struct LB_CellSettings {
  engine::Handle<engine::GameObject> Top, Bottom, Left, Right;  // wall objects, hidden in the template
  engine::Handle<engine::GameObject> winParticle;               // goal effect, hidden until reached
  engine::Handle<engine::GameObject> fondo;                     // goal marker, hidden in the template
};

class LB_Cell : public engine::Behaviour, public LB_CellSettings {
 public:
  explicit LB_Cell(LB_CellSettings settings = {}) : LB_CellSettings(std::move(settings)) {}

  MazeGeneration::CellState cellState = MazeGeneration::CellState::Initial;
  bool isStart = false;
  bool isEnd = false;

  // Stores the state and shows each wall it has, `size` canvas units thick;
  // the walls it lacks go at the end of the frame.
  void SetUpCellState(MazeGeneration::CellState cellStateIn, float size);
  void SetupStart();
  void SetUpEmd();
  void TriggerEnd();
};

}  // namespace cloudhop
