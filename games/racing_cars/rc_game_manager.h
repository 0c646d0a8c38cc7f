#pragma once
// The race: the manager, the finish flag, the camera that follows the child's
// car and the position chart.
//
//   waiting for StartGame → racing (both cars on the start, the camera
//   following) → the first car at the flag is reported once → a celebration
//   (1 s, the panel for 4 s, 1 s) → the next track after a win, the same one
//   after a loss → racing.
//
// Progress: "game390" holds the track to play next, written when a race is
// won and when a stored index is past the list.
#include <string>
#include <vector>

#include "games/racing_cars/rc_car_controller.h"
#include "games/racing_cars/rc_static_info.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/engine.h"
#include "platform/core/notification.h"
#include "platform/physics/physics.h"
#include "platform/render/texture.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"

namespace cloudhop {

// The camera holds its target at a viewport point: 30 % of the width, half the height.
class SmoothFollow2D : public engine::Behaviour {
 public:
  engine::Vec3 velocity;
  engine::Handle<engine::GameObject> target;
  std::string targetTag = rc_tags::kPlayer;
  bool following = true;
  engine::Vec2 position{0.3f, 0.5f};

  void ResetTarget(engine::GameObject* _target);
  void FindTarget();

 protected:
  void LateUpdate() override;
};

// The finish line: reports the first car through it.
class RC_CheckedFlag : public engine::Behaviour, public engine::ContactListener2D {
 public:
  static inline engine::Notification<bool> OnCheckedFlagReached;  // true: the child's car
  bool reached = false;

 protected:
  void OnTriggerEnter2D(engine::Collider2D& other) override;
};

// One chip of the position chart.
class RC_ChartChip : public engine::Behaviour {
 public:
  engine::Handle<engine::Image> border, BG;
  engine::Handle<engine::Text> positionNumber;
  void Setup(std::shared_ptr<engine::Texture> _border, engine::Color _BG, int _positionNumber);
};

struct PositionOrderSettings {
  engine::Handle<RC_ChartChip> tarn, sunracer;
  std::shared_ptr<engine::Texture> oro, plata;
  engine::Color oroColor, plataColor;
};

// Keeps the leader's chip on top; a tie counts as the child not leading.
class PositionOrderController : public engine::Behaviour, public PositionOrderSettings {
 public:
  static constexpr float kSecondY = -280, kMoveSeconds = 0.5f;
  explicit PositionOrderController(PositionOrderSettings settings) : PositionOrderSettings(std::move(settings)) {}
  bool isTarnFirst = true;
  void TarnToFirstPosition();
  void TarnToSecondPosition();
  void SunracerToFirstPosition();
  void SunRacerToSecondPosition();

 protected:
  void Update() override;

 private:
  void MoveChip(RC_ChartChip* chip, float y, void (PositionOrderController::*done)());
};

struct RC_GameManagerSettings {
  std::vector<engine::Prefab> tracks;  // the track templates, in the order they are played
  engine::Vec2 carSpawnPoint;
  float carSpawnRotation = 0;
  engine::Prefab car, sunracerCar;  // each builds a car whose chassis has an RC_CarController
  engine::Handle<engine::GameObject> celebration, celebrationSunracer;
  engine::Handle<SmoothFollow2D> cameraFollow;
  engine::Handle<PositionOrderController> chart;
  engine::AudioClipPtr music, pelotasCajasClip, estrellas, cheer, lose;
  engine::Handle<engine::GameObject> raceParent;  // where tracks and cars are built
};

class RC_GameManager : public engine::Behaviour, public RC_GameManagerSettings {
 public:
  static constexpr float kVictorySeconds = 4, kDefeatSeconds = 4;
  static inline engine::Notification<bool> OnAccelerateButtonPressed;

  explicit RC_GameManager(RC_GameManagerSettings settings);
  ~RC_GameManager() override;
  static RC_GameManager* Instance();

  void StartGame();
  void LoadLevel();
  void CreateLevel();
  void DestroyLevel();
  void ResetLevel();
  void NextLevel();
  void SaveProgress();
  void AccelerateButtonPressed(bool isButtonPressed);
  void CheckedFlagReached(bool nextLevel);
  void LoadVictoryInSeconds();
  void RestartLevelInSeconds();
  engine::Routine LoadAfterSeconds(float seconds);
  engine::Routine LoadSunracerAfterSeconds(float seconds);
  void GoToMainMenu();

  int currentLevel = 0;
  engine::Handle<engine::GameObject> activeLevel, activeCar, activeEnemyCar;
  bool started = false;
  int victories = 0, defeats = 0;  // races finished over the scene's life

  // The chassis of each car (the object with its RC_CarController).
  RC_CarController* Car() const;
  RC_CarController* EnemyCar() const;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Routine EndOfRace(bool won, float seconds);
  engine::Subscription flag_;
};

}  // namespace cloudhop
