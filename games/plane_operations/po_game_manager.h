#pragma once
// The plane manager: each turn it draws an answer list and a target, says
// and shows the target on the announcing panel, then sends balloons down the
// sky (a right one at least every few seconds) while the clouds scroll at
// its pace; a right balloon fills the progress bar by a step, a wrong one
// empties it by a step, and three right ones win the turn: confetti, the
// celebration, and the next turn is announced.
//
// Units: balloons fall and clouds scroll in world units per second; a
// balloon is placed in canvas units across the width of `CanvasSize`.
#include <string>
#include <vector>

#include "games/plane_operations/po_rules.h"
#include "games/plane_operations/po_static_info.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"
#include "services/behaviours/singleton.h"

namespace cloudhop {

struct PO_GameManagerSettings {
  std::vector<PosiblesRespuestas> posiblesRespuestasVocales, posiblesRespuestasNumeros, posiblesRespuestas;
  int neededScore = 3;
  engine::Prefab PO_Balloon;  // with PO_Piece, centred on the spawn point
  engine::Handle<engine::GameObject> balloonsSpawnPoint, CanvasSize;
  engine::Handle<engine::CanvasGroup> changeLetterPanelCanvasGroup;
  engine::Handle<engine::Text> changeLetterPanelText, targetText;
  engine::Handle<engine::Image> scoreImage;
  engine::Handle<engine::Animator> targetTrigger, cameraShake;
  engine::Handle<engine::GameObject> failEffect, victoryEffect, completedConfetti, Tutorial;
  engine::AudioClipPtr musicLoopClip, correctClip, wrongClip, buttonSound;
};

class PO_GameManager : public Singleton<PO_GameManager>, public PO_GameManagerSettings {
 public:
  static constexpr const char* PP_TUT = "TUTPO";  // tutorial seen
  static constexpr float kPanelFadeSeconds = 0.5f, kPanelSeconds = 3, kLetterDelay = 0.5f;
  static constexpr float kVictorySeconds = 4;

  explicit PO_GameManager(PO_GameManagerSettings settings);

  void LoadGame();
  void FadeInChangeLetterPanel();
  void ChangeTarget();
  void FadeOutChangeLetterPanel();
  void StartGame();
  void DeactivateChangeLetterPanel();
  void PlayLetterSound(const PosiblesRespuestas& pr);
  void Correct();
  void Wrong();
  void LoadVictoryInSeconds(float seconds);
  void OpenTutorial();
  void CloseTutorial();
  void GoToMainMenu();
  void ShowInterstitial();

  // The balloons still in the sky, and one that is gone from it.
  const std::vector<engine::Handle<engine::GameObject>>& balloons() const { return balloons_; }
  void Forget(engine::GameObject& balloon);

  // ---- state (read by the scene's content and by tests) ----
  const std::vector<PosiblesRespuestas>* respuestasToUse = nullptr;
  const PosiblesRespuestas* target = nullptr;
  int lvlNumber = 0;
  float timeBetweenBallons = 3, timeLastBallons = 0;
  float timeBetweenCorrect = 5, timeLastCorrect = 0;
  float nubeSpeed = 1;
  int currentScore = 0;
  bool gameStarted = false;
  bool win = false;
  engine::Vec3 playerStartPosition;
  int turns = 0;      // turns announced, over the scene's life
  int victories = 0;  // turns won, over the scene's life

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  const std::vector<PosiblesRespuestas>& List(PO_AnswerList list) const;
  void SpawnBalloon(const std::string& caracter);
  void Fill(float amount);
  engine::Routine PanelTimer(int turn);
  engine::Routine LetterSoundAfter(const PosiblesRespuestas* pr, float seconds);
  engine::Routine Victory(float seconds);

  PO_Round round_;
  std::vector<engine::Handle<engine::GameObject>> balloons_;
};

}  // namespace cloudhop
