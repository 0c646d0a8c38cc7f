/*
 * Runs a race from start to restart through one registered manager. StartGame picks the saved
 * track and builds it with both cars, the flag's static notification brings the result back, and a
 * coroutine shows the winner's panel before tearing the track down and building the next. The
 * camera and the position chart work on their own each frame: the camera from the target it is
 * handed at each build, the chart by asking the manager for the cars. DestroyLevel has to come
 * before a repeated CreateLevel, because building overwrites the handles to the old objects.
 */
#include "games/racing_cars/rc_game_manager.h"

#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/tween/engine_tweens.h"
#include "platform/ui/rect_transform.h"
#include "services/audio/audio_manager.h"
#include "services/minigame/minigame_link.h"

namespace cloudhop {

using engine::GameObject;

namespace {

// The slot is created on first use, so it does not depend on the order in which statics in
// different files are initialised.
engine::Handle<RC_GameManager>& InstanceSlot() {
  static engine::Handle<RC_GameManager> instance;
  return instance;
}

void SetActive(const engine::Handle<GameObject>& object, bool active) {
  if (object) object->SetActive(active);
}

void FadeMusicOut() {
  if (AudioManager* audio = AudioManager::Instance()) audio->StopMusic(true);
}

RC_CarController* Chassis(const engine::Handle<GameObject>& car) {
  return car ? car->GetComponentInChildren<RC_CarController>(true) : nullptr;
}

}  // namespace

// ---- camera ----

void SmoothFollow2D::ResetTarget(GameObject* _target) {
  // The camera jumps straight to the target and keeps its own z. A null target is stored too,
  // which makes LateUpdate idle until another one is given.
  target = _target;
  if (!_target) return;
  const engine::Vec3 at = _target->transform().position(), own = transform().position();
  transform().SetPosition({at.x, at.y, own.z});
}

void SmoothFollow2D::FindTarget() { target = gameObject().engine().FindWithTag(targetTag); }

void SmoothFollow2D::LateUpdate() {
  auto* camera = GetComponent<engine::Camera>();
  if (!following || !target || !camera) return;
  // Smoothing time 0: the camera arrives at once, so the damped step is the shift itself.
  const engine::Vec3 held = camera->ViewportToWorldPoint(position);
  // The camera moves by the gap between the target and the world point now under the viewport
  // position. With the camera at x = 10, the held point at 6 and the target at 8, it moves to 12,
  // which brings the held point to 8. Its z stays as it was.
  const engine::Vec3 at = target->transform().position(), own = transform().position();
  velocity = {};
  transform().SetPosition({own.x + at.x - held.x, own.y + at.y - held.y, own.z});
}

// ---- finish flag ----

void RC_CheckedFlag::OnTriggerEnter2D(engine::Collider2D& other) {
  // The tag decides the race: the child's car dispatches true, the enemy car false, and anything
  // else is ignored without using up the flag.
  const bool child = other.CompareTag(rc_tags::kCar);
  if (reached || (!child && !other.CompareTag(rc_tags::kEnemyCar))) return;
  // Set before the dispatch, so the second car, or another contact of the first, cannot report a
  // second result for this flag.
  reached = true;
  engine::Log::Info("Player reached checkedFlag");
  if (auto* box = GetComponent<engine::BoxCollider2D>()) box->SetEnabled(false);
  OnCheckedFlagReached.Dispatch(child);
}

// ---- position chart ----

void RC_ChartChip::Setup(std::shared_ptr<engine::Texture> _border, engine::Color _BG, int _positionNumber) {
  if (border) border->texture = std::move(_border);
  if (BG) BG->color = _BG;
  if (positionNumber) positionNumber->text = std::to_string(_positionNumber);
}

void PositionOrderController::Update() {
  // Between races, or when a car could not be built, one of these is null and the chart keeps its
  // last order.
  RC_GameManager* manager = RC_GameManager::Instance();
  RC_CarController* car = manager ? manager->Car() : nullptr;
  RC_CarController* enemy = manager ? manager->EnemyCar() : nullptr;
  if (!car || !enemy) return;
  switch (RC_ChartStep(isTarnFirst, car->transform().position().x, enemy->transform().position().x)) {
    case RC_ChartMove::TarnFirst:
      // The flag flips at once, not when the chips arrive. RC_ChartStep then answers None on the
      // next frames, so the half-second move is started once per change of lead instead of being
      // restarted every frame.
      isTarnFirst = true;
      MoveChip(tarn.get(), 0, &PositionOrderController::TarnToFirstPosition);
      MoveChip(sunracer.get(), kSecondY, &PositionOrderController::SunRacerToSecondPosition);
      break;
    case RC_ChartMove::SunracerFirst:
      isTarnFirst = false;
      MoveChip(tarn.get(), kSecondY, &PositionOrderController::TarnToSecondPosition);
      MoveChip(sunracer.get(), 0, &PositionOrderController::SunracerToFirstPosition);
      break;
    case RC_ChartMove::None:
      break;
  }
}

// Slides a chip to local y 0 for first place or kSecondY for second, and calls `done` on arrival,
// so border, colour and number change only after the move.
void PositionOrderController::MoveChip(RC_ChartChip* chip, float y, void (PositionOrderController::*done)()) {
  if (!chip) return;
  engine::Transform& t = chip->transform();
  // A quick change of lead can come while the chip is still moving. Ending the old tween keeps two
  // moves from pulling at the same chip.
  engine::tweens::Kill(chip->gameObject());
  const engine::Vec3 at = t.localPosition();
  // The tween may outlast this controller, so the callback holds a handle and checks it instead of
  // using a bare `this`.
  engine::Handle<PositionOrderController> self = this;
  engine::tweens::MoveLocal(t, {at.x, y, at.z}, kMoveSeconds).OnComplete([self, done] {
    if (self) (self.get()->*done)();
  });
}

void PositionOrderController::TarnToFirstPosition() {
  if (tarn) tarn->Setup(oro, oroColor, 1);
}
void PositionOrderController::TarnToSecondPosition() {
  if (tarn) tarn->Setup(plata, plataColor, 2);
}
void PositionOrderController::SunracerToFirstPosition() {
  if (sunracer) sunracer->Setup(oro, oroColor, 1);
}
void PositionOrderController::SunRacerToSecondPosition() {
  if (sunracer) sunracer->Setup(plata, plataColor, 2);
}

// ---- manager ----

RC_GameManager::RC_GameManager(RC_GameManagerSettings settings) : RC_GameManagerSettings(std::move(settings)) {}

RC_GameManager::~RC_GameManager() {
  // Only the registered manager clears the slot. A duplicate that Awake turned away must leave the
  // real one in place.
  if (InstanceSlot().get() == this) InstanceSlot().reset();
}

RC_GameManager* RC_GameManager::Instance() { return InstanceSlot().get(); }

void RC_GameManager::Awake() {
  // A duplicate leaves before subscribing, so one finish is not handled by two managers.
  if (RC_GameManager* other = Instance(); other && other != this) {
    engine::Destroy(this);
    return;
  }
  InstanceSlot() = this;
  flag_ = RC_CheckedFlag::OnCheckedFlagReached.Subscribe([this](bool next) { CheckedFlagReached(next); });
  gameObject().AddComponent<minigame::BackKey>([this] { GoToMainMenu(); });
}

// The notification is static and outlives the manager. Dropping the subscription here keeps a
// later flag from calling into a destroyed object.
void RC_GameManager::OnDestroy() { flag_.Reset(); }

RC_CarController* RC_GameManager::Car() const { return Chassis(activeCar); }
RC_CarController* RC_GameManager::EnemyCar() const { return Chassis(activeEnemyCar); }

void RC_GameManager::StartGame() {
  if (started) return;
  started = true;
  LoadLevel();
  CreateLevel();
}

void RC_GameManager::LoadLevel() {
  const int saved = RC_StaticInfo::LoadLvlNum();
  currentLevel = RC_TrackToLoad(saved, static_cast<int>(tracks.size()));
  // A corrected index is written back at once: 9 stored with 7 tracks becomes 0, and 0 is saved.
  if (currentLevel != saved) SaveProgress();
}

// Needs currentLevel to be a valid index into `tracks`, which LoadLevel and NextLevel ensure
// through their rules. With an empty list it returns before touching cars, camera or music.
void RC_GameManager::CreateLevel() {
  if (tracks.empty()) {
    engine::Log::Warning("RacingCars: no tracks");
    return;
  }
  GameObject* parent = raceParent.get();
  // The bodies wake once the cars stand on the start line.
  engine::BuildScope build(gameObject().engine());
  activeLevel = tracks[static_cast<size_t>(currentLevel)](parent);
  // Both cars get the same spawn point and rotation. A missing prefab, or one that returns null,
  // leaves its slot empty, and Car() or EnemyCar() then gives null.
  for (auto [slot, prefab] : {std::pair{&activeCar, &car}, std::pair{&activeEnemyCar, &sunracerCar}}) {
    GameObject* made = *prefab ? (*prefab)(parent) : nullptr;
    if (made) {
      made->transform().SetPosition({carSpawnPoint.x, carSpawnPoint.y, 0});
      made->transform().SetRotation(carSpawnRotation);
    }
    *slot = made;
  }
  if (cameraFollow) {
    RC_CarController* chassis = Car();
    // The target is the chassis object found by Car(), not the car's root, and it must be set
    // again because the previous one went with the old track.
    cameraFollow->ResetTarget(chassis ? &chassis->gameObject() : nullptr);
    // Turns following back on after a win, where CheckedFlagReached switched it off.
    cameraFollow->following = true;
  }
  if (AudioManager* audio = AudioManager::Instance(); audio && music) audio->PlayMusic(music, 1);
  minigame::ShowBanner();
}

void RC_GameManager::DestroyLevel() {
  for (auto* slot : {&activeLevel, &activeCar, &activeEnemyCar}) {
    // Immediate destruction matters because the callers build the new track in the same call, so
    // the old one must be gone by then.
    if (*slot) engine::DestroyImmediate(slot->get());
    slot->reset();
  }
}

void RC_GameManager::ResetLevel() {
  DestroyLevel();
  CreateLevel();
}

void RC_GameManager::NextLevel() {
  currentLevel = RC_TrackAfterWin(currentLevel, static_cast<int>(tracks.size()));
  // Saved before the rebuild, so the win is recorded whatever happens while the next track is
  // made. With 7 tracks, winning index 6 saves 0.
  RC_StaticInfo::SaveLevel(currentLevel);
  DestroyLevel();
  CreateLevel();
}

void RC_GameManager::SaveProgress() { RC_StaticInfo::SaveLevel(currentLevel); }

void RC_GameManager::AccelerateButtonPressed(bool isButtonPressed) {
  OnAccelerateButtonPressed.Dispatch(isButtonPressed);
}

void RC_GameManager::CheckedFlagReached(bool nextLevel) {
  if (nextLevel) {
    // After a win the camera stays put while the car drives on past the flag. After a loss it goes
    // on following.
    if (cameraFollow) cameraFollow->following = false;
    LoadVictoryInSeconds();
  } else {
    RestartLevelInSeconds();
  }
}

void RC_GameManager::LoadVictoryInSeconds() {
  engine::Log::Info("Victoria");
  StartRoutine(LoadAfterSeconds(kVictorySeconds));
}

void RC_GameManager::RestartLevelInSeconds() {
  engine::Log::Info("Derrota");
  StartRoutine(LoadSunracerAfterSeconds(kDefeatSeconds));
}

engine::Routine RC_GameManager::LoadAfterSeconds(float seconds) { return EndOfRace(true, seconds); }

engine::Routine RC_GameManager::LoadSunracerAfterSeconds(float /*seconds*/) { return EndOfRace(false, kDefeatSeconds); }

// The winner's panel over the faded music, then the next track after a win or the same one again.
engine::Routine RC_GameManager::EndOfRace(bool won, float seconds) {
  // For a 4 second panel wait, the panel appears at 1 s, the track is replaced at 5 s and the
  // panel goes at 6 s.
  co_await engine::WaitSeconds(1);
  FadeMusicOut();
  minigame::HideBanner();
  const engine::Handle<GameObject> panel = won ? celebration : celebrationSunracer;
  SetActive(panel, true);
  PlaySceneSound(won ? cheer : lose);
  co_await engine::WaitSeconds(seconds);
  minigame::ShowInterstitial();
  if (won) {
    ++victories;
    NextLevel();
  } else {
    ++defeats;
    DestroyLevel();
    CreateLevel();
  }
  // The panel stays up for one more second over the newly built track, which hides the switch.
  co_await engine::WaitSeconds(1);
  SetActive(panel, false);
}

void RC_GameManager::GoToMainMenu() { minigame::GoHome(gameObject().engine()); }

}  // namespace cloudhop
