/*
 * Steers a turn from announcement to celebration. LoadGame picks the list, the pace and a fresh
 * round, and its panel leads after a delay to StartGame, which lets Update send balloons. The
 * plane reports catches through Forget and then Correct or Wrong; the winning one starts the
 * Victory routine, which comes back to LoadGame. `gameStarted` holds balloons back during the
 * announcement, and `win` stops both Update and the catches until the next StartGame.
 */
#include "games/plane_operations/po_game_manager.h"

#include <algorithm>

#include "games/plane_operations/po_piece.h"
#include "platform/core/log.h"
#include "platform/tween/engine_tweens.h"
#include "platform/ui/rect_transform.h"
#include "services/audio/audio_manager.h"
#include "services/behaviours/scene_kit.h"
#include "services/celebration/celebration_manager.h"
#include "services/minigame/minigame_link.h"
#include "services/texts/game_texts_container.h"

namespace cloudhop {

using engine::GameObject;

namespace {

void SetActive(const engine::Handle<GameObject>& object, bool active) {
  if (object) object->SetActive(active);
}

void Fire(const engine::Handle<engine::Animator>& animator, const char* trigger) {
  if (animator) animator->SetTrigger(trigger);
}

LanguageCode CurrentLanguage() {
  const GameTextsContainer* texts = GameTextsContainer::Instance();
  return texts ? texts->language_ : LanguageCode::EN;
}

}  // namespace

// ---- lifecycle ----

PO_GameManager::PO_GameManager(PO_GameManagerSettings settings)
    : PO_GameManagerSettings(std::move(settings)), round_(neededScore) {}

void PO_GameManager::Awake() {
  if (Instance() != this) {  // another manager is live: this one goes
    engine::Destroy(this);
    return;
  }
  // Only the live manager gets here, so a duplicate adds no second back key handler.
  gameObject().AddComponent<minigame::BackKey>([this] { GoToMainMenu(); });
}

void PO_GameManager::Start() {
  if (targetTrigger) playerStartPosition = targetTrigger->transform().localPosition();
}

void PO_GameManager::Update() {
  // Nothing below runs after a win, which is why Correct draws the full bar itself.
  if (win) return;
  Fill(round_.fill());
  if (!gameStarted) return;
  // The clock works on copies of the public fields, so its times are written back even when no
  // balloon follows; a due balloon with no character to carry is skipped until the next interval.
  PO_BalloonClock clock{timeBetweenBallons, timeBetweenCorrect, timeLastBallons, timeLastCorrect};
  const PO_Spawn spawn = clock.Tick(engine::Time::time());
  timeLastBallons = clock.timeLastBallons;
  timeLastCorrect = clock.timeLastCorrect;
  if (spawn == PO_Spawn::None || !target || !respuestasToUse) return;
  if (spawn == PO_Spawn::Right) {
    SpawnBalloon(target->caracter);
  } else if (auto other = PODrawOther(*respuestasToUse, target->caracter, gameObject().engine().random())) {
    SpawnBalloon(*other);
  }
}

// ---- a turn ----

const std::vector<PosiblesRespuestas>& PO_GameManager::List(PO_AnswerList list) const {
  // `respuestasToUse` and `target` point into these vectors, so they must not be resized while a
  // turn uses them.
  switch (list) {
    case PO_AnswerList::Vocales:
      return posiblesRespuestasVocales;
    case PO_AnswerList::Numeros:
      return posiblesRespuestasNumeros;
    default:
      return posiblesRespuestas;
  }
}

// The counter rises and the list is chosen before the panel opens, because FadeInChangeLetterPanel
// hands `turns` to the timer and draws the target from `respuestasToUse`. Balloons already falling
// keep their speed; the new `nubeSpeed` reaches later ones.
void PO_GameManager::LoadGame() {
  ++turns;
  respuestasToUse = &List(POListFor(gameObject().engine().random().Value()));
  FadeInChangeLetterPanel();
  lvlNumber = PO_StaticInfo::LoadLvlNum();
  gameStarted = false;
  const PO_Difficulty pace = PODifficulty(lvlNumber);
  timeBetweenBallons = pace.timeBetweenBallons;
  timeBetweenCorrect = pace.timeBetweenCorrect;
  nubeSpeed = pace.nubeSpeed;
  round_ = PO_Round(neededScore);
  currentScore = 0;
  if (targetTrigger) targetTrigger->transform().SetLocalPosition(playerStartPosition);
}

// A finished fade-out leaves the panel inactive, so it is switched on again, and a fade still
// running is killed so that two do not pull at the alpha. Without a panel the target and the timer
// still go ahead.
void PO_GameManager::FadeInChangeLetterPanel() {
  engine::CanvasGroup* group = changeLetterPanelCanvasGroup.get();
  if (group) {
    group->gameObject().SetActive(true);
    engine::tweens::Kill(group->gameObject());
  }
  ChangeTarget();
  if (group) {
    group->blocksRaycasts = true;
    kit::FadeAlpha(*group, 1, kPanelFadeSeconds);
  }
  StartRoutine(PanelTimer(turns));
}

engine::Routine PO_GameManager::PanelTimer(int turn) {
  co_await engine::WaitSeconds(kPanelSeconds);
  if (turn == turns) FadeOutChangeLetterPanel();  // a later turn has its own timer
}

void PO_GameManager::ChangeTarget() {
  if (!respuestasToUse) return;
  const auto i = PODrawTarget(*respuestasToUse, target, gameObject().engine().random());
  if (!i) return;
  target = &(*respuestasToUse)[*i];
  if (changeLetterPanelText) changeLetterPanelText->text = target->caracter;
  if (targetText) targetText->text = target->caracter;
  if (target->ES) StartRoutine(LetterSoundAfter(target, kLetterDelay));
}

engine::Routine PO_GameManager::LetterSoundAfter(const PosiblesRespuestas* pr, float seconds) {
  co_await engine::WaitSeconds(seconds);
  PlayLetterSound(*pr);
}

void PO_GameManager::PlayLetterSound(const PosiblesRespuestas& pr) { PlaySceneSound(pr.Clip(CurrentLanguage())); }

// Play starts at once, while the panel is still fading, so it stops blocking touches here and not
// at the end of the fade.
void PO_GameManager::FadeOutChangeLetterPanel() {
  if (engine::CanvasGroup* group = changeLetterPanelCanvasGroup.get()) {
    engine::tweens::Kill(group->gameObject());
    kit::FadeAlpha(*group, 0, kPanelFadeSeconds).OnComplete([this] { DeactivateChangeLetterPanel(); });
    group->blocksRaycasts = false;
  }
  StartGame();
}

void PO_GameManager::DeactivateChangeLetterPanel() {
  if (changeLetterPanelCanvasGroup) changeLetterPanelCanvasGroup->gameObject().SetActive(false);
}

// The wait for a right balloon counts from here, so at level 0 the first comes more than 5 seconds
// into play. `timeLastBallons` is not reset: after a win the pauses add up to 8 seconds, beyond
// the longest gap of 3, so a first balloon is due at once.
void PO_GameManager::StartGame() {
  if (AudioManager* audio = AudioManager::Instance(); audio && musicLoopClip) audio->PlayMusic(musicLoopClip, 1);
  gameStarted = true;
  timeLastCorrect = engine::Time::time();
  win = false;
  minigame::ShowBanner();
}

void PO_GameManager::SpawnBalloon(const std::string& caracter) {
  if (!PO_Balloon || !balloonsSpawnPoint) return;
  GameObject* balloon = gameObject().engine().Instantiate(PO_Balloon, balloonsSpawnPoint.get());
  if (auto* piece = balloon->GetComponent<PO_Piece>()) piece->Setup(caracter, nubeSpeed);
  engine::RectTransform& rt = engine::EnsureRectTransform(*balloon);
  const float w = rt.rect().width;
  // Without a canvas the balloon's own width stands in for the sky's, which leaves no room either
  // side and puts it at x = 0.
  const float W = CanvasSize ? engine::EnsureRectTransform(*CanvasSize).rect().width : w;
  rt.SetAnchoredPosition({POBalloonX(w, W, gameObject().engine().random()), 0});
  // Balloons that fall off the bottom destroy themselves without calling Forget, so their empty
  // handles are cleared here.
  std::erase_if(balloons_, [](const auto& h) { return !h; });
  balloons_.emplace_back(balloon);
}

void PO_GameManager::Forget(GameObject& balloon) {
  std::erase_if(balloons_, [&balloon](const auto& h) { return !h || h.get() == &balloon; });
}

void PO_GameManager::Fill(float amount) {
  if (scoreImage) scoreImage->fill.amount = amount;
}

// ---- catching ----

void PO_GameManager::Correct() {
  if (win) return;
  Fire(targetTrigger, "point");
  const PO_Round::Catch result = round_.Take(true);
  currentScore = round_.score();
  PlaySceneSound(correctClip);
  if (target) PlayLetterSound(*target);
  if (result != PO_Round::Catch::Won) return;
  Fill(round_.fill());
  minigame::HideBanner();
  win = true;
  LoadVictoryInSeconds(kVictorySeconds);
}

void PO_GameManager::Wrong() {
  if (win) return;
  Fire(targetTrigger, "fail");
  if (failEffect) {
    failEffect->SetActive(false);  // plays again from the start
    failEffect->SetActive(true);
  }
  PlaySceneSound(wrongClip);
  Fire(cameraShake, "Shake");
  round_.Take(false);
  currentScore = round_.score();
}

// ---- winning ----

void PO_GameManager::LoadVictoryInSeconds(float seconds) {
  ++victories;
  engine::Log::Info("Victoria");
  StartRoutine(Victory(seconds));
}

// Confetti comes at 0 s, the celebration at 1 s, the next LoadGame at 5 s with kVictorySeconds of
// 4, and the effect goes at 6 s, during the new announcement. The music stopped here comes back in
// StartGame.
engine::Routine PO_GameManager::Victory(float seconds) {
  SetActive(completedConfetti, true);
  co_await engine::WaitSeconds(1);
  if (AudioManager* audio = AudioManager::Instance()) audio->StopMusic(true);
  SetActive(victoryEffect, true);
  if (CelebrationManager* celebration = CelebrationManager::Instance();
      celebration && !celebration->IsPlayingAnimation())
    celebration->PlayCelebrationAnimation();
  co_await engine::WaitSeconds(seconds);
  LoadGame();
  co_await engine::WaitSeconds(1);
  SetActive(victoryEffect, false);
}

// ---- tutorial and leaving ----

void PO_GameManager::OpenTutorial() {
  if (minigame::IsFirstTime(PP_TUT)) SetActive(Tutorial, true);
}

// The flag is read before it is marked, so the first close starts a turn and a later one just
// hides the tutorial, leaving the running turn alone.
void PO_GameManager::CloseTutorial() {
  if (minigame::IsFirstTime(PP_TUT)) {
    minigame::MarkSeen(PP_TUT);
    LoadGame();
  }
  SetActive(Tutorial, false);
}

void PO_GameManager::GoToMainMenu() { minigame::GoHome(gameObject().engine(), buttonSound); }

void PO_GameManager::ShowInterstitial() { minigame::ShowInterstitial(); }

}  // namespace cloudhop
