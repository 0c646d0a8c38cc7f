#pragma once
// The memory game's manager. A level is numRondas rounds; each round deals a
// grid of face-down cards in pairs (two different pictures of one family),
// shows them all for the level's show time, then lets the child turn two at a
// time: a pair stays up, two different cards shake the camera and turn back.
// After the last round the next level is stored under "game397" and, after a
// victory sequence, dealt through the fade overlay.
//
// The scene invokes IntroFinished() when its opening ends, the help and
// first-time tutorial panel operations, GoToMainMenu() (home button) and each
// card's PressCard(). Times are seconds of scaled game time.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "games/pairs_of_cards/pc_card.h"
#include "games/pairs_of_cards/pc_greyscale.h"
#include "games/pairs_of_cards/pc_level_loader.h"
#include "games/pairs_of_cards/pc_types.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/engine.h"
#include "platform/ui/scroll_rect.h"

namespace cloudhop {

struct PC_GameManagerSettings {
  engine::AudioClipPtr cardSwipeClip_;  // card turn
  float cardSwipeClipVolume_ = 0.2f;
  engine::AudioClipPtr pairCorrectClip_;
  float timeToReverseCards_ = 0.5f;                   // a wrong pair waits this long before turning back
  int numRondas = 4;                                  // rounds per level
  engine::Prefab cardPrefab_;                         // one card: PC_Card, its button, animator and image
  engine::Handle<engine::GameObject> cardContainer_;  // holds the cards; has the GridLayoutGroup
  std::shared_ptr<PC_GreyscaleMaterial> greyscaleMat_ = std::make_shared<PC_GreyscaleMaterial>();
  engine::Handle<engine::GameObject> LevelSelector, Tutorial, Game;  // the three layers
  engine::Handle<engine::ScrollRect> levelScroll_;
  engine::Handle<engine::GameObject> FadeInOut;  // showing it plays the fade, with PC_FadeFunctions
  engine::Handle<engine::GameObject> victoryEffect, confetti, finRondaEffect;
  engine::Handle<engine::Animator> cameraShake;  // trigger "Shake"
  std::string PP_ColorMaster = "ColorTutu";      // the first-time tutorial was closed (int)
  PC_LevelLoaderSettings levelFile;              // what the level loader reads
  std::string cardsFolder = "PC_Cards/";         // one picture folder per family below it
};

class PC_GameManager : public engine::Behaviour, public PC_GameManagerSettings {
 public:
  explicit PC_GameManager(PC_GameManagerSettings settings = {});

  // The first live manager; a later one destroys itself.
  static PC_GameManager* Instance();

  // ---- invoked by the scene ----
  void IntroFinished();
  void PressTutorialButton();
  void ClickDailyHowTo() { PressTutorialButton(); }
  void PressCloseTutorialButton();
  void OpenTutorial();
  void CloseTutorial();
  void GoToMainMenu();

  // ---- operations ----
  void Initialize(bool fromFade);
  void FillSpriteLists();
  void InitGame();
  void PopulatePanel();
  void ClearCardsPanel();
  void TurnCard();
  void CheckTurnedCards();
  void LoadGame();
  void OpenLevel(const PC_Level& levelInfo);
  void FadeToChangeLayer(PC_Action action);
  void ChangeLayerFromFade();
  void EndAnimation();
  void LoadVictoryInSeconds(float seconds);
  void BackButtonPress();
  void ShowInterstitial();

  engine::Routine ShowAllCards();
  engine::Routine HideAllCards();
  engine::Routine ReverseTwocards(int card1Index, int card2index);
  engine::Routine SiguienteRonda();
  engine::Routine LoadAfterSeconds(float seconds);

  void PressHomeButton() {}
  void PressRestartButton() {}
  void PressNextLevelButton() {}
  void DeleteContentCards() {}
  void PopulateLevels() {}
  void PrintEndText() {}
  void PrintFinalScore() {}
  void ClickDailyPlay() {}

  // ---- state (read by the scene's content and by tests) ----
  engine::Handle<PC_LevelLoader> levelLoader_;
  std::vector<std::vector<std::shared_ptr<engine::Texture>>> familySprites_;  // one set per family
  PC_Level currentLevel_;
  int lvlNumber = 0;
  std::vector<engine::Handle<PC_Card>> cardsInGame_;
  int turnedCards_ = 0;
  bool canPressCard_ = false;
  PC_Layer activeLayer_ = PC_Layer::LevelSelector;
  PC_InGameStatus inGameStatus_ = PC_InGameStatus::Starting;
  PC_InGameStatus savedStatus_ = PC_InGameStatus::ShowTime;
  bool isGameRunning = false;
  PC_Action action_ = PC_Action::OpenLevel;
  int rondaAct = 1;
  int errors_ = 0;
  float startTime_ = 0, storedTime_ = 0;  // the level's play time, split around the help panel
  int elapsedTime_ = 0;                   // whole seconds the last won level took

  // The level at `index`, or the nearest one (the last past the end).
  const PC_Level& LevelAt(int index) const;
  int LevelCount() const;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void EnsureLevels();
  void PlayTurnSound();
  void SetLayerShown(const engine::Handle<engine::GameObject>& layer, bool shown);
  void EnableLevelScroll(bool enabled);
  void Restart(const engine::Handle<engine::GameObject>& effect);
  void HideCardsNow();
  void TurnBack(int card1Index, int card2Index);
  void ResumeDeferredSteps();
  void PausePlayTime();
  void ResumePlayTime();

  bool duplicate_ = false;
  engine::RoutineHandle showRoutine_, hideRoutine_;
  // Steps that fell while the help panel covered the game, done when it closes.
  bool pendingShow_ = false, pendingHide_ = false;
  std::optional<std::pair<int, int>> pendingReverse_;
};

}  // namespace cloudhop
