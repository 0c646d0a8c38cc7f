#pragma once
// The full-screen celebration: the screen dims (and takes every touch), one
// animation chosen at random plays its picture and particles, then the screen
// clears. With the default timings it lasts 7.25 s plus one frame; the last
// 1.5 s read as IsFinishingAnimation. A counter lets a game celebrate every
// few rounds. The last manager created is Instance().
#include <vector>

#include "platform/anim/particle_system.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/engine.h"
#include "platform/tween/ease.h"
#include "platform/ui/graphic.h"

namespace cloudhop {

struct CelebrationAnimationSettings {
  engine::Handle<engine::Image> _image;
  engine::Handle<engine::ParticleSystem> _particles;  // played with the systems below it
  float _particlesDelay = 0.7f;
  engine::Vec3 _endImageLocalPos;  // where the picture travels to (parent's space)
  float _moveDuration = 1.5f;
  engine::Ease _moveEase = engine::Ease::InOutSine;
  float _appearDuration = 1.5f;
  float _stayDuration = 3;
  float _disappearDuration = 1;
};

// One celebration picture's animation, on the root of its template.
class CelebrationAnimation : public engine::Behaviour, public CelebrationAnimationSettings {
 public:
  CelebrationAnimation() = default;
  explicit CelebrationAnimation(CelebrationAnimationSettings settings)
      : CelebrationAnimationSettings(std::move(settings)) {}

  // Starts it; returns its length in seconds (appear + stay + disappear).
  float PlayAnimation(float canvasScaleFactor);

 private:
  void PlayParticles();
};

struct CelebrationManagerSettings {
  int _celebrateEachRounds = 3;
  engine::Handle<engine::Image> _blackBG;  // full-screen dimming layer
  float _fadeDuration = 0.8f;
  std::vector<engine::Prefab> animationTemplates;  // each builds a CelebrationAnimation at its root
  engine::AudioClipPtr baloon_explota;
  bool hasYeahSound = false, hasAplausosSound = false, hasWinSounds = false;
  engine::AudioClipPtr yeah_clip, aplausos_clip;
  std::vector<engine::AudioClipPtr> win_clips;
  int winClipIndex = -1;  // negative: a random win jingle
  float _canvasScaleFactor = 1;
};

class CelebrationManager : public engine::Behaviour, public CelebrationManagerSettings {
 public:
  static constexpr float kDimAlpha = 0.7f;
  static constexpr float kFinishingSeconds = 1;
  static constexpr float kAfterAnimationSeconds = 0.5f;

  CelebrationManager() = default;
  explicit CelebrationManager(CelebrationManagerSettings settings) : CelebrationManagerSettings(std::move(settings)) {}

  static CelebrationManager* Instance();

  void AddRoundCompleted() { ++_roundsCompleted; }
  bool WaitingToPlayAnimation() const { return _roundsCompleted >= _celebrateEachRounds; }
  // Starts a celebration (callers check IsPlayingAnimation first: a second
  // call during one runs alongside). The handle reads done one frame after
  // IsPlayingAnimation turns false.
  engine::RoutineHandle PlayCelebrationAnimation();
  // Cheer, applause and a win jingle, as chosen, all at once.
  void PlayCelebrationSounds();
  bool IsPlayingAnimation() const { return isPlaying_; }
  bool IsFinishingAnimation() const { return isFinishing_; }
  void SetNewCanvasPlaneDistance(float distance) { _canvasScaleFactor = distance / 100; }
  int roundsCompleted() const { return _roundsCompleted; }

 protected:
  void Awake() override;

 private:
  engine::Routine Celebrate();
  void FadeBackground(float alpha);

  int _roundsCompleted = 0;
  bool isPlaying_ = false;
  bool isFinishing_ = false;
};

}  // namespace cloudhop
