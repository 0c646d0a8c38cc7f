/*
 * Runs the labyrinth from one maze to the next. LoadGame clears the grid, builds a maze and its
 * cells, then starts SetUpBola, which places the ball a frame later and opens the input. Swipes
 * and arrow presses both end in MoveDir, which finds the stopping cell on the maze data first and
 * then slides the ball toward that cell's object. A slide onto the goal calls Win, which stores
 * the next level and schedules LoadGame again. The flags isGameLoaded, isMoving, isWin and
 * waitNewInput, together with the ball's handle, decide when input counts.
 */
#include "games/labyrinth/lb_game_manager.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "games/labyrinth/lb_button_controller.h"
#include "platform/anim/animator.h"
#include "platform/anim/trail_renderer.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/render/camera.h"
#include "platform/ui/ui_system.h"
#include "services/audio/audio_manager.h"
#include "services/minigame/minigame_link.h"

namespace cloudhop {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using MazeGeneration::CellState;
using MazeGeneration::Point;
using MazeGeneration::Extensions::HasFlag;

namespace {

constexpr int kMaxRows = 25;
constexpr float kArrivedDistance = 0.01f;
// isMoving stays set for this long after a stop, so a held finger pauses before the next slide.
constexpr float kSettleSeconds = 0.2f;

void StopMusicWithFade() {
  if (AudioManager* audio = AudioManager::Instance()) audio->StopMusic(true);
}

Point StepOf(CellState dir) {
  switch (dir) {
    case CellState::Top:
      return {0, -1};
    case CellState::Bottom:
      return {0, 1};
    case CellState::Left:
      return {-1, 0};
    default:
      return {1, 0};
  }
}

const char* TriggerOf(CellState dir) {
  if (dir == CellState::Left) return "left";
  if (dir == CellState::Right) return "right";
  return "vertical";
}

std::string CellName(int x, int y) {
  std::string name = "(";
  name += std::to_string(x);
  name += ',';
  name += std::to_string(y);
  name += ')';
  return name;
}

void SetTrigger(GameObject* ball, const char* trigger) {
  if (!ball) return;
  if (auto* animator = ball->GetComponentInChildren<engine::Animator>(true)) animator->SetTrigger(trigger);
}

}  // namespace

LB_GameManager::LB_GameManager(LB_GameManagerSettings settings) : LB_GameManagerSettings(std::move(settings)) {}

// The notification is static and its listener captures this, so the entry must be gone before the
// manager is.
LB_GameManager::~LB_GameManager() { LB_ButtonController::OnLBButtonClicked.RemoveOwner(this); }

// ---- pure rules ----

int LB_GameManager::ColumnCount(double w, double h, int rows) {
  // Returning here keeps a zero height out of the division. Otherwise 920 x 1160 with 25 rows
  // gives 19.8, cut to 19 columns.
  if (w <= 0 || h <= 0 || rows <= 0) return 1;
  // A grid needs a column to hold the start and the goal.
  return std::max(1, static_cast<int>(std::trunc(w / h * rows)));
}

float LB_GameManager::WallThickness(int rows) {
  // Rows are clamped to 0..25 before scaling: 6 rows give 35 - 25 x 0.24 = 29.
  return 35.0f - 25.0f * std::min(static_cast<float>(std::max(rows, 0)) / kMaxRows, 1.0f);
}

int LB_GameManager::RowsForLevel(int rows, int level) {
  // Without a positive level the rows pass through unchanged, even above the ceiling. At level 3,
  // 6 rows become 6 + (3 + 1) / 2 = 8; the sum is 64-bit so that a huge level cannot overflow.
  if (level <= 0) return rows;
  // One row more for every two levels (rounded up), never past the ceiling.
  const int64_t grown = int64_t(rows) + (int64_t(level) + 1) / 2;
  return static_cast<int>(std::min<int64_t>(grown, kMaxRows));
}

// ---- lifecycle ----

void LB_GameManager::Awake() {
  assert(glg && canvasRect && cellPF && bola && "the labyrinth needs its grid, canvas and templates");
  gameObject().AddComponent<minigame::BackKey>([this] { GoToMainMenu(); });
}

void LB_GameManager::Start() {
  LB_ButtonController::OnLBButtonClicked.Add([this](int direction) { LBButtonClicked(direction); }, this);
}

void LB_GameManager::OnDestroy() { LB_ButtonController::OnLBButtonClicked.RemoveOwner(this); }

void LB_GameManager::Update() {
  if (!isGameLoaded || isWin) return;
  if (debug) debug->text = CellName(bolaX, bolaY);
  // A press that begins while the ball slides or settles is the start of the next swipe.
  RecordPress();
  if (isMoving) return;
  ReadInput();
}

// RecordPress and ReadInput use the main camera right after this returns true, so the camera test
// must stay.
bool LB_GameManager::TakesSwipes() const {
  // Swipes under the open tutorial, or before the new ball is placed, are not the maze's.
  return bolaInst && !(Tutorial && Tutorial->activeInHierarchy()) && engine::Camera::main();
}

void LB_GameManager::RecordPress() {
  if (!engine::Input::GetMouseButtonDown(0) || !TakesSwipes()) return;
  waitNewInput = false;
  Pos = engine::Camera::main()->ScreenToWorldPoint(engine::Input::mousePosition());
}

void LB_GameManager::ReadInput() {
  if (waitNewInput || !TakesSwipes()) return;
  // A quick flick may cross the threshold only on the frame the finger lifts.
  if (!engine::Input::GetMouseButton(0) && !engine::Input::GetMouseButtonUp(0)) return;
  CurrentPos = engine::Camera::main()->ScreenToWorldPoint(engine::Input::mousePosition());
  const Vec2 delta = CurrentPos.xy() - Pos.xy();
  // Pos is kept after a slide, so a finger still held past the threshold starts another one once
  // the settle ends.
  if (delta.Length() < SwipeSpeed) return;
  CellState direction;
  // The strict comparison sends ties to the vertical: (2, -2) reads as Bottom. World y grows
  // upward, unlike the maze's.
  if (std::abs(delta.x) > std::abs(delta.y))
    direction = delta.x < 0 ? CellState::Left : CellState::Right;
  else
    direction = delta.y < 0 ? CellState::Bottom : CellState::Top;
  StartRoutine(MoveDir(direction));
}

// ---- a new maze ----

void LB_GameManager::ClearBoard() {
  // Hidden at once so that this frame's layout and lookups see only the new cells.
  if (GameObject* ball = bolaInst.get()) {
    ball->SetActive(false);
    engine::Destroy(ball);
  }
  // With the handle empty, swipes and arrows are refused until SetUpBola stores the new ball.
  bolaInst.reset();
  for (const auto& child : glg->gameObject().children()) {
    child->SetActive(false);
    engine::Destroy(child.get());
  }
  endCell.reset();
}

// Skips children waiting for destruction, because right after a rebuild the old cells may still be
// in the list. An index past the last live cell gives null.
GameObject* LB_GameManager::GridChild(int index) const {
  int i = 0;
  for (const auto& child : glg->gameObject().children()) {
    if (child->destroyPending()) continue;
    if (i++ == index) return child.get();
  }
  return nullptr;
}

void LB_GameManager::LoadGame() {
  engine::Engine& engine = gameObject().engine();
  if (AudioManager* audio = AudioManager::Instance(); audio && musicLoop) audio->PlayMusic(musicLoop, 1);
  ClearBoard();

  isWin = false;
  lvlNumber = LB_StaticInfo::LoadLvlNum();
  // The result is stored back, so the increase accumulates: 6 rows at level 4 become 8, and
  // loading again at level 4 makes 10.
  if (lvlNumber > 0) startingRows = RowsForLevel(startingRows, lvlNumber);
  const int rows = std::max(startingRows, 1);

  // The canvas and grid must have their sizes for this screen before they are measured.
  engine::UiSystem::Ensure(engine).LayoutNow();
  engine::RectTransform& grid = glg->rectTransform();
  width = grid.rect().width - glg->padding.left - glg->padding.right;
  height = grid.rect().height - glg->padding.top - glg->padding.bottom;

  startingColums = ColumnCount(width, height, rows);
  const int columns = startingColums;
  glg->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
  glg->constraintCount = columns;

  maze = std::make_unique<MazeGeneration::Maze>(columns, rows, engine.random());

  const Vec2 cellSize{(width - glg->spacing.x * (columns - 1)) / columns,
                      (height - glg->spacing.y * (rows - 1)) / rows};
  glg->cellSize = cellSize;

  // The maze has already drawn from this random source, so moving these draws ahead of it gives
  // other mazes for the same seed.
  startX = engine.random().Range(0, columns);
  startY = 0;
  endX = engine.random().Range(0, columns);
  endY = rows - 1;

  minigame::ShowBanner();

  const float thickness = WallThickness(rows);
  // Row by row, as the fixed column count lays them out; GridChild's index x + y * columns relies
  // on this order.
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < columns; ++x) {
      GameObject* cellObject = engine.Instantiate(cellPF, &glg->gameObject());
      cellObject->SetName(CellName(x, y));
      auto* cell = cellObject->GetComponent<LB_Cell>();
      assert(cell && "the cell template needs an LB_Cell");
      cell->SetUpCellState((*maze)(x, y), thickness);
      if (x == endX && y == endY) {
        cell->SetUpEmd();
        endCell = cell;
      }
      if (x == startX && y == startY) {
        cell->SetupStart();
        StartRoutine(SetUpBola(cellObject, cellSize - Vec2{2, 2}));
        bolaX = startX;
        bolaY = startY;
      }
    }
  }
}

engine::Routine LB_GameManager::SetUpBola(engine::Handle<GameObject> cell, Vec2 sizeDelta) {
  co_await engine::NextFrame();
  if (!cell) co_return;   // the board was rebuilt meanwhile
  glg->LayoutIfNeeded();  // the cells have their places even when no layout pass ran yet
  engine::Engine& engine = gameObject().engine();
  // Made beside the grid rather than in it, so that the grid does not lay the ball out and
  // GridChild does not count it.
  GameObject* ball = engine.Instantiate(bola, glg->gameObject().parent());
  engine::RectTransform& rect = engine::EnsureRectTransform(*ball);
  rect.SetSizeDelta(sizeDelta);
  rect.SetPosition(cell->transform().position());
  bolaInst = ball;

  if (!dirs) dirs = engine.FindWithTag("Hint");

  if (auto* trail = ball->GetComponentInChildren<engine::TrailRenderer>(true)) {
    // The trail narrows with the level: 0.5 at level 0, 0.35 at 30, 0.2 from 60 on.
    trail->settings.startWidth = 0.5f - 0.3f * std::min(static_cast<float>(lvlNumber) / 60.0f, 1.0f);
    trail->Clear();  // no streak from where the ball was made
  }
  ShowDirs();
  // Set last, once the ball and the arrows are in place.
  isGameLoaded = true;
}

// ---- moving ----

void LB_GameManager::LBButtonClicked(int direction) {
  if (direction < 0 || direction > 3) return;
  // A press during a slide is dropped, not queued.
  if (!isGameLoaded || isMoving || isWin || !bolaInst) return;
  StartRoutine(MoveDir(kLB_DirectionWalls[direction]));
}

engine::Routine LB_GameManager::MoveDir(CellState dir) {
  if (!maze || !bolaInst) co_return;
  isMoving = true;
  waitNewInput = true;
  bool victory = false;

  // A wall blocks the way: isMoving drops after a frame, but waitNewInput stays set so that a held
  // finger does not retry each frame.
  if (HasFlag((*maze)(bolaX, bolaY), dir)) {
    co_await engine::NextFrame();
    isMoving = false;
    waitNewInput = true;
    co_return;
  }

  const Point d = StepOf(dir);
  const bool vertical = d.X == 0;
  // A corridor cell has exactly the two walls beside the path: 1 + 4 = 5 when moving sideways, 8 +
  // 2 = 10 when moving up or down.
  const int corridor = vertical ? ToInt(CellState::Left | CellState::Right) : ToInt(CellState::Top | CellState::Bottom);
  int x = bolaX, y = bolaY;
  // The first step is open, as checked above, and a corridor cell is open ahead, so with a closed
  // border the walk stays inside the grid.
  for (;;) {
    x += d.X;
    y += d.Y;
    // Tested before the corridor rule, so that the ball also stops on a goal in the middle of a
    // corridor.
    if (x == endX && y == endY) {
      victory = true;
      break;
    }
    // The mask drops the Visited bit: a carved corridor cell of 133 becomes 5.
    if ((ToInt((*maze)(x, y)) & ToInt(CellState::Initial)) != corridor) break;
  }

  SetTrigger(bolaInst.get(), TriggerOf(dir));
  HideDirs();
  PlaySceneSound(swipeClip);
  engine::Handle<GameObject> target = GridChild(x + y * startingColums);
  bolaX = x;
  bolaY = y;

  for (;;) {
    GameObject* ball = bolaInst.get();
    if (!ball || !target) {  // the board went away under the ball
      isMoving = false;
      co_return;
    }
    engine::Transform& t = ball->transform();
    const Vec3 from = t.position();
    const Vec2 goal = target->transform().position().xy();
    const Vec2 step = goal - from.xy();
    const float maxStep = bolaSpeed * engine::Time::deltaTime();
    // The last step lands on the goal itself, which prevents overshooting and keeps a zero-length
    // step away from Normalized.
    const Vec2 next = step.Length() <= maxStep ? goal : from.xy() + step.Normalized() * maxStep;
    t.SetPosition({next.x, next.y, from.z});
    if (Vec2::Distance(next, goal) < kArrivedDistance) break;
    co_await engine::NextFrame();
  }

  // No settle after a win: isWin already holds back input until LoadGame clears it.
  if (victory) {
    Win();
    waitNewInput = false;
    isMoving = false;
    co_return;
  }
  ShowDirs();
  SetTrigger(bolaInst.get(), "idle");
  co_await engine::WaitSeconds(kSettleSeconds);
  waitNewInput = false;
  isMoving = false;
}

// ---- arrows ----

void LB_GameManager::ShowDirs() {
  if (!dirs || !maze) return;
  dirs->SetActive(true);
  engine::Transform& t = dirs->transform();
  for (int i = 0; i < std::min(t.childCount(), 4); ++i) t.GetChild(i)->gameObject().SetActive(false);
  const CellState here = (*maze)(bolaX, bolaY);
  // The order of the arrow objects under dirs, which differs from LB_Direction: child 0 is down,
  // child 2 is up.
  const CellState byChild[4] = {CellState::Bottom, CellState::Right, CellState::Top, CellState::Left};
  for (int i = 0; i < std::min(t.childCount(), 4); ++i)
    if (!HasFlag(here, byChild[i])) t.GetChild(i)->gameObject().SetActive(true);
}

void LB_GameManager::HideDirs() {
  if (dirs) dirs->SetActive(false);
}

// ---- winning ----

void LB_GameManager::Win() {
  isWin = true;
  // The next maze is one level further; its rows grow from the stored level.
  LB_StaticInfo::SaveLevel(lvlNumber < std::numeric_limits<int>::max() ? lvlNumber + 1 : lvlNumber);
  engine::Prefs::Save();
  if (endCell) endCell->TriggerEnd();
  if (victoryEffect) victoryEffect->SetActive(true);
  PlaySceneSound(arraiveClip);
  LoadVictoryInSeconds(kLoadDelay);
}

void LB_GameManager::LoadVictoryInSeconds(float seconds) {
  engine::Log::Info("Victoria");
  StopMusicWithFade();
  minigame::HideBanner();
  if (celebration) celebration->SetActive(true);
  StartRoutine(LoadAfterSeconds(seconds));
}

engine::Routine LB_GameManager::LoadAfterSeconds(float seconds) {
  co_await engine::WaitSeconds(seconds);
  minigame::ShowInterstitial();
  LoadGame();
  // The celebration stays up for the first second of the new maze.
  co_await engine::WaitSeconds(1);
  if (celebration) celebration->SetActive(false);
}

// ---- tutorial and home ----

void LB_GameManager::OpenTutorial() {
  if (Tutorial) Tutorial->SetActive(true);
}

void LB_GameManager::CloseTutorial() {
  // The first close starts the game; later ones just hide the panel and keep the maze in play.
  if (minigame::IsFirstTime(PP_ColorMaster)) {
    minigame::MarkSeen(PP_ColorMaster);
    LoadGame();
  }
  if (Tutorial) Tutorial->SetActive(false);
}

void LB_GameManager::GoToMainMenu() { minigame::GoHome(gameObject().engine(), buttonClip); }

}  // namespace cloudhop
