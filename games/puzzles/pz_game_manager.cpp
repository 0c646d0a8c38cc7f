/*
 * Runs a visit to the jigsaw, from choosing a level to the celebration and the next puzzle.
 * InitGame cuts a puzzle and PreStart waits; Update then slides the pieces out, runs the clock
 * during play and glides loose pieces home at the end. CheckFinal leads through EndAnimation to a
 * celebration, which comes back to InitGame. activeLayer_ and inGameStatus_ together decide what
 * Update does, and startTime_ is the shared zero point of the slide, the clock and the glide, so
 * it is set anew at each of those changes.
 */
#include "games/puzzles/pz_game_manager.h"

#include <algorithm>
#include <string>

#include "games/puzzles/pz_static_info.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/render/camera.h"
#include "services/audio/audio_manager.h"
#include "services/minigame/minigame_link.h"

namespace cloudhop {

using engine::GameObject;
using engine::Handle;

namespace {

// Holds a handle, so Instance() can give null when there is no manager; the fade checks for that.
Handle<PZ_GameManager>& InstanceSlot() {
  static Handle<PZ_GameManager> slot;
  return slot;
}

void PlayClip(const engine::AudioClipPtr& clip) {
  if (!clip) return;
  if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(clip, 1, true);
}

float Now() { return engine::Time::time(); }

void SetLocalY(const Handle<GameObject>& object, float y) {
  if (!object) return;
  engine::Vec3 p = object->transform().localPosition();
  object->transform().SetLocalPosition({p.x, y, p.z});
}

}  // namespace

PZ_GameManager::PZ_GameManager(PZ_GameManagerSettings settings) : PZ_GameManagerSettings(std::move(settings)) {}

PZ_GameManager* PZ_GameManager::Instance() { return InstanceSlot().get(); }

// ---- lifecycle ----

void PZ_GameManager::Awake() {
  InstanceSlot() = this;
  Initialize(false);
  gameObject().AddComponent<minigame::BackKey>([this] { BackButtonPress(); });
}

void PZ_GameManager::OnDestroy() {
  // A newer manager may have taken the slot already; clearing it then would leave the running one
  // without an instance.
  if (InstanceSlot().get() == this) InstanceSlot().reset();
}

void PZ_GameManager::Initialize(bool /*fromFade*/) {
  SetShown(Game, true);
  SetShown(Tutorial, false);
  // Initialize runs again from the fade, so both members are filled once; otherwise a second level
  // loader would be added.
  if (!pieceManager_) pieceManager_ = GetComponent<PZ_PieceManager>();
  if (!levelLoader_) levelLoader_ = gameObject().AddComponent<PZ_LevelLoader>(levelFile);
  SetShown(FadeInOut, false);
}

int PZ_GameManager::LevelCount() const { return levelLoader_ ? static_cast<int>(levelLoader_->levels_.size()) : 0; }

float PZ_GameManager::BarrierY() const { return barrier_ ? barrier_->transform().position().y : 1e9f; }

// ---- start of a visit ----

void PZ_GameManager::LoadGame() {
  if (AudioManager* audio = AudioManager::Instance(); audio && musicLoop) audio->PlayMusic(musicLoop, 1);
  lvlNumber = PZ_StaticInfo::LoadLvlNum();
  if (LevelCount() == 0) return;
  // A stored number outside the list, such as 7 with 5 levels, gives a random level instead. An
  // empty list has returned above, as there would be nothing to index.
  if (lvlNumber < 0 || lvlNumber >= LevelCount()) lvlNumber = engine::Random::Range(0, LevelCount());
  currentLevel_ = levelLoader_->levels_[static_cast<size_t>(lvlNumber)];
  FadeToChangeLayer(PZ_Action::OpenLevel);
}

void PZ_GameManager::OpenTutorial() {
  SetShown(Tutorial, true);
  // On a first visit no puzzle is running, so there is nothing to pause. A second press with the
  // help open must stop here too: it would save TutorialOpened as the paused status, and closing
  // would leave the puzzle held.
  if (minigame::IsFirstTime(PP_TUT) || helpOpen_) return;
  // The help over a puzzle holds its clock and its slides until it closes.
  helpOpen_ = true;
  pausedStatus_ = inGameStatus_;
  pausedAt_ = Now();
  inGameStatus_ = PZ_InGameStatus::TutorialOpened;
}

void PZ_GameManager::CloseTutorial() {
  SetShown(Tutorial, false);
  if (minigame::IsFirstTime(PP_TUT)) {
    minigame::MarkSeen(PP_TUT);
    LoadGame();
    inGameStatus_ = PZ_InGameStatus::Prestart;
    return;
  }
  if (!helpOpen_) return;
  helpOpen_ = false;
  // Moves the start forward by the length of the pause: started at 10, opened at 25, closed at 40
  // gives 25, so the clock reads 15 s as it did on opening.
  startTime_ += Now() - pausedAt_;
  inGameStatus_ = pausedStatus_;
}

void PZ_GameManager::FadeToChangeLayer(PZ_Action action) {
  action_ = action;
  if (!FadeInOut) {
    ChangeLayerFromFade();
    return;
  }
  FadeInOut->SetActive(false);  // a fade still playing starts over
  FadeInOut->SetActive(true);
}

// ---- a new puzzle ----

void PZ_GameManager::InitGame() {
  StopRoutine(preStart_);  // a puzzle cut before the last one started
  PlayGameAnimation("PZ_WinAnimationReset");
  isDragging_ = false;
  draggingIndex_ = -1;
  if (puzzleSprites_.empty() || !pieceManager_) {
    engine::Log::Error("Puzzles: no picture or no piece manager to cut a puzzle with");
    return;
  }
  pieceManager_->ClearPuzzle();  // the last puzzle's pictures go before the next one's load
  puzzleSprite_ = PickPicture();
  if (!puzzleSprite_.pixels) {
    engine::Log::Error("Puzzles: no picture could be read to cut a puzzle with");
    return;
  }
  ResizePuzzle();
  pieceManager_->CreatePuzzle();
  placedPieces_ = 0;
  inGameStatus_ = PZ_InGameStatus::Prestart;
  helpOpen_ = false;
  preStart_ = StartRoutine(PreStart());
}

// Draws at random until a picture has pixels. Each failure shortens the list, so the loop ends; a
// result without pixels means none could be read, and InitGame stops there.
PZ_Picture PZ_GameManager::PickPicture() {
  while (!puzzleSprites_.empty()) {
    const auto i = static_cast<size_t>(engine::Random::Range(0, static_cast<int>(puzzleSprites_.size())));
    PZ_Picture picture = puzzleSprites_[i].pixels ? puzzleSprites_[i] : PZ_Picture::Load(puzzleSprites_[i].name);
    if (picture.pixels) return picture;
    puzzleSprites_.erase(puzzleSprites_.begin() + static_cast<std::ptrdiff_t>(i));  // not tried again
  }
  return {};
}

engine::Routine PZ_GameManager::PreStart() {
  startTime_ = Now();
  co_await engine::WaitSeconds(preStartDuration_);
  // Help opened during the wait holds the puzzle here, and closing it restores the Prestart
  // status. The start time is then taken afresh so that the slide begins at 0.
  co_await engine::WaitWhile([this] { return inGameStatus_ == PZ_InGameStatus::TutorialOpened; });
  startTime_ = Now();
  inGameStatus_ = PZ_InGameStatus::MovingPieces;
  activeLayer_ = PZ_Layer::Game;
  minigame::ShowBanner();
}

void PZ_GameManager::ResizePuzzle() {
  engine::Camera* camera = engine::Camera::main();
  const float aspect = camera ? camera->aspect() : 1080.0f / 1920.0f;
  layout_ = LayoutFor(currentLevel_.size_, aspect);
  const float t = NormalizedAspect(aspect);
  for (const Handle<GameObject>& container : {pieceManager_->pieceContainer, pieceManager_->modelContainer}) {
    if (!container) continue;
    const float z = container->transform().localPosition().z;
    container->transform().SetLocalScale({layout_.scale, layout_.scale, 1});
    container->transform().SetLocalPosition({layout_.x, layout_.containerY, z});
  }
  engine::Log::Info("borderSize is " + std::to_string(layout_.borderSize) + " with normalizedAR " + std::to_string(t) +
                    " and maxBorderSize 6.2 with minBorderSize 4.5");
  for (const Handle<GameObject>& board : {pieceManager_->borderContainer, bgPz}) {
    if (!board) continue;
    const float z = board->transform().localPosition().z;
    board->transform().SetLocalPosition({0, layout_.borderY, z});
    board->transform().SetLocalScale({layout_.borderSize, layout_.borderSize, 1});
  }
  SetLocalY(topLimit_, layout_.topY);
  SetLocalY(botlimit_, layout_.bottomY);
}

// ---- per frame ----

void PZ_GameManager::Update() {
  if (activeLayer_ != PZ_Layer::Game || !pieceManager_) return;
  const auto& pieces = pieceManager_->pieceList_;
  switch (inGameStatus_) {
    case PZ_InGameStatus::MovingPieces: {
      // Share of the slide done: 0.5 s of 2 s is 0.25. A duration of 0 counts as finished, which
      // avoids dividing by zero. The unclamped ratio decides the end, after the pieces have been
      // put at t = 1.
      const float ratio = startAnimationDuration_ > 0 ? (Now() - startTime_) / startAnimationDuration_ : 1;
      const float t = std::clamp(ratio, 0.0f, 1.0f);
      for (const auto& p : pieces)
        if (p) p->transform().SetPosition(engine::Vec3::Lerp(p->originalPosition_G, p->startPosition_G, t));
      if (ratio < 1) break;
      // The final glide starts from originalPosition_G, so that has to become the place where this
      // slide left the piece.
      for (const auto& p : pieces)
        if (p) p->originalPosition_G = p->startPosition_G;
      StartPlaying();
      break;
    }
    case PZ_InGameStatus::Playing:
      if (!runGameTimer_) break;
      elapsedGameTime_ = storedTime_ + Now() - startTime_;
      if (pieceManager_->modelRenderer)
        pieceManager_->modelRenderer->color.a =
            GuideAlpha(elapsedGameTime_, levelTime_, pieceManager_->modelStartAlpha_);
      break;
    case PZ_InGameStatus::EndAnimation: {
      if (inPosition_) break;
      const float ratio = finalMovementDuration_ > 0 ? (Now() - startTime_) / finalMovementDuration_ : 1;
      const float t = std::clamp(ratio, 0.0f, 1.0f);
      for (const auto& p : pieces) {
        // Placed pieces are home already; the glide matters when a puzzle ends with pieces still
        // loose.
        if (!p || p->placed_) continue;
        const engine::Vec3 home{p->correctPosition_G.x, p->correctPosition_G.y, 0};
        p->transform().SetPosition(engine::Vec3::Lerp(p->originalPosition_G, home, t));
      }
      if (ratio >= 1) inPosition_ = true;
      break;
    }
    default:
      break;
  }
}

void PZ_GameManager::StartPlaying() {
  isGameRunning = true;
  storedTime_ = 0;
  inGameStatus_ = PZ_InGameStatus::Playing;
  inPosition_ = false;
  levelTime_ = static_cast<float>(currentLevel_.time_);
  startTime_ = Now();
  placedPieces_ = 0;
  timeOver_ = false;
  runGameTimer_ = true;
}

// ---- completion ----

void PZ_GameManager::CheckFinal() {
  if (placedPieces_ != currentLevel_.size_ * currentLevel_.size_) return;
  runGameTimer_ = false;
  EndAnimation();
}

void PZ_GameManager::EndAnimation() {
  minigame::HideBanner();
  inGameStatus_ = PZ_InGameStatus::EndAnimation;
  isDragging_ = false;
  draggingIndex_ = -1;
  startTime_ = Now();
  PlayGameAnimation("PZ_WinAnimation");
  SetShown(correctEffect, true);
  // Read before the count goes up: 0 resolved gives the small celebration, 1 the big one, 2 the
  // small one again.
  const bool second = puzzlesResolved % 2 == 1;
  ++puzzlesResolved;
  if (second)
    LoadVictoryInSeconds();
  else
    StartRoutine(SmallCelebration(1));
}

engine::Routine PZ_GameManager::SmallCelebration(float seconds) {
  // Off and on, because EndAnimation has just shown the effect and its confetti starts on
  // enabling.
  SetShown(correctEffect, false);
  SetShown(correctEffect, true);
  PlayClip(celebrationClip);
  co_await engine::WaitSeconds(seconds);
  FadeToChangeLayer(PZ_Action::RestartLevel);
}

void PZ_GameManager::LoadVictoryInSeconds() {
  engine::Log::Info("Victoria");
  StartRoutine(BigCelebration(4));
}

engine::Routine PZ_GameManager::BigCelebration(float seconds) {
  SetShown(correctEffect, true);
  co_await engine::WaitSeconds(1);
  // Comes before the celebration is shown: its jingle starts on showing, and stopping the music
  // later would cut that off.
  if (AudioManager* audio = AudioManager::Instance()) audio->StopMusic(true);
  SetShown(celebration, true);
  co_await engine::WaitSeconds(seconds);
  minigame::ShowInterstitial();
  co_await engine::NextFrame();
  if (AudioManager* audio = AudioManager::Instance(); audio && musicLoop) audio->PlayMusic(musicLoop, 1);
  // Called directly, not through the fade: ChangeLayerFromFade stops all the manager's routines,
  // this one included, and the celebration would not be hidden below.
  InitGame();
  co_await engine::WaitSeconds(1);
  SetShown(celebration, false);
}

void PZ_GameManager::TimeOver() {
  timeOver_ = true;
  SetShown(GameTimer_, false);
  runGameTimer_ = false;
  EndAnimation();
}

void PZ_GameManager::ChecKScoreAndEndAnimation() {
  runGameTimer_ = false;
  EndAnimation();
}

// ---- leaving and layers ----

void PZ_GameManager::BackButtonPress() {
  if (activeLayer_ == PZ_Layer::LevelSelector || activeLayer_ == PZ_Layer::Game) PressHomeButton();
}

void PZ_GameManager::PressHomeButton() { minigame::GoHome(gameObject().engine()); }

void PZ_GameManager::PressLevelSelectorButton() {
  if (activeLayer_ != PZ_Layer::Game) return;
  FadeToChangeLayer(PZ_Action::CloseLevel);
  isGameRunning = false;
}

// Runs from the fade at full cover, or at once when there is no fade object. The actions that
// change the level or puzzle stop the manager's routines first, so a celebration still waiting
// can't start another change; the fade's routine belongs to another object and isn't stopped by
// that.
void PZ_GameManager::ChangeLayerFromFade() {
  switch (action_) {
    case PZ_Action::OpenLevel:
      StopAllRoutines();
      SetShown(Game, true);
      InitGame();
      activeLayer_ = PZ_Layer::Game;
      engine::Log::Info("Active Layer is Game");
      break;
    case PZ_Action::CloseLevel:
      StopAllRoutines();
      Initialize(true);
      SetShown(LevelSelector, true);
      activeLayer_ = PZ_Layer::LevelSelector;
      break;
    case PZ_Action::RestartLevel:
      StopAllRoutines();
      InitGame();
      activeLayer_ = PZ_Layer::Game;
      break;
    case PZ_Action::NextLevel: {
      StopAllRoutines();
      const int code = std::atoi(currentLevel_.code_.c_str());
      // The code serves as an index from 0: "3" opens levels_[3], the fourth level, and a number
      // at or past the end leads to the selector layer. Text that doesn't begin with a number
      // reads as 0.
      if (code == LevelCount() || code < 0 || code >= LevelCount()) {
        Initialize(true);
        activeLayer_ = PZ_Layer::LevelSelector;
      } else {
        currentLevel_ = levelLoader_->levels_[static_cast<size_t>(code)];
        InitGame();
        activeLayer_ = PZ_Layer::Game;
      }
      break;
    }
    case PZ_Action::OpenTutorial:
      if (isGameRunning) {
        SetShown(Game, false);
        // Banks the time so far, and CloseTutorial restarts startTime_: with 12 s stored, the
        // clock goes on from 12 however long the panel was open.
        storedTime_ += Now() - startTime_;
      }
      SetShown(Tutorial, true);
      activeLayer_ = PZ_Layer::Tutorial;
      break;
    case PZ_Action::CloseTutorial:
      SetShown(Tutorial, false);
      if (isGameRunning) {
        SetShown(Game, true);
        activeLayer_ = PZ_Layer::Game;
        startTime_ = Now();
      } else {
        activeLayer_ = PZ_Layer::LevelSelector;
      }
      break;
  }
}

// ---- helpers ----

void PZ_GameManager::SetShown(const Handle<GameObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}

void PZ_GameManager::PlayGameAnimation(const char* clip) {
  // A missing animation or clip is skipped without an error, so a misspelt name shows up as a
  // board that doesn't move.
  if (gameAnimation && gameAnimation->GetClip(clip)) gameAnimation->Play(clip);
}

}  // namespace cloudhop
