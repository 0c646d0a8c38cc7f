#pragma once
// Around the play: fruits that tumble through the opening, the objective
// zone that keeps the progress bar clear of a notch, and the how-to-play
// panel's animation (a hand sweeps across a pineapple, which falls apart).
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/texture.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "services/celebration/tutorial_manager.h"

namespace cloudhop {

struct CutTheFruits_IntroFakeFruitsSettings {
  engine::Prefab fakeFruit;  // a UI picture with a physics body
  std::vector<std::shared_ptr<engine::Texture>> _sprites;
  float _generationDuration = 4;
  float _minFruitScale = 0.9f, _maxFruitScale = 1.2f;
  float _rotationRange = 50;
  float _minIntervalBetweenFruits = 0.2f, _maxIntervalBetweenFruits = 0.4f;
};

class CutTheFruits_IntroFakeFruitsGenerator : public engine::Behaviour, public CutTheFruits_IntroFakeFruitsSettings {
 public:
  explicit CutTheFruits_IntroFakeFruitsGenerator(CutTheFruits_IntroFakeFruitsSettings settings)
      : CutTheFruits_IntroFakeFruitsSettings(std::move(settings)) {}
  int made = 0;  // copies made

 protected:
  void Start() override;

 private:
  engine::Routine Generate();
  std::vector<engine::Handle<engine::GameObject>> copies_;
};

class CutTheFruits_ObjectiveZoneFitter : public engine::Behaviour {
 public:
  engine::Handle<engine::RectTransform> _safeArea;
  float _maxHeight = 200;  // reference pixels
  engine::Vec2 _lastScreenSize;

  void FitRect();

 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  engine::Vec2 _originalZoneSize;
  float _originalHeight = 0;
};

struct CutTheFruits_TutorialSettings {
  engine::Handle<engine::RectTransform> _handHolder;
  engine::Handle<engine::Image> _handTapIndicatorImage;
  engine::Handle<engine::RectTransform> _pinneapleTopPart, _pinneapleBottomPart;
};

class CutTheFruits_Tutorial : public TutorialManager, public CutTheFruits_TutorialSettings {
 public:
  static constexpr float kLoopSeconds = 4;
  static constexpr engine::Vec2 kHandEnd{225, -152};

  CutTheFruits_Tutorial(TutorialManagerSettings settings, CutTheFruits_TutorialSettings own)
      : TutorialManager(std::move(settings)), CutTheFruits_TutorialSettings(std::move(own)) {}

 protected:
  void Start() override;
};

}  // namespace cloudhop
