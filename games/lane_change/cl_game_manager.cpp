/*
 * Runs the lane game: it spawns a level's falling objects, moves them, counts what is caught or
 * missed, and replays the level after a victory. A round starts through InitGame, StartPlaying and
 * GenerateNextPanel, whether it comes from LoadGame or from a change behind the fade. FixedUpdate
 * reports objects that fell past and RecogerItem those that were caught; both feed `round_`, and
 * either can end the round. `playing` is true while the round is undecided, and `isGameRunning` is
 * cleared when the objects must stand still. `activeLayer_` decides what the back key and the
 * tutorial buttons do.
 */
#include "games/lane_change/cl_game_manager.h"

#include <algorithm>

#include "games/lane_change/cl_obstaculo.h"
#include "platform/core/log.h"
#include "platform/core/text_fields.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/resources/resources.h"
#include "platform/ui/ui_system.h"
#include "services/audio/audio_manager.h"
#include "services/behaviours/scene_kit.h"
#include "services/celebration/celebration_manager.h"
#include "services/minigame/minigame_link.h"

namespace cloudhop {

using engine::GameObject;

namespace {

engine::Handle<CL_GameManager>& InstanceSlot() {
  static engine::Handle<CL_GameManager> instance;
  return instance;
}

// Scene references may be empty; these helpers let a scene go without a piece.
void SetActive(const engine::Handle<GameObject>& object, bool active) {
  if (object) object->SetActive(active);
}

void SetAlpha(engine::Image* image, float alpha) {
  if (image) image->color.a = alpha;
}

const char* LayerName(CL_Layer layer) {
  switch (layer) {
    case CL_Layer::LevelSelector:
      return "LevelSelector";
    case CL_Layer::Tutorial:
      return "Tutorial";
    case CL_Layer::Game:
      return "Game";
  }
  return "?";
}

}  // namespace

// ---- levels ----

void CL_LevelLoader::ReloadLevels() {
  // Text already held by the loader wins, even when it is empty. The resource is read only when
  // there is none, and if that fails too the parser gets an empty string.
  std::optional<std::string> text = text_;
  if (!text) text = engine::Resources::LoadText("CL_Levels");
  if (!text) engine::Log::Warning("CL_Levels: not found; playing the made levels");
  levels_ = ParseCLLevels(text.value_or(""));
}

// ---- lifecycle ----

CL_GameManager::CL_GameManager(CL_GameManagerSettings settings) : CL_GameManagerSettings(std::move(settings)) {}

CL_GameManager::~CL_GameManager() {
  // A duplicate destroyed in Awake must not clear the slot, which still belongs to the first
  // manager.
  if (InstanceSlot().get() == this) InstanceSlot().reset();
}

CL_GameManager* CL_GameManager::Instance() { return InstanceSlot().get(); }

void CL_GameManager::Awake() {
  // A second manager leaves before it takes the slot or binds the back key, so one press is not
  // handled twice.
  if (CL_GameManager* other = Instance(); other && other != this) {
    engine::Destroy(this);
    return;
  }
  InstanceSlot() = this;
  gameObject().AddComponent<minigame::BackKey>([this] { BackButtonPress(); });
  // The victory routine runs on a behaviour of its own. It calls LoadGame, which stops all
  // routines of the manager, and would otherwise cut itself off before hiding its effect.
  victoryOwner_ = gameObject().AddComponent<engine::Behaviour>();
}

void CL_GameManager::OnDestroy() {
  // Leaving with the help open must not take a stopped clock to the next scene.
  if (stoppedTime_) engine::Time::SetTimeScale(1);
  stoppedTime_ = false;
}

void CL_GameManager::EnsureLoader() {
  // A loader placed in the scene is preferred; one is added with `levelsText` only when none is
  // found.
  if (!levelLoader_) levelLoader_ = GetComponent<CL_LevelLoader>();
  if (!levelLoader_) levelLoader_ = gameObject().AddComponent<CL_LevelLoader>(levelsText);
}

void CL_GameManager::Start() {
  EnsureLoader();
  // The goal shows from the start, also under a first visit's tutorial.
  currentLevel_ = CLLevelFor(levelLoader_->levels_, CL_StaticInfo::LoadLvlNum());
  if (objectiveText) objectiveText->text = std::to_string(currentLevel_.numRecoger_);
}

void CL_GameManager::Update() {
  if (activeLayer_ == CL_Layer::Game && inGameStatus_ == CL_InGameStatus::Playing) {
    aciertosRecogidos = std::max(aciertosRecogidos, 0);
    if (coinsText) coinsText->text = std::to_string(aciertosRecogidos);
    if (objectiveText) objectiveText->text = std::to_string(currentLevel_.numRecoger_);
  }
  if (playing) {
    // The keys take the same path as the buttons, so sound and lane change stay alike.
    if (engine::Input::GetKeyDown(engine::Key::Left)) ClickLadoIzq();
    if (engine::Input::GetKeyDown(engine::Key::Right)) ClickLadoDer();
  }
  // Outside the `playing` check, so a flash from the last catch still fades once the round is
  // over. With `velFrameRojo` at 2, full red is gone in half a second.
  if (frameRojo && frameRojo->color.a > 0)
    SetAlpha(frameRojo.get(), std::max(frameRojo->color.a - engine::Time::deltaTime() * velFrameRojo, 0.0f));
}

void CL_GameManager::FixedUpdate() {
  // Between rounds nothing is moved or counted, even though `isGameRunning` stays true after a
  // victory.
  if (!playing) return;
  if (!isGameRunning) {
    SetObjectsMoving(false);  // paused objects keep their places
    return;
  }
  const float speed = velocidad * velocidadBase;
  const float drop = speed * engine::Time::deltaTime();
  // Walks a copy, because Remove erases from `lObjetos` inside the loop and a victory clears it.
  for (const auto& handle : std::vector(lObjetos)) {
    GameObject* object = handle.get();
    if (!object) continue;
    engine::Transform& t = object->transform();
    engine::Vec3 p = t.position();
    // An object still hidden above the road has no working body, so it is moved by hand at the
    // same speed. At speed 300 and a step of 0.02 it drops 6, which keeps its distance to the
    // visible ones.
    auto* body = object->activeInHierarchy() ? object->GetComponent<engine::Rigidbody2D>() : nullptr;
    if (body) {
      body->SetVelocity({0, -speed});  // the physics step moves it, and its trigger with it
    } else {
      // Waiting out of sight, its body off: it keeps its place in the line by hand.
      p.y -= drop;
      t.SetPosition(p);
    }
    // Switches the object only when its state has to change, as it crosses `showBelowY`.
    if (const bool near = p.y < showBelowY; near != object->activeSelf()) object->SetActive(near);
    if (p.y >= bottomY) continue;
    // Taken off the list first, so an object that fell past can no longer be caught as well.
    Remove(*object);
    engine::Destroy(object);
    if (round_.Pass()) LoadVictoryInSeconds();
    // The victory has ended the round, but the copy still holds the other objects; going on could
    // count them too.
    if (!playing) return;
  }
}

// ---- a level ----

void CL_GameManager::LoadGame() {
  // LoadGame may come before Start has run, and the lines below need the loader.
  if (!levelLoader_) Start();
  lvlNumber = CL_StaticInfo::LoadLvlNum();
  OpenLevel(CLLevelFor(levelLoader_->levels_, lvlNumber));
}

void CL_GameManager::OpenLevel(const CL_Level& levelInfo) {
  currentLevel_ = levelInfo;
  StopAllRoutines();
  SetActive(Game, true);
  InitGame();
  activeLayer_ = CL_Layer::Game;
}

void CL_GameManager::InitGame() {
  // Puts back what a win animation may have changed; scenes without the clip skip it.
  if (gameAnimation_ && gameAnimation_->GetClip("CL_WinAnimationReset")) gameAnimation_->Play("CL_WinAnimationReset");
  SetActive(GameTimer_, false);
  StartPlaying();
}

void CL_GameManager::StartPlaying() {
  if (AudioManager* audio = AudioManager::Instance(); audio && musicaLoop) audio->PlayMusic(musicaLoop, 1);
  isGameRunning = true;
  inGameStatus_ = CL_InGameStatus::Playing;
  GenerateNextPanel();
  SetActive(CountdownTimer_, false);
  SetActive(GameTimer_, false);
  startTime_ = engine::Time::time();
  minigame::ShowBanner();
}

void CL_GameManager::GenerateNextPanel() {
  // The order matters from here on. Old objects go first so the new count starts from an empty
  // list, `velocidad` is set before Spawn reads it, and the lanes are scaled before the runners
  // are fitted and the objects placed.
  DestroyPreviousObjects();
  if (players) players->SetTrigger("Normal");
  SetAlpha(frameRojo.get(), 0);
  aciertosRecogidos = 0;
  fallosRecogidos = 0;
  playing = true;
  velocidad = currentLevel_.velocidad_;
  engine::Log::Info("Generar Objetos");
  ScaleLanes();
  for (CL_player* runner : {playerIzq.get(), playerDer.get()})
    if (runner) {
      runner->CL_GameManager_ = this;
      runner->FitReach();  // to the runner's size on this screen, measured by the layout just made
    }
  GenerarObjetosLado(lIzq_cIzq.get(), lIzq_cDer.get());
  // The road rolls with the objects, also on a level without obstacles.
  SetRoadSpeed(-velocidad * velocidadBase);
}

void CL_GameManager::ScaleLanes() {
  // The canvas must have its scale for this screen before the lanes are measured against it.
  engine::UiSystem::Ensure(gameObject().engine()).LayoutNow();
  for (GameObject* lane : {lIzq_cIzq.get(), lIzq_cDer.get()}) {
    if (!lane || !lane->transform().parent()) continue;
    const float parentScale = lane->transform().parent()->lossyScale().y;
    if (parentScale > 0) {
      // Cancels the parent's scale, so one lane unit has the same world size on each screen. With
      // `laneUnit` 0.5 and a parent scale of 0.25 the lane gets 2, and 2 * 0.25 is 0.5 again. A
      // parent scale of zero leaves the lane as it is instead of dividing by it.
      const float s = laneUnit / parentScale;
      lane->transform().SetLocalScale({s, s, 1});
    }
  }
}

void CL_GameManager::GenerarObjetosLado(GameObject* left, GameObject* right) {
  // Drawn from the engine's own random source, so a seeded engine repeats the same plan.
  const auto plan = CLSpawnPlan(currentLevel_, distMin, distMax, gameObject().engine().random());
  for (const CL_Spawn& s : plan) {
    GameObject* lane = s.left ? left : right;
    if (s.obstacle)
      CrearObstaculo(lane, s.height);
    else
      CrearElementoRecoger(lane, s.height);
  }
  // Counts the objects really made, not the planned ones: Spawn makes nothing without a lane or a
  // prefab, and the round must not wait for those.
  round_ = CL_Round(currentLevel_.numRecoger_, static_cast<int>(lObjetos.size()));
}

void CL_GameManager::CrearElementoRecoger(GameObject* lane, float height) { Spawn(lane, height, false); }

void CL_GameManager::CrearObstaculo(GameObject* lane, float height) {
  if (Spawn(lane, height, true)) SetRoadSpeed(-velocidad * velocidadBase);
}

GameObject* CL_GameManager::Spawn(GameObject* lane, float height, bool obstacle) {
  // Returns null when the scene lacks the lane or the prefab; the plan's other spawns still go on.
  if (!lane || !objElemento) return nullptr;
  GameObject* object = gameObject().engine().Instantiate(objElemento, lane);
  object->SetLayer(8);
  engine::Transform& t = object->transform();
  // The prefab's own pose is cleared, so size and place come from the lane alone.
  t.SetLocalRotation(0);
  t.SetLocalScale({1, 1, 1});
  t.SetLocalPosition({0, height, 0});
  if (auto* item = object->GetComponent<CL_obstaculo>()) item->Setup(obstacle);
  // `height` is local to the lane while `showBelowY` is compared in world space, so the test uses
  // the position after placing. FixedUpdate later shows the objects that start hidden.
  object->SetActive(t.position().y < showBelowY);
  lObjetos.emplace_back(object);
  if (auto* body = object->GetComponent<engine::Rigidbody2D>()) body->SetVelocity({0, -velocidad * velocidadBase});
  return object;
}

void CL_GameManager::SetObjectsMoving(bool moving) {
  // Down is negative. Objects and road get the same value, so they stop and start together.
  const float speed = moving ? -velocidad * velocidadBase : 0;
  for (const auto& handle : lObjetos)
    if (GameObject* object = handle.get())
      if (auto* body = object->GetComponent<engine::Rigidbody2D>()) body->SetVelocity({0, speed});
  SetRoadSpeed(speed);
}

void CL_GameManager::SetRoadSpeed(float speed) {
  if (roadController) roadController->speed = speed;
}

void CL_GameManager::DestroyPreviousObjects() {
  for (const auto& handle : lObjetos)
    if (GameObject* object = handle.get()) {
      object->SetActive(false);  // gone from this frame's drawing and reach already
      // The list is cleared in any case, so RecogerItem ignores a late touch from one of these
      // objects.
      engine::Destroy(object);
    }
  lObjetos.clear();
}

void CL_GameManager::Remove(GameObject& item) {
  // Also drops handles whose object is already gone.
  std::erase_if(lObjetos, [&item](const engine::Handle<GameObject>& h) { return !h || h.get() == &item; });
}

// ---- catching ----

void CL_GameManager::RecogerItem(GameObject& item) {
  const bool live = std::any_of(lObjetos.begin(), lObjetos.end(), [&item](const auto& h) { return h.get() == &item; });
  if (!playing || !live) return;  // already counted, or left over from a finished round
  // An item without this component counts as something to collect, not as an obstacle.
  auto* kind = item.GetComponent<CL_obstaculo>();
  const bool obstacle = kind && kind->obstaculo_;
  if (obstacle) {
    PlaySceneSound(ObstacleClip);
    SetAlpha(frameRojo.get(), 1);
    if (cameraAnimator) cameraAnimator->SetTrigger("Shake");
  } else {
    PlaySceneSound(CoinClip);
  }
  // Must come before the count: a second touch of the same item then fails the `live` test above.
  Remove(item);
  item.SetActive(false);
  engine::Destroy(&item);
  const bool won = round_.Catch(obstacle);
  // `round_` keeps the real score; these copies are what the rest of the manager shows.
  aciertosRecogidos = round_.aciertos();
  fallosRecogidos = round_.fallos();
  if (won) LoadVictoryInSeconds();
}

void CL_GameManager::ClickLadoIzq() {
  if (!playing) return;
  PlaySceneSound(changeCarril);
  // Flips the lane flag, so two clicks bring the runner back to where it was.
  if (playerIzq) playerIzq->carrilIzq = !playerIzq->carrilIzq;
}

void CL_GameManager::ClickLadoDer() {
  if (!playing) return;
  PlaySceneSound(changeCarril);
  if (playerDer) playerDer->carrilIzq = !playerDer->carrilIzq;
}

// ---- winning ----

void CL_GameManager::LoadVictoryInSeconds() {
  // Cleared first, which stops clicks, catches and passes at once. Both callers check it, so a
  // round is won only once.
  playing = false;
  ++victories;
  engine::Log::Info("Victoria");
  DestroyPreviousObjects();
  if (victoryOwner_) gameObject().engine().StartRoutine(*victoryOwner_, Victory());
}

// The timeline of a win: one second of quiet, the celebration, the interstitial, then the new
// round. The effect stays for one more second over that round, so the change of objects happens
// under it.
engine::Routine CL_GameManager::Victory() {
  co_await engine::WaitSeconds(1);
  if (AudioManager* audio = AudioManager::Instance()) audio->StopMusic(true);
  minigame::HideBanner();
  SetActive(victoryEffect, true);
  // A celebration already on screen is left to finish instead of being started over.
  if (CelebrationManager* celebration = CelebrationManager::Instance();
      celebration && !celebration->IsPlayingAnimation())
    celebration->PlayCelebrationAnimation();
  co_await engine::WaitSeconds(kCelebrationSeconds);
  minigame::ShowInterstitial();
  LoadGame();  // the same stored level, with new objects
  co_await engine::WaitSeconds(1);
  SetActive(victoryEffect, false);
}

// ---- tutorial and pause ----

void CL_GameManager::OpenTutorial() {
  // On a first visit no round exists yet, so there is nothing to pause. Later visits hold the
  // objects still while the clock runs on, unlike PressTutorialButton, which stops time itself.
  if (minigame::IsFirstTime(PP_CambioCarril)) {
    SetActive(Tutorial, true);
    activeLayer_ = CL_Layer::Tutorial;
    return;
  }
  activeLayer_ = CL_Layer::Tutorial;
  isGameRunning = false;
  SetActive(Tutorial, true);
  inGameStatus_ = savedStatus_ = CL_InGameStatus::TutorialOpened;
  pausedAt_ = engine::Time::time();
  SetObjectsMoving(false);
}

void CL_GameManager::CloseTutorial() {
  engine::Log::Info("CLOSETUTORIAL");
  // The first close is what starts the first round; marking it as seen makes later closes resume a
  // round instead.
  if (minigame::IsFirstTime(PP_CambioCarril)) {
    minigame::MarkSeen(PP_CambioCarril);
    LoadGame();
    inGameStatus_ = CL_InGameStatus::Playing;
    SetActive(Tutorial, false);
    return;
  }
  isGameRunning = true;
  // Moves the start forward by the length of the pause. Started at 10, paused at 25 and closed at
  // 31, the start becomes 16 and the time played is still 15.
  startTime_ += engine::Time::time() - pausedAt_;
  SetActive(Tutorial, false);
  inGameStatus_ = CL_InGameStatus::Playing;
  activeLayer_ = CL_Layer::Game;
  SetObjectsMoving(true);
}

void CL_GameManager::PressTutorialButton() {
  // The help opens from the selector or from a round in play; in any other state the press does
  // nothing.
  const bool inRound = activeLayer_ == CL_Layer::Game && inGameStatus_ == CL_InGameStatus::Playing;
  if (activeLayer_ != CL_Layer::LevelSelector && !inRound) return;
  activeLayer_ = CL_Layer::Tutorial;
  if (isGameRunning) {
    savedStatus_ = inGameStatus_;
    inGameStatus_ = CL_InGameStatus::TutorialOpened;
    // Banks the time played so far, because closing the help sets `startTime_` to the present.
    // Played from 10 to 25, the round stores 15 and counts on from there.
    storedTime_ += engine::Time::time() - startTime_;
    engine::Time::SetTimeScale(0);
    // Remembered so that OnDestroy can start the clock again if the scene is left now.
    stoppedTime_ = true;
  }
  SetActive(Tutorial, true);
}

void CL_GameManager::PressCloseTutorialButton() {
  engine::Log::Info(std::string("TUTORIAL IS CLOSING AND ACTIVE LAYER IS: ") + LayerName(activeLayer_));
  if (activeLayer_ != CL_Layer::Tutorial) return;
  SetActive(Tutorial, false);
  engine::Time::SetTimeScale(1);
  stoppedTime_ = false;
  // Still true when the help was opened over a round, since this kind of pause does not clear it;
  // false means it was opened from the selector.
  if (isGameRunning) {
    activeLayer_ = CL_Layer::Game;
    inGameStatus_ = savedStatus_;
    startTime_ = engine::Time::time();
  } else {
    activeLayer_ = CL_Layer::LevelSelector;
  }
}

// ---- layers behind the fade ----

void CL_GameManager::FadeToChangeLayer(CL_Action action) {
  // Kept for later: the change itself waits until the fade's animation event calls
  // ChangeLayerFromFade.
  action_ = action;
  // A fade still playing starts over; without one the change is at once.
  if (!kit::ShowAfresh(FadeInOut.get())) ChangeLayerFromFade();
}

void CL_GameManager::Restart(bool showGame) {
  if (showGame) SetActive(Game, true);
  SetActive(LevelSelector, false);
  // Plays `currentLevel_` as it stands; unlike LoadGame, it does not read the stored level number.
  InitGame();
  activeLayer_ = CL_Layer::Game;
}

void CL_GameManager::StopRoutines() {
  // A celebration under way would start its own level afterwards: the fade's change wins.
  StopAllRoutines();
  if (victoryOwner_) victoryOwner_->StopAllRoutines();
  // The stopped routine can no longer hide its own effect.
  SetActive(victoryEffect, false);
}

void CL_GameManager::ChangeLayerFromFade() {
  switch (action_) {
    case CL_Action::OpenLevel:
    case CL_Action::RestartLevel:
      StopRoutines();
      Restart(action_ == CL_Action::OpenLevel);
      break;
    case CL_Action::CloseLevel:
      StopRoutines();
      EnsureLoader();
      ShowLevelSelector();
      break;
    case CL_Action::NextLevel: {
      StopRoutines();
      // The level's code serves directly as the index of the next one. With codes counted from 1,
      // code 3 picks index 3, the fourth level; in a file of 10, code 10 is out of range and leads
      // to the selector. So does a code that is not a whole number, or a missing loader, whose
      // count is 0.
      const auto code = engine::WholeNumber<int>(currentLevel_.code_);
      const int count = levelLoader_ ? static_cast<int>(levelLoader_->levels_.size()) : 0;
      if (!code || *code < 0 || *code >= count) {  // past the file's last level, or a made one
        ShowLevelSelector();
      } else {
        currentLevel_ = levelLoader_->levels_[static_cast<size_t>(*code)];
        Restart(false);
      }
      break;
    }
    case CL_Action::OpenTutorial:
      if (isGameRunning) {
        SetActive(Game, false);
        // Banks the time played, as the help button does; CloseTutorial below starts counting
        // afresh.
        storedTime_ += engine::Time::time() - startTime_;
      }
      SetActive(Tutorial, true);
      activeLayer_ = CL_Layer::Tutorial;
      break;
    case CL_Action::CloseTutorial:
      SetActive(Tutorial, false);
      if (isGameRunning) {
        SetActive(Game, true);
        activeLayer_ = CL_Layer::Game;
        startTime_ = engine::Time::time();
      } else {
        activeLayer_ = CL_Layer::LevelSelector;
      }
      break;
  }
}

void CL_GameManager::ShowLevelSelector() {
  // The round on the road ends; nothing moves behind the selector.
  DestroyPreviousObjects();
  playing = false;
  isGameRunning = false;
  // FixedUpdate returns early once `playing` is false, so the road has to be stopped here.
  SetRoadSpeed(0);
  SetActive(LevelSelector, true);
  activeLayer_ = CL_Layer::LevelSelector;
}

// ---- leaving ----

void CL_GameManager::BackButtonPress() {
  switch (activeLayer_) {
    case CL_Layer::LevelSelector:
      PressHomeButton();
      break;
    case CL_Layer::Tutorial:
      // Over a paused round the back key resumes it; over the first visit's
      // tutorial there is no round yet, and the child leaves.
      if (minigame::IsFirstTime(PP_CambioCarril))
        PressHomeButton();
      else if (inGameStatus_ == CL_InGameStatus::TutorialOpened && !isGameRunning)
        CloseTutorial();  // the round was paused by stopping its objects
      else
        PressCloseTutorialButton();
      break;
    case CL_Layer::Game:
      PressLevelSelectorButton();
      break;
  }
}

void CL_GameManager::PressHomeButton() { minigame::GoHome(gameObject().engine(), buttonSound); }

void CL_GameManager::PressLevelSelectorButton() {
  if (activeLayer_ != CL_Layer::Game) return;
  minigame::GoHome(gameObject().engine(), buttonSound);
  // Makes the next FixedUpdate hold the objects still if the scene is still there while leaving.
  isGameRunning = false;
}

}  // namespace cloudhop
