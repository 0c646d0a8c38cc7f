/*
 * Runs a celebration from start to end as a coroutine and plays its cheering on a separate call.
 * Celebrate dims the screen, makes a copy of a random template, lets its CelebrationAnimation
 * play, then clears the dim, destroys the copy and requests an interstitial. The animation reports
 * how long its picture shows, and that length paces the routine. Two flags tell other code whether
 * a celebration is running and whether it is in its last stretch.
 */
#include "services/celebration/celebration_manager.h"

#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/tween/engine_tweens.h"
#include "services/behaviours/singleton.h"
#include "services/behaviours/sound.h"
#include "services/celebration/interstitial.h"

namespace cloudhop {
namespace {

// Both lambdas hold a plain reference to the image, so the image must outlive the tween; its game
// object is passed along as the tween's owner.
engine::Tween FadeImage(engine::Image& image, float alpha, float seconds) {
  return engine::tweens::Float(
      image.gameObject(), [&image] { return image.color.a; }, [&image](float a) { image.color.a = a; }, alpha, seconds);
}

}  // namespace

// ---- CelebrationAnimation ----

float CelebrationAnimation::PlayAnimation(float canvasScaleFactor) {
  // Inactive effects are scaled too. The factor multiplies the current scale, so a second call on
  // the same copy would enlarge it again; Celebrate makes a new copy each time.
  for (engine::ParticleSystem* ps : gameObject().GetComponentsInChildren<engine::ParticleSystem>(true)) {
    // A sub-effect follows its parent effect's scale already.
    const engine::GameObject* parent = ps->gameObject().parent();
    if (parent && parent->GetComponent<engine::ParticleSystem>()) continue;
    ps->transform().SetLocalScale(ps->transform().localScale() * canvasScaleFactor);
  }
  // Scheduled before the picture is checked, so the particles play even when there is no picture.
  Invoke([this] { PlayParticles(); }, _particlesDelay);
  engine::Image* image = _image.get();
  if (!image) {
    engine::Log::Warning("CelebrationAnimation \"" + gameObject().name() + "\" has no picture");
  } else {
    // The move runs beside the fades and not in their sequence, so `_moveDuration` does not count
    // towards the returned length.
    engine::tweens::MoveLocal(image->transform(), _endImageLocalPos, _moveDuration).SetEase(_moveEase);
    image->SetEnabled(true);
    // Reset to clear white as it is enabled, so the picture fades in without first flashing at
    // full strength.
    image->color = {1, 1, 1, 0};
    engine::Sequence::Create()
        .Append(FadeImage(*image, 1, _appearDuration))
        .AppendInterval(_stayDuration)
        .Append(FadeImage(*image, 0, _disappearDuration))
        .OnComplete([picture = engine::Handle<engine::Image>(image)] {
          if (engine::Image* i = picture.get()) i->SetEnabled(false);
        })
        .SetTarget(&image->gameObject(), image->gameObject().token());
  }
  // Covers only the picture's time on screen. With 0.5 to appear, 2 to stay and 0.5 to disappear
  // it is 3 seconds, whatever the particles do.
  return _appearDuration + _stayDuration + _disappearDuration;
}

void CelebrationAnimation::PlayParticles() {
  engine::ParticleSystem* root = _particles.get();
  if (!root) return;
  // Like a particle effect with sub-effects: playing the root plays them all.
  for (engine::ParticleSystem* ps : root->gameObject().GetComponentsInChildren<engine::ParticleSystem>()) ps->Play();
}

// ---- CelebrationManager ----

CelebrationManager* CelebrationManager::Instance() { return LastCreated<CelebrationManager>::Get(); }

// The manager that woke last is the one Instance returns. The dim starts clear and lets taps
// through, since an invisible full-screen image would otherwise block the game below.
void CelebrationManager::Awake() {
  LastCreated<CelebrationManager>::Set(this);
  if (engine::Image* bg = _blackBG.get()) {
    bg->color.a = 0;
    bg->raycastTarget = false;
  }
}

engine::RoutineHandle CelebrationManager::PlayCelebrationAnimation() { return StartRoutine(Celebrate()); }

void CelebrationManager::FadeBackground(float alpha) {
  if (engine::Image* bg = _blackBG.get()) FadeImage(*bg, alpha, _fadeDuration).SetEase(engine::Ease::Linear);
}

engine::Routine CelebrationManager::Celebrate() {
  // Counting towards the next celebration starts afresh, however this one was started.
  _roundsCompleted = 0;
  isPlaying_ = true;
  isFinishing_ = false;
  // From here the dim catches taps, keeping them off the game until it has faded out again.
  if (engine::Image* bg = _blackBG.get()) bg->raycastTarget = true;
  FadeBackground(kDimAlpha);

  // Stays 0 when no animation can be played, so the first wait is empty but the later steps still
  // run and the flags are cleared.
  float length = 0;
  engine::Handle<engine::GameObject> copy;
  if (animationTemplates.empty()) {
    engine::Log::Warning("CelebrationManager has no animations to play");
  } else {
    // The upper bound is exclusive: six templates give 0 to 5.
    const int pick = engine::Random::Range(0, static_cast<int>(animationTemplates.size()));
    copy = engine::Instantiate(animationTemplates[pick], &gameObject());
    if (auto* animation = copy ? copy->GetComponent<CelebrationAnimation>() : nullptr) {
      length = animation->PlayAnimation(_canvasScaleFactor);
    } else {
      engine::Log::Warning("celebration template " + std::to_string(pick) + " has no CelebrationAnimation");
    }
  }
  // The dim starts to clear at nine tenths of the animation, so a 3-second one waits 2.7 and both
  // fade out together.
  co_await engine::WaitSeconds(0.9f * length);

  FadeBackground(0);
  co_await engine::WaitSeconds(_fadeDuration);

  if (engine::Image* bg = _blackBG.get()) bg->raycastTarget = false;
  isFinishing_ = true;
  co_await engine::WaitSeconds(kFinishingSeconds);

  // Checked again because the copy may have been destroyed during the waits. It goes before the
  // interstitial is requested, while `isPlaying_` is still true.
  if (copy) engine::Destroy(copy.get());
  RequestInterstitial();
  co_await engine::WaitSeconds(kAfterAnimationSeconds);

  isPlaying_ = false;
  // "Finishing" describes the last stretch of a celebration, not the time after it.
  isFinishing_ = false;
  co_await engine::NextFrame();
}

void CelebrationManager::PlayCelebrationSounds() {
  if (hasYeahSound) PlaySoundEffect(yeah_clip);
  if (hasAplausosSound) PlaySoundEffect(aplausos_clip);
  if (!hasWinSounds || win_clips.empty()) return;
  const int count = static_cast<int>(win_clips.size());
  // A negative `winClipIndex` means a random jingle, while any other value picks that one. With
  // three clips, 2 plays the last and 3 only logs a warning.
  const int index = winClipIndex < 0 ? engine::Random::Range(0, count) : winClipIndex;
  if (index < count) {
    PlaySoundEffect(win_clips[index]);
  } else {
    engine::Log::Warning("winClipIndex " + std::to_string(index) + " is past the win jingles");
  }
}

}  // namespace cloudhop
