#pragma once
// A minigame's opening: the scene's music stops so the jingle plays alone,
// the background zooms out, the characters grow in and walk their paths one
// after another, then the intro layer fades away to reveal the game.
// Minigame managers wait for IntroFinished(), which turns true as the final
// fade starts. Skip() (a tap on the opening) goes straight to that fade.
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/tween/ease.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "services/behaviours/path_animation.h"

namespace cloudhop {

struct GameIntroSettings {
  engine::Handle<engine::CanvasGroup> _canvasGroup;  // the whole intro layer
  float _fadeDuration = 0.8f;
  float _fadeWaitDelay = 0;
  engine::Handle<engine::RectTransform> _bgRectTransform;
  float _startBgScale = 1.5f;
  float _bgScaleDuration = 4;
  engine::Ease _bgScaleEase = engine::Ease::OutQuart;
  std::vector<engine::Handle<PathAnimation>> _characterPaths;  // one per character, in order
  float _characterStartScale = 0.6f;
  float _characterScaleDuration = 3;
  engine::Ease _characterScaleEase = engine::Ease::InOutQuad;
  float _delayBetweenCharacters = 0.4f;
  engine::AudioClipPtr _introMusic;
};

class GameIntroManager : public engine::Behaviour, public GameIntroSettings {
 public:
  GameIntroManager() = default;
  explicit GameIntroManager(GameIntroSettings settings) : GameIntroSettings(std::move(settings)) {}

  bool IntroFinished() const { return IntroFinished_; }
  // Stops the walk and the jingle and starts the final fade (nothing once it has started).
  void Skip();

 protected:
  void Start() override;

 private:
  engine::Routine Intro();
  engine::Routine FadeAway();

  std::vector<engine::Handle<engine::RectTransform>> _characterRectTransforms;
  engine::Handle<engine::AudioSourceComponent> jingle_;
  bool IntroFinished_ = false;
};

}  // namespace cloudhop
