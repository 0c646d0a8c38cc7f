#pragma once
// The jigsaw's manager: flow, timing and layout. A visit plays one level
// (its size and time) over and over, each puzzle with a random picture:
//
//   InitGame → Prestart (the assembled picture shows for preStartDuration_)
//            → MovingPieces (the pieces slide to the band, startAnimationDuration_)
//            → Playing (the child drags; the guide picture grows opaque over the level time)
//            → EndAnimation (every piece placed) → the small celebration (1 s),
//              or, after every second puzzle, the big one (4 s) with an interstitial
//            → InitGame again.
//
// TutorialOpened holds the per-frame work while the help panel covers the
// game; closing it resumes where it was. The scene invokes LoadGame,
// OpenTutorial, CloseTutorial and PressHomeButton; the fade's animation
// event builds the next puzzle. Times are seconds of scaled game time.
#include <memory>
#include <string>
#include <vector>

#include "games/puzzles/pz_level_loader.h"
#include "games/puzzles/pz_piece_manager.h"
#include "games/puzzles/pz_rules.h"
#include "platform/anim/animation.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/engine.h"

namespace cloudhop {

struct PZ_GameManagerSettings {
  std::vector<PZ_Picture> puzzleSprites_;  // by name: each is loaded when a puzzle is cut from it
  engine::AudioClipPtr piecePickedClip, piecePlacedClip_, celebrationClip, musicLoop;
  engine::Handle<engine::GameObject> Game, Tutorial, LevelSelector;
  engine::Handle<engine::Animation> gameAnimation;  // on Game: "PZ_WinAnimation", "PZ_WinAnimationReset"
  engine::Handle<engine::GameObject> FadeInOut;     // showing it plays the fade (PZ_FadeFunctions)
  engine::Handle<engine::GameObject> celebration, correctEffect;
  engine::Handle<engine::GameObject> barrier_, topLimit_, botlimit_, bgPz;
  engine::Handle<engine::GameObject> GameTimer_;
  float preStartDuration_ = 1;
  float startAnimationDuration_ = 1;
  float finalMovementDuration_ = 0.5f;
  float snapToPositionOffset_ = 0.2f;
  PZ_LevelLoaderSettings levelFile;
};

class PZ_GameManager : public engine::Behaviour, public PZ_GameManagerSettings {
 public:
  explicit PZ_GameManager(PZ_GameManagerSettings settings = {});

  // The manager made last (empty once it is destroyed).
  static PZ_GameManager* Instance();

  // ---- invoked by the scene ----
  void LoadGame();
  void OpenTutorial();
  void CloseTutorial();
  void PressHomeButton();
  void PressLevelSelectorButton();
  void TimeOver();
  void ChangeLayerFromFade();

  // ---- operations ----
  void Initialize(bool fromFade);
  void InitGame();
  void ResizePuzzle();
  void FadeToChangeLayer(PZ_Action action);
  void BackButtonPress();
  void CheckFinal();
  void ChecKScoreAndEndAnimation();
  void EndAnimation();
  void LoadVictoryInSeconds();

  // ---- state ----
  engine::Handle<PZ_LevelLoader> levelLoader_;
  engine::Handle<PZ_PieceManager> pieceManager_;
  PZ_Level currentLevel_;
  int lvlNumber = 0;
  PZ_Layer activeLayer_ = PZ_Layer::LevelSelector;
  PZ_InGameStatus inGameStatus_ = PZ_InGameStatus::Prestart;
  PZ_Action action_ = PZ_Action::OpenLevel;
  bool isGameRunning = false;
  float startTime_ = 0, storedTime_ = 0;
  float levelTime_ = 0, elapsedGameTime_ = 0;
  bool runGameTimer_ = false, timeOver_ = false, inPosition_ = false;
  int placedPieces_ = 0;
  bool isDragging_ = false;
  int draggingIndex_ = -1;
  int puzzlesResolved = 0;
  PZ_Picture puzzleSprite_;  // its texture (the guide) while the puzzle lasts; its pixels only for the cut
  PZ_Layout layout_;         // of the puzzle now built
  static constexpr const char* PP_TUT = "PZTUT";

  int LevelCount() const;
  float BarrierY() const;

 protected:
  void Awake() override;
  void OnDestroy() override;
  void Update() override;

 private:
  void StartPlaying();
  // A random picture of puzzleSprites_, loaded; one that cannot be read is dropped from the list.
  PZ_Picture PickPicture();
  void SetShown(const engine::Handle<engine::GameObject>& object, bool shown);
  void PlayGameAnimation(const char* clip);
  engine::Routine PreStart();
  engine::Routine SmallCelebration(float seconds);
  engine::Routine BigCelebration(float seconds);

  PZ_InGameStatus pausedStatus_ = PZ_InGameStatus::Prestart;
  float pausedAt_ = 0;
  bool helpOpen_ = false;
  engine::RoutineHandle preStart_;
};

}  // namespace cloudhop
