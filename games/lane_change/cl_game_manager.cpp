#include "games/lane_change/cl_game_manager.h"

#include <algorithm>

#include "games/lane_change/cl_obstaculo.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/resources/resources.h"
#include "platform/ui/ui_system.h"
#include "services/audio/audio_manager.h"
#include "services/celebration/celebration_manager.h"
#include "services/minigame/minigame_link.h"

namespace cloudhop {

using engine::GameObject;

namespace {

engine::Handle<CL_GameManager>& InstanceSlot() {
  static engine::Handle<CL_GameManager> instance;
  return instance;
}

void PlaySound(const engine::AudioClipPtr& clip) {
  if (!clip) return;
  if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(clip, 1.0f, true);
}

void SetActive(const engine::Handle<GameObject>& object, bool active) {
  if (object) object->SetActive(active);
}

void SetAlpha(engine::Image* image, float alpha) {
  if (image) image->color.a = alpha;
}

}  // namespace

// ---- levels ----

void CL_LevelLoader::ReloadLevels() {
  std::optional<std::string> text = text_;
  if (!text) text = engine::Resources::LoadText("CL_Levels");
  if (!text) engine::Log::Warning("CL_Levels: not found; playing the made levels");
  levels_ = ParseCLLevels(text.value_or(""));
}

// ---- lifecycle ----

CL_GameManager::CL_GameManager(CL_GameManagerSettings settings) : CL_GameManagerSettings(std::move(settings)) {}

CL_GameManager::~CL_GameManager() {
  if (InstanceSlot().get() == this) InstanceSlot().reset();
}

CL_GameManager* CL_GameManager::Instance() { return InstanceSlot().get(); }

void CL_GameManager::Awake() {
  if (CL_GameManager* other = Instance(); other && other != this) {
    engine::Destroy(this);
    return;
  }
  InstanceSlot() = this;
  gameObject().AddComponent<minigame::BackKey>([this] { BackButtonPress(); });
}

void CL_GameManager::Start() {
  levelLoader_ = GetComponent<CL_LevelLoader>();
  if (!levelLoader_) levelLoader_ = gameObject().AddComponent<CL_LevelLoader>(levelsText);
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
    if (engine::Input::GetKeyDown(engine::Key::Left)) ClickLadoIzq();
    if (engine::Input::GetKeyDown(engine::Key::Right)) ClickLadoDer();
  }
  if (frameRojo && frameRojo->color.a > 0)
    SetAlpha(frameRojo.get(), std::max(frameRojo->color.a - engine::Time::deltaTime() * velFrameRojo, 0.0f));
}

void CL_GameManager::FixedUpdate() {
  if (!playing || !isGameRunning) return;  // paused objects keep their places
  const float drop = velocidad * velocidadBase * engine::Time::deltaTime();
  for (const auto& handle : std::vector(lObjetos)) {
    GameObject* object = handle.get();
    if (!object) continue;
    engine::Transform& t = object->transform();
    const engine::Vec3 p = t.position();
    t.SetPosition({p.x, p.y - drop, p.z});
    if (const bool near = p.y - drop < showBelowY; near != object->activeSelf()) object->SetActive(near);
    if (p.y - drop >= bottomY) continue;
    Remove(*object);
    engine::Destroy(object);
    if (round_.Pass()) LoadVictoryInSeconds();
    if (!playing) return;
  }
}

// ---- a level ----

void CL_GameManager::LoadGame() {
  if (!levelLoader_) Start();
  lvlNumber = CL_StaticInfo::LoadLvlNum();
  OpenLevel(CLLevelFor(levelLoader_->levels_, lvlNumber));
}

void CL_GameManager::OpenLevel(const CL_Level& levelInfo) {
  currentLevel_ = levelInfo;
  SetActive(Game, true);
  InitGame();
  activeLayer_ = CL_Layer::Game;
}

void CL_GameManager::InitGame() { StartPlaying(); }

void CL_GameManager::StartPlaying() {
  if (AudioManager* audio = AudioManager::Instance(); audio && musicaLoop) audio->PlayMusic(musicaLoop, 1);
  isGameRunning = true;
  inGameStatus_ = CL_InGameStatus::Playing;
  GenerateNextPanel();
  startTime_ = engine::Time::time();
  minigame::ShowBanner();
}

void CL_GameManager::GenerateNextPanel() {
  DestroyPreviousObjects();
  if (players) players->SetTrigger("Normal");
  SetAlpha(frameRojo.get(), 0);
  aciertosRecogidos = 0;
  fallosRecogidos = 0;
  playing = true;
  for (CL_player* runner : {playerIzq.get(), playerDer.get()})
    if (runner) runner->CL_GameManager_ = this;
  velocidad = currentLevel_.velocidad_;
  engine::Log::Info("Generar Objetos");
  ScaleLanes();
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
      const float s = laneUnit / parentScale;
      lane->transform().SetLocalScale({s, s, 1});
    }
  }
}

void CL_GameManager::GenerarObjetosLado(GameObject* left, GameObject* right) {
  const auto plan = CLSpawnPlan(currentLevel_, distMin, distMax, gameObject().engine().random());
  for (const CL_Spawn& s : plan) {
    GameObject* lane = s.left ? left : right;
    if (s.obstacle)
      CrearObstaculo(lane, s.height);
    else
      CrearElementoRecoger(lane, s.height);
  }
  round_ = CL_Round(currentLevel_.numRecoger_, static_cast<int>(lObjetos.size()));
}

void CL_GameManager::CrearElementoRecoger(GameObject* lane, float height) { Spawn(lane, height, false); }

void CL_GameManager::CrearObstaculo(GameObject* lane, float height) {
  if (Spawn(lane, height, true)) SetRoadSpeed(-velocidad * velocidadBase);
}

GameObject* CL_GameManager::Spawn(GameObject* lane, float height, bool obstacle) {
  if (!lane || !objElemento) return nullptr;
  GameObject* object = gameObject().engine().Instantiate(objElemento, lane);
  object->SetLayer(8);
  engine::Transform& t = object->transform();
  t.SetLocalRotation(0);
  t.SetLocalScale({1, 1, 1});
  t.SetLocalPosition({0, height, 0});
  if (auto* item = object->GetComponent<CL_obstaculo>()) item->Setup(obstacle);
  object->SetActive(t.position().y < showBelowY);
  lObjetos.emplace_back(object);
  return object;
}

void CL_GameManager::SetRoadSpeed(float speed) {
  if (roadController) roadController->speed = speed;
}

void CL_GameManager::DestroyPreviousObjects() {
  for (const auto& handle : lObjetos)
    if (GameObject* object = handle.get()) {
      object->SetActive(false);  // gone from this frame's drawing and reach already
      engine::Destroy(object);
    }
  lObjetos.clear();
}

void CL_GameManager::Remove(GameObject& item) {
  std::erase_if(lObjetos, [&item](const engine::Handle<GameObject>& h) { return !h || h.get() == &item; });
}

// ---- catching ----

void CL_GameManager::RecogerItem(GameObject& item) {
  const bool live = std::any_of(lObjetos.begin(), lObjetos.end(), [&item](const auto& h) { return h.get() == &item; });
  if (!playing || !live) return;  // already counted, or left over from a finished round
  auto* kind = item.GetComponent<CL_obstaculo>();
  const bool obstacle = kind && kind->obstaculo_;
  if (obstacle) {
    PlaySound(ObstacleClip);
    SetAlpha(frameRojo.get(), 1);
    if (cameraAnimator) cameraAnimator->SetTrigger("Shake");
  } else {
    PlaySound(CoinClip);
  }
  Remove(item);
  item.SetActive(false);
  engine::Destroy(&item);
  const bool won = round_.Catch(obstacle);
  aciertosRecogidos = round_.aciertos();
  fallosRecogidos = round_.fallos();
  if (won) LoadVictoryInSeconds();
}

void CL_GameManager::ClickLadoIzq() {
  if (!playing) return;
  PlaySound(changeCarril);
  if (playerIzq) playerIzq->carrilIzq = !playerIzq->carrilIzq;
}

void CL_GameManager::ClickLadoDer() {
  if (!playing) return;
  PlaySound(changeCarril);
  if (playerDer) playerDer->carrilIzq = !playerDer->carrilIzq;
}

// ---- winning ----

void CL_GameManager::LoadVictoryInSeconds() {
  playing = false;
  ++victories;
  engine::Log::Info("Victoria");
  DestroyPreviousObjects();
  StartRoutine(Victory());
}

engine::Routine CL_GameManager::Victory() {
  co_await engine::WaitSeconds(1);
  if (AudioManager* audio = AudioManager::Instance()) audio->StopMusic(true);
  minigame::HideBanner();
  SetActive(victoryEffect, true);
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
  SetRoadSpeed(0);
}

void CL_GameManager::CloseTutorial() {
  engine::Log::Info("CLOSETUTORIAL");
  if (minigame::IsFirstTime(PP_CambioCarril)) {
    minigame::MarkSeen(PP_CambioCarril);
    LoadGame();
    inGameStatus_ = CL_InGameStatus::Playing;
    SetActive(Tutorial, false);
    return;
  }
  isGameRunning = true;
  startTime_ += engine::Time::time() - pausedAt_;
  SetActive(Tutorial, false);
  inGameStatus_ = CL_InGameStatus::Playing;
  activeLayer_ = CL_Layer::Game;
  SetRoadSpeed(-velocidad * velocidadBase);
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
      else
        CloseTutorial();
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
  isGameRunning = false;
}

}  // namespace cloudhop
