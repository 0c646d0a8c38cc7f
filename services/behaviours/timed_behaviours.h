#pragma once
// Behaviours that act on their object after a time: flip through pictures,
// hide it, destroy it. Seconds of the game clock.
#include <vector>

#include "platform/core/engine.h"
#include "platform/ui/graphic.h"
#include "services/behaviours/sprite.h"

namespace cloudhop {

struct ChangeBetweenSpritesSettings {
  engine::Handle<engine::Image> image;  // empty: the image on its own object
  std::vector<Sprite> spritesToChange;
  float minTimeToChange = 0.2f;
  float maxTimeToChange = 1;
};

// Shows the next picture each time a random wait has passed; the first
// change comes on the first frame, with the second picture of the list.
class ChangeBetweenSprites : public engine::Behaviour, public ChangeBetweenSpritesSettings {
 public:
  ChangeBetweenSprites() = default;
  explicit ChangeBetweenSprites(ChangeBetweenSpritesSettings settings)
      : ChangeBetweenSpritesSettings(std::move(settings)) {}
  int index() const { return index_; }

 protected:
  void Awake() override;
  void Update() override;

 private:
  int index_ = 1;
  float wait_ = 0;
  float elapsed_ = 0;
};

struct DisableInTimeSettings {
  float timeSeconds = 0.5f;
};

// Hides its object once more than timeSeconds have passed since it was enabled.
class DisableInTime : public engine::Behaviour, public DisableInTimeSettings {
 public:
  DisableInTime() = default;
  explicit DisableInTime(DisableInTimeSettings settings) : DisableInTimeSettings(settings) {}

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  double enabledAt_ = 0;
};

struct KillParticlesSettings {
  float lifeTime_ = 1;
};

// Destroys its object lifeTime_ seconds after its creation.
class KillParticles : public engine::Behaviour, public KillParticlesSettings {
 public:
  KillParticles() = default;
  explicit KillParticles(KillParticlesSettings settings) : KillParticlesSettings(settings) {}

 protected:
  void Awake() override;
};

}  // namespace cloudhop
