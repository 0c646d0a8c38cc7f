#pragma once
// The match-3 board in the scene: MatchContainer wraps the rules' MatchBoard
// (match3_board.h), takes the finger's drag on the board, steps the rules
// once a frame, draws every block from its data and turns what the rules
// report into sounds (SoundController), effects (EffectPool), the score and
// the combo banner. CheckedPatternManager draws the chequered strips behind
// the blocks.
//
// The course (match3_course.cpp): after the opening, the stored level is
// built with its objective panels; once every objective is met the block
// sounds fall silent, the blocker covers the board, and when the board has
// been settled for half a second the level-complete screen fades in and out
// and the next, taller level is built (the level reached is stored). The
// tutorial panel shows on the first visit; its first close builds the level
// anew. The score label counts to each new score in 25 steps.
#include <array>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "games/match3/match3_board.h"
#include "games/match3/match3_levels.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/engine.h"
#include "platform/core/routine.h"
#include "platform/render/texture.h"
#include "platform/ui/events.h"
#include "platform/ui/ui.h"
#include "services/minigame/minigame_link.h"

namespace cloudhop {

// Picks one clip of a kind at random; quiet while the level's end plays.
class SoundController : public engine::Behaviour {
 public:
  std::vector<engine::AudioClipPtr> beepClips, beepDownClips, crackClips, dribbleClips;
  static inline bool endgameStarted = false;

  void PlayBeep() { PlayOne(beepClips); }
  void PlayBeepDown() { PlayOne(beepDownClips); }
  void PlayCrack() { PlayOne(crackClips); }
  void PlayDribble() { PlayOne(dribbleClips); }

 private:
  void PlayOne(const std::vector<engine::AudioClipPtr>& clips);
};

// Plays a short show on its object each time it is shown: grows from
// `scaleFrom` to `scaleTo`, spins, fades out over the last part, and hides the
// object when done (a looping show, as the Ultimate glow's, is hidden by the pool).
class EffectShow : public engine::Behaviour {
 public:
  float seconds = 0.4f;
  engine::Vec2 scaleFrom{1, 1}, scaleTo{1, 1};
  float spin = 0;  // degrees per second
  bool loop = false;

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  void Apply();
  float shownFor_ = 0;
  float baseRotation_ = 0;
};

// Eight pools of effect copies, made before the first frame and reused: a
// copy is free while hidden. Positions are the board's local ones; every
// container shares the board's frame.
class EffectPool : public engine::Behaviour {
 public:
  enum Kind { Horizontal, Horizontal3, Vertical, Vertical3, Box, BoxAndBox, Ultimate, UltimateLine, kKinds };
  struct Kind_ {
    std::function<engine::GameObject*(engine::GameObject* parent)> make;  // a hidden copy
    engine::GameObject* container = nullptr;
    int size = 4;
    std::vector<engine::Handle<engine::GameObject>> copies;
  };
  std::array<Kind_, kKinds> kinds;

  void ItemInit(Kind kind);
  // Each shows the first hidden copy of its kind there and returns it (nullptr
  // when every copy is busy), so the board can fit it to its cells.
  engine::GameObject* UseItemHorizontal(engine::Vec2 at) { return Use(Horizontal, at); }
  engine::GameObject* UseItemHorizontal3(engine::Vec2 at) { return Use(Horizontal3, at); }
  engine::GameObject* UseItemVertical(engine::Vec2 at) { return Use(Vertical, at); }
  engine::GameObject* UseItemVertical3(engine::Vec2 at) { return Use(Vertical3, at); }
  engine::GameObject* UseItemBox(engine::Vec2 at) { return Use(Box, at); }
  engine::GameObject* UseItemBoxAndBox(engine::Vec2 at) { return Use(BoxAndBox, at); }
  // Shown for activeTime seconds, then hidden again.
  engine::GameObject* UseItemUltimate(engine::Vec2 at, float activeTime);
  engine::GameObject* UseItemUltimateLine(engine::Vec2 from, engine::Vec2 to, float thickness);
  // Copies of a kind shown now.
  int Shown(Kind kind) const;

 protected:
  void Start() override;
  void Update() override;

 private:
  engine::GameObject* Use(Kind kind, engine::Vec2 at);
  struct Timed {
    engine::Handle<engine::GameObject> copy;
    float hideIn;
  };
  std::vector<Timed> timed_;
};

// The chequered background: one tiled strip per column, alternating two pictures.
class CheckedPatternManager : public engine::Behaviour {
 public:
  std::function<engine::GameObject*(engine::GameObject* parent)> _checkedLinePrefab;
  std::shared_ptr<engine::Texture> _checkSprite_1, _checkSprite_2;
  static inline CheckedPatternManager* Instance = nullptr;

  CheckedPatternManager() { Instance = this; }
  ~CheckedPatternManager() override {
    if (Instance == this) Instance = nullptr;
  }
  // x strips (columns) over y rows: each picture holds two cells one above the other.
  void SetPatternSize(int x, int y);
  int strips() const { return static_cast<int>(_linesList.size()); }

 private:
  bool _useFirstSprite = true;
  std::vector<engine::Handle<engine::Image>> _linesList;
};

// The match-3 game's stored level ("game394").
struct M3_StaticInfo : minigame::LevelRecord<394> {};
inline constexpr int kMaxStoredLevel = 1'000'000;

class MatchContainer;

// One objective's panel: the picture of its kind and a circle that fills as
// the blocks of its colour are destroyed.
class ObjectivePanel : public engine::Behaviour {
 public:
  // 0 score, 1 combo, 2 to 5 the colours Red, Green, Blue, Yellow.
  std::array<std::shared_ptr<engine::Texture>, 6> objectiveTypeSp;
  engine::Handle<engine::Image> icono, circleFillImage;
  engine::Handle<engine::Text> target, total;  // may be absent
  std::array<engine::Color, 4> colourTints;    // the fill of a colour's circle, by BlockType
  engine::Handle<MatchContainer> container;
  match3::LevelObjective levelObjective;

  void Initualize(const match3::LevelObjective& levelObjectiveIN);

 protected:
  void Update() override;
};

struct MatchContainerSettings {
  match3::BoardSettings board;
  float boardHeight = 1000;  // board units; the width follows the parent's
  std::array<std::shared_ptr<engine::Texture>, 17> blockSprites;
  engine::Handle<engine::Text> scoreLabel, comboLabel;
  engine::Handle<EffectPool> effectPool;
  engine::Handle<SoundController> soundController;
  engine::Handle<engine::GameObject> blocksParent;    // where the block objects go (clipped to the board)
  engine::Handle<engine::RectTransform> patternRect;  // the strips' rectangle, sized to the grid
  engine::AudioClipPtr click;                         // the home button's (_buttonSound)
  engine::AudioClipPtr music;                         // musicaLoop

  // The course.
  match3::CourseSettings course;
  engine::Handle<engine::GameObject> zonaObjetivos;                           // holds the objective panels
  std::function<engine::GameObject*(engine::GameObject* parent)> objetivoPF;  // a panel with ObjectivePanel
  engine::Handle<engine::CanvasGroup> _celebrationCanvasGroup;                // the level-complete screen
  engine::Handle<engine::GameObject> Tutorial;
  engine::AudioClipPtr buttonSound;            // the tutorial's buttons
  engine::Handle<engine::GameObject> blocker;  // covers the board between levels
};

class MatchContainer : public engine::Behaviour,
                       public engine::IPointerDownHandler,
                       public engine::IPointerUpHandler,
                       public engine::IBeginDragHandler,
                       public engine::IDragHandler,
                       public engine::IEndDragHandler {
 public:
  explicit MatchContainer(MatchContainerSettings settings);
  ~MatchContainer() override;

  static constexpr const char* PP_LeftRight = "TUT MATCH";

  // Builds the current level, its objectives first; the first time, the blocks grow in 0.2 s later.
  void LoadGame(bool firstTimeLoading);
  // New colours for every block, counters and score at 0; the blocker goes, the block sounds return.
  void ResetGame();
  void GoToMainMenu();
  void OpenTutorial();
  void CloseTutorial();
  // The start button: the board starts afresh and the button fades away.
  void TEST_ContainerReset(engine::RectTransform* objRect);
  void LoadEnd() {}
  void SetTutorial(engine::GameObject* tutorial) { s_.Tutorial = tutorial; }

  const std::vector<match3::LevelObjective>& lvlObjectives() const { return lvlObjectives_; }
  int lvlnum() const { return board_ ? board_->lvlnum : 0; }
  bool loadingNextLevel() const { return _loadingNextLevel; }
  bool isScoreChange() const { return isScoreChange_; }
  // Level-complete sequences started so far.
  int levelsCompleted() const { return levelsCompleted_; }

  // A block under a finger lifts a little until the finger goes: every touch shows.
  void OnPointerDown(const engine::PointerEventData& e) override;
  void OnPointerUp(const engine::PointerEventData& e) override;
  void OnBeginDrag(const engine::PointerEventData& e) override;
  void OnDrag(const engine::PointerEventData& e) override;
  void OnEndDrag(const engine::PointerEventData& e) override;

  match3::MatchBoard& board() { return *board_; }
  const match3::MatchBoard& board() const { return *board_; }
  bool started() const { return board_ && board_->GameStarted(); }
  // The object that shows the block now at a cell (nullptr outside the board).
  engine::GameObject* BlockObject(int row, int column) const;
  // Swaps resolved so far: with a line, with a combination, undone.
  int lineSwaps() const { return lineSwaps_; }
  int combinationSwaps() const { return combinationSwaps_; }
  int undoneSwaps() const { return undoneSwaps_; }

 protected:
  void Start() override;
  void Update() override;

 private:
  struct View {
    match3::Block* block;
    engine::Handle<engine::GameObject> object;
    engine::Image* image;
    int sprite = -1;
  };
  engine::Routine StartGameRoutine();
  engine::Routine NextLevelRoutine();
  engine::Routine ScoreChange_C(int preValue, int currentValue);
  engine::Routine TEST_ContainerReset_C(engine::Handle<engine::RectTransform> objRect);
  void BuildObjectives();
  void UpdateCourse();
  void PlayButtonSound();
  void BuildViews();
  void DrawBlocks();
  void Play(const match3::BoardEvent& e);
  void ShowEffect(const match3::BoardEvent& e);
  void SetComboBanner(int combo);
  bool Pressed(const match3::Block* b) const;
  engine::Vec2 Cell(match3::Index i) const { return board_->layout().IndexToPosition(i); }

  MatchContainerSettings s_;
  std::unique_ptr<match3::MatchBoard> board_;
  std::vector<View> views_;
  std::unordered_map<const engine::GameObject*, match3::Block*> blockOf_;
  int dragPointer_ = -1;                                   // the finger whose drag the board follows
  std::unordered_map<int, const match3::Block*> pressed_;  // by finger
  std::vector<match3::LevelObjective> lvlObjectives_;
  int preScore_ = 0;
  bool isScoreChange_ = false;
  bool _loadingNextLevel = false;
  int levelsCompleted_ = 0;
  int lineSwaps_ = 0, combinationSwaps_ = 0, undoneSwaps_ = 0;
};

}  // namespace cloudhop
