/*
 * Runs the fruit-cutting game as coroutines: one opens the game, one carries a level-up and one
 * the pause after a cut bomb. The manager holds score and level, while a separate spawner loops on
 * its own timer and throws only as long as the manager leaves its canSpawnFruits flag set. In
 * return the spawner asks the manager for the current level's longest delay. Each finds the other
 * through the last created instance, and both cope with the other being absent.
 */
#include "games/cut_the_fruits/ctf_game_manager.h"

#include "games/cut_the_fruits/ctf_fruit.h"
#include "platform/core/log.h"
#include "platform/tween/engine_tweens.h"
#include "services/audio/audio_manager.h"
#include "services/behaviours/singleton.h"
#include "services/celebration/game_intro_manager.h"
#include "services/celebration/tutorial_manager.h"
#include "services/minigame/minigame_link.h"

namespace cloudhop {

using engine::WaitSeconds;

namespace {

void PlayMusic(const engine::AudioClipPtr& clip) {
  if (AudioManager* audio = AudioManager::Instance(); audio && clip) audio->PlayMusic(clip, 1);
}

void StopMusic() {
  if (AudioManager* audio = AudioManager::Instance()) audio->StopMusic(true);
}

}  // namespace

// ---- the game manager ----

CutTheFruits_GameManager* CutTheFruits_GameManager::Instance() { return LastCreated<CutTheFruits_GameManager>::Get(); }

void CutTheFruits_GameManager::Awake() {
  LastCreated<CutTheFruits_GameManager>::Set(this);
  gameObject().AddComponent<minigame::BackKey>([this] { GoToMainMenu(); });
}

void CutTheFruits_GameManager::Start() { StartRoutine(StartGameSequence()); }

// Moves the blade's input and the spawner's flag together. The bomb pause is the one place that
// brings them back at different times.
void CutTheFruits_GameManager::SetPlaying(bool playing) {
  SetInputEnabled(playing);
  if (CutTheFruits_FruitSpawner* spawner = CutTheFruits_FruitSpawner::Instance()) spawner->canSpawnFruits = playing;
}

engine::Routine CutTheFruits_GameManager::StartGameSequence() {
  UpdateScoreProgress();
  intro_ = gameObject().engine().FindObjectOfType<GameIntroManager>(true);
  // The waits capture `this` only: a temporary in a co_await that owns a handle is not safe with GCC 12.
  if (intro_) co_await engine::WaitUntil([this] { return !intro_ || intro_->IntroFinished(); });
  co_await WaitSeconds(0.2f);
  minigame::ShowBanner();
  co_await WaitSeconds(0.4f);
  PlayMusic(_gameMusic);
  // The blade would cut behind an open how-to-play panel: the game waits for it to close.
  co_await engine::WaitUntil([] {
    // Looked up again on each check, so a scene without a tutorial does not hold the game back.
    TutorialManager* tutorial = TutorialManager::Instance();
    return !tutorial || !tutorial->TutorialIsOpen();
  });
  SetPlaying(true);
}

void CutTheFruits_GameManager::UpdateScoreProgress() {
  if (_scoreProgressSlider) _scoreProgressSlider->SetValue(CTFProgressValue(_score, _level));
}

void CutTheFruits_GameManager::AddScore() {
  ++_score;
  UpdateScoreProgress();
  // At level 1 the tenth fruit gets here (1 + 9). The sequence raises the level and clears the
  // score before its first wait, so the next count starts from zero.
  if (_score >= CTFFruitsToFinish(_level)) StartRoutine(NextLevelSequence());
}

void CutTheFruits_GameManager::PlayPositiveSound() {
  if (_positiveAudioClips.empty()) return;
  // The upper bound is exclusive, which makes the draw a valid index. The empty list has to return
  // first because it has no index to draw.
  const int i = engine::Random::Range(0, static_cast<int>(_positiveAudioClips.size()));
  if (AudioManager* audio = AudioManager::Instance(); audio && _positiveAudioClips[i])
    audio->PlaySound(_positiveAudioClips[i], 1.0f, true);
}

engine::Routine CutTheFruits_GameManager::NextLevelSequence() {
  // A bomb's pause must not hand input or throws back during the celebration.
  StopRoutine(bombSequence_);
  ++levelsWon;
  engine::Log::Info("Victoria");
  SetInputEnabled(false);
  ++_level;
  // The bar is not redrawn here: it stays full through the celebration and drops only after the
  // panel has gone.
  _score = 0;
  SetPlaying(false);
  co_await WaitSeconds(0.4f);
  StopMusic();
  co_await WaitSeconds(0.4f);
  minigame::HideBanner();
  PlayPositiveSound();
  if (_celebrationCanvasGroup) {
    _celebrationCanvasGroup->gameObject().SetActive(true);
    FadeGroup(0, 1, kCelebrationFadeIn);
  }
  // Counts from the start of the fade-in, so the panel stands at full strength for about 3.5 of
  // these 4 seconds.
  co_await WaitSeconds(kCelebrationShown);
  FadeGroup(1, 0, kCelebrationFadeOut);
  co_await WaitSeconds(kCelebrationFadeOut);
  if (_celebrationCanvasGroup) {
    // The wait is exactly as long as the fade, so its tween may still have a last step to make; it
    // is ended before the panel is hidden.
    engine::tweens::Kill(_celebrationCanvasGroup->gameObject());
    _celebrationCanvasGroup->gameObject().SetActive(false);
  }
  minigame::ShowInterstitial();
  UpdateScoreProgress();
  co_await WaitSeconds(0.5f);
  PlayMusic(_gameMusic);
  co_await WaitSeconds(0.7f);
  minigame::ShowBanner();
  SetPlaying(true);
}

void CutTheFruits_GameManager::FadeGroup(float from, float to, float seconds) {
  engine::CanvasGroup* group = _celebrationCanvasGroup.get();
  if (!group) return;
  group->alpha = from;
  // The tween belongs to the panel's object, which is how the level-up can kill it there. The
  // setter holds a handle and does nothing once the group is gone.
  engine::tweens::Float(
      group->gameObject(), [from] { return from; },
      [g = _celebrationCanvasGroup](float a) {
        if (g) g->alpha = a;
      },
      to, seconds)
      .SetEase(engine::Ease::Linear);
}

void CutTheFruits_GameManager::SliceBomb() {
  ++bombsCut;
  // The handle is kept so that a level-up can stop the pause midway.
  bombSequence_ = StartRoutine(SliceBombSequence());
}

engine::Routine CutTheFruits_GameManager::SliceBombSequence() {
  _score = CTFScoreAfterBomb(_score);
  UpdateScoreProgress();
  SetPlaying(false);
  co_await WaitSeconds(0.3f);
  // The blade returns 1.2 s before the throws do, so fruits still in the air can be cut meanwhile.
  SetInputEnabled(true);
  co_await WaitSeconds(1.2f);
  if (CutTheFruits_FruitSpawner* spawner = CutTheFruits_FruitSpawner::Instance()) spawner->canSpawnFruits = true;
}

void CutTheFruits_GameManager::GoToMainMenu() { minigame::GoHome(gameObject().engine(), _buttonSound); }

// ---- the spawner ----

CutTheFruits_FruitSpawner* CutTheFruits_FruitSpawner::Instance() {
  return LastCreated<CutTheFruits_FruitSpawner>::Get();
}

void CutTheFruits_FruitSpawner::Awake() { LastCreated<CutTheFruits_FruitSpawner>::Set(this); }

void CutTheFruits_FruitSpawner::Start() { StartRoutine(SpawnFruits()); }

// Never ends: a closed flag or a missing point only skips one throw. The wait comes before every
// `continue`, so a skipped turn still gives control back to the engine. The flag is read after the
// wait, so a pause that begins during it also cancels the coming throw.
engine::Routine CutTheFruits_FruitSpawner::SpawnFruits() {
  for (;;) {
    // Read anew each turn, so a level-up shortens the pauses from the next wait on: at most 1 s at
    // level 1, 0.55 s at level 6. From level 11 it equals the default minDelay of 0.1 s.
    if (CutTheFruits_GameManager* manager = CutTheFruits_GameManager::Instance())
      maxDelay = manager->difficulty().maxDelay;
    co_await WaitSeconds(engine::Random::Range(minDelay, maxDelay));
    if (spawnPoints.empty()) continue;
    engine::GameObject* point =
        spawnPoints[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(spawnPoints.size())))].get();
    if (!canSpawnFruits || !point) continue;
    // The draw is a whole number from 0 to 99; at 20 percent the draws 0 to 19 give a bomb.
    const bool bomb = static_cast<float>(engine::Random::Range(0, 100)) < bombProbability_Percentage;
    Throw(*point, bomb);
  }
}

// Returns null without throwing when the template or an aim marker is missing. The copy is placed
// at the point before its manager is initialised with the two markers, and is destroyed after
// kLifetime if nothing has removed it sooner.
engine::GameObject* CutTheFruits_FruitSpawner::Throw(engine::GameObject& point, bool bomb) {
  const engine::Prefab& prefab = bomb ? bombTemplate : fruitTemplate;
  if (!prefab || !_leftDirectionMargin || !_rightDirectionMargin) return nullptr;
  engine::GameObject* copy = gameObject().engine().Instantiate(prefab, &gameObject());
  copy->transform().SetPosition(point.transform().position());
  copy->transform().SetRotation(point.transform().rotation());
  const engine::Vec3 left = _leftDirectionMargin->transform().position();
  const engine::Vec3 right = _rightDirectionMargin->transform().position();
  if (auto* b = copy->GetComponent<CutTheFruits_BombManager>(); bomb && b) b->InitBomb(left, right);
  if (auto* f = copy->GetComponent<CutTheFruits_FruitManager>(); !bomb && f) f->InitFruit(left, right);
  engine::Destroy(copy, kLifetime);
  ++thrown;
  return copy;
}

}  // namespace cloudhop
