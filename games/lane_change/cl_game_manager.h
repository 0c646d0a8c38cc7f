#pragma once
// The lane-change manager: reads the stored level, spawns its coins and
// obstacles on the two lanes of the road, moves them down each physics step,
// counts what the runner catches, flashes the red frame and shakes the camera
// on an obstacle, and celebrates when the goal is met or the road is empty,
// then plays the same level again with new objects.
//
// Units: lanes hold their objects at (0, height) in lane units; `laneUnit`
// world units make one lane unit (the manager scales the lanes to it). Speeds
// are world units per second; an object below world y `bottomY` has left the
// road. Objects above `showBelowY` stay hidden until they come near the screen,
// moved by hand; those in sight move by their physics bodies (when they have
// one), whose triggers meet the runner's.
#include <optional>
#include <string>
#include <vector>

#include "games/lane_change/cl_level.h"
#include "games/lane_change/cl_player.h"
#include "games/lane_change/cl_rules.h"
#include "games/lane_change/cl_static_info.h"
#include "platform/anim/animation.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/engine.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"
#include "services/behaviours/road_controller.h"

namespace cloudhop {

class CL_LevelLoader : public engine::Behaviour {
 public:
  explicit CL_LevelLoader(std::optional<std::string> text = std::nullopt) : text_(std::move(text)) { ReloadLevels(); }
  std::vector<CL_Level> levels_;
  void ReloadLevels();

 private:
  std::optional<std::string> text_;  // the file's text given directly (tests, tools)
};

struct CL_GameManagerSettings {
  float velocidadBase = 2;
  float distMin = 150, distMax = 250;
  float laneUnit = 0.01f;
  float bottomY = -6;
  float showBelowY = 7;  // objects higher up wait hidden, out of the drawing and the layout
  engine::Handle<CL_player> playerIzq, playerDer;
  engine::Handle<engine::GameObject> lIzq_cIzq, lIzq_cDer, lDer_cIzq, lDer_cDer;
  engine::Prefab objElemento;  // with CL_obstaculo
  engine::Handle<RoadController> roadController;
  engine::Handle<engine::Image> frameRojo;
  float velFrameRojo = 2;
  engine::Handle<engine::Animator> cameraAnimator, players;
  engine::Handle<engine::Text> coinsText, objectiveText;
  engine::Handle<engine::GameObject> victoryEffect, Game, Tutorial, LevelSelector, FadeInOut;
  engine::Handle<engine::Animation> gameAnimation_;  // plays "CL_WinAnimationReset" at each level start
  engine::Handle<engine::GameObject> GameTimer_, CountdownTimer_;
  std::optional<std::string> levelsText;  // instead of the "CL_Levels" resource
  engine::AudioClipPtr musicaLoop, CoinClip, ObstacleClip, changeCarril, buttonSound;
};

class CL_GameManager : public engine::Behaviour, public CL_GameManagerSettings {
 public:
  static constexpr const char* PP_CambioCarril = "PP_CambioTut";  // tutorial seen
  static constexpr float kCelebrationSeconds = 4;

  explicit CL_GameManager(CL_GameManagerSettings settings);
  ~CL_GameManager() override;
  static CL_GameManager* Instance();

  void LoadGame();
  void OpenLevel(const CL_Level& levelInfo);
  void InitGame();
  void StartPlaying();
  void GenerateNextPanel();
  void GenerarObjetosLado(engine::GameObject* left, engine::GameObject* right);
  void CrearElementoRecoger(engine::GameObject* lane, float height);
  void CrearObstaculo(engine::GameObject* lane, float height);
  void RecogerItem(engine::GameObject& item);
  void ClickLadoIzq();
  void ClickLadoDer();
  void LoadVictoryInSeconds();
  void DestroyPreviousObjects();
  void OpenTutorial();
  void CloseTutorial();
  void PressTutorialButton();
  void PressCloseTutorialButton();
  void PressHomeButton();
  void PressLevelSelectorButton();
  void BackButtonPress();
  void FadeToChangeLayer(CL_Action action);
  void ChangeLayerFromFade();

  // ---- state (read by the scene's content and by tests) ----
  CL_LevelLoader* levelLoader_ = nullptr;
  int lvlNumber = 0;
  CL_Level currentLevel_;
  CL_Layer activeLayer_ = CL_Layer::LevelSelector;
  CL_InGameStatus inGameStatus_ = CL_InGameStatus::Countdown;
  CL_InGameStatus savedStatus_ = CL_InGameStatus::Countdown;
  CL_Action action_ = CL_Action::OpenLevel;
  bool isGameRunning = false;
  bool playing = false;
  std::vector<engine::Handle<engine::GameObject>> lObjetos;
  float velocidad = 1;
  int aciertosRecogidos = 0;
  int fallosRecogidos = 0;
  float startTime_ = 0, storedTime_ = 0;
  int victories = 0;  // victory sequences started, over the scene's life

 protected:
  void Awake() override;
  void OnDestroy() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;

 private:
  engine::GameObject* Spawn(engine::GameObject* lane, float height, bool obstacle);
  void Remove(engine::GameObject& item);
  void SetRoadSpeed(float speed);
  void ScaleLanes();
  void SetObjectsMoving(bool moving);
  void EnsureLoader();
  void Restart(bool showGame);
  void ShowLevelSelector();
  void StopRoutines();
  engine::Routine Victory();

  CL_Round round_;
  float pausedAt_ = 0;
  bool stoppedTime_ = false;  // the time scale is 0 while the help shows over a round
  // Holds the victory's routine, which lives on through the level start it makes.
  engine::Behaviour* victoryOwner_ = nullptr;
};

}  // namespace cloudhop
