/*
 * Plays an intro as one coroutine: sound and starting scales are set up first, characters are then
 * started at fixed intervals, and a last wait covers what still runs before the fade. Skip() cuts
 * into that sequence and starts the same fade itself. IntroFinished_ joins the two routes: it is
 * set as the fade begins, so a later Skip() does nothing.
 */
#include "services/celebration/game_intro_manager.h"

#include <algorithm>

#include "platform/tween/engine_tweens.h"
#include "services/audio/audio_manager.h"

namespace cloudhop {
namespace {

void SetUniformScale(engine::Transform& t, float s) { t.SetLocalScale({s, s, s}); }

}  // namespace

void GameIntroManager::Start() {
  _characterRectTransforms.clear();
  // A missing path adds a null entry, so both character vectors keep the same indices for Intro().
  for (const auto& path : _characterPaths)
    _characterRectTransforms.emplace_back(path ? engine::AsRectTransform(&path->transform()) : nullptr);
  StartRoutine(Intro());
}

engine::Routine GameIntroManager::Intro() {
  if (AudioManager* audio = AudioManager::Instance()) {
    audio->StopMusic(false);  // the tune of the screen before must not play under the jingle
    if (_introMusic) jingle_ = audio->PlaySound(_introMusic, 1, true);
  }
  if (engine::RectTransform* bg = _bgRectTransform.get()) {
    SetUniformScale(*bg, _startBgScale);
    engine::tweens::Scale(*bg, 1, _bgScaleDuration).SetEase(_bgScaleEase);
  }
  for (const auto& rt : _characterRectTransforms)
    if (rt) SetUniformScale(*rt.get(), _characterStartScale);

  // Time the background zoom still needs. With the defaults and three characters it goes 4, 3.6,
  // 3.2, so the last wait is at least 3.2 s.
  float bgLeft = _bgScaleDuration;
  float wait = 0;
  const size_t count = _characterPaths.size();
  for (size_t i = 0; i < count; ++i) {
    if (engine::RectTransform* rt = _characterRectTransforms[i].get())
      engine::tweens::Scale(*rt, 1, _characterScaleDuration).SetEase(_characterScaleEase);
    PathAnimation* path = _characterPaths[i].get();
    if (path) path->Restart();
    wait = std::max({bgLeft, _characterScaleDuration, path ? path->duration : 0.0f});
    if (i + 1 < count) {
      bgLeft = std::max(bgLeft - _delayBetweenCharacters, 0.0f);
      co_await engine::WaitSeconds(_delayBetweenCharacters);
    }
  }
  co_await engine::WaitSeconds(wait + _fadeWaitDelay);
  co_await FadeAway();
}

void GameIntroManager::Skip() {
  if (IntroFinished_) return;
  // Must come before the fade is started, or Intro() would resume later and run FadeAway() a
  // second time.
  StopAllRoutines();
  if (engine::AudioSourceComponent* jingle = jingle_.get()) jingle->Stop();
  if (engine::RectTransform* bg = _bgRectTransform.get()) {
    engine::tweens::Kill(bg->gameObject());
    SetUniformScale(*bg, 1);
  }
  for (const auto& path : _characterPaths)
    if (path) path->Stop();
  StartRoutine(FadeAway());
}

engine::Routine GameIntroManager::FadeAway() {
  if (engine::CanvasGroup* group = _canvasGroup.get()) {
    engine::tweens::Float(
        group->gameObject(), [group] { return group->alpha; }, [group](float a) { group->alpha = a; }, 0, _fadeDuration)
        .SetEase(engine::Ease::Linear);
  }
  IntroFinished_ = true;
  co_await engine::WaitSeconds(_fadeDuration);
  gameObject().SetActive(false);
}

}  // namespace cloudhop
