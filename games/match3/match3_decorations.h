#pragma once
// Small behaviours that decorate the match-3 scene: a twinkling starfield,
// an image whose alpha swings to and fro, an object that swings between two
// places, and an object that hides itself a while after it is shown.
#include <functional>
#include <vector>

#include "platform/core/engine.h"
#include "platform/tween/ease.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui.h"

namespace cloudhop {

// Scatters poolSize copies of starPrefab over its own rectangle (random size,
// place, turn and alpha), then every 0.3 s lets a random star that is not
// already changing fade to a new alpha and back, once or twice.
class StarGenerator : public engine::Behaviour {
 public:
  std::function<engine::GameObject*(engine::GameObject* parent)> starPrefab;  // a copy with an image
  int poolSize = 30;
  float minimumSize = 0.4f, maximumSize = 1;  // scale
  float starChangeDuration = 1.5f;            // seconds, the longest change
  static constexpr float kTwinkleEvery = 0.3f;

  int stars() const { return int(pool.size()); }

 protected:
  void Start() override;

 private:
  engine::Routine Twinkle();
  struct Star {
    engine::Handle<engine::RectTransform> rect;
    engine::Tween tween;
  };
  std::vector<Star> pool;
};

// The image's alpha from `from` to `to` over `duration`, back after another
// `duration`, and so on while enabled.
class PingpongAlpha : public engine::Behaviour {
 public:
  float from = 1, to = 0.4f, duration = 1;
  engine::Ease easeType = engine::Ease::InOutSine;
  engine::Handle<engine::Image> mImage;  // empty: the image on its object

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Routine Swing();
  bool started_ = false;  // the first swing waits for Start, when the settings are in
};

// The local position (the world one when isLocal is false) from `from` to
// `to` over `duration`, back after another `duration`, and so on while enabled.
class PingpongPosition : public engine::Behaviour {
 public:
  engine::Vec2 from, to;
  float duration = 1;
  engine::Ease easeType = engine::Ease::InOutSine;
  bool isLocal = true;

  void SetFrom_CurrentLocalPosition();
  void SetTo_CurrentLocalPosition();
  void SetLocalPosition_From();
  void SetLocalPosition_To();

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Routine Swing();
  void MoveTo(engine::Vec2 target);
  bool started_ = false;
};

// Each time its object is shown, hides it again activeFalseTime seconds later.
class OffTimer : public engine::Behaviour {
 public:
  float activeFalseTime = 1;

 protected:
  void Start() override;
  void OnEnable() override;

 private:
  engine::Routine HideLater();
  bool started_ = false;
};

}  // namespace cloudhop
