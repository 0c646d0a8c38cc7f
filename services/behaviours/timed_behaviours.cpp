/*
 * Drives three timed effects in different ways: frame times summed and reset at each change, a
 * start time compared every frame, and a delay handed once to the engine's destroy.
 */
#include "services/behaviours/timed_behaviours.h"

#include "platform/core/random.h"

namespace cloudhop {

void ChangeBetweenSprites::Awake() {
  if (!image) image = GetComponent<engine::Image>();
}

void ChangeBetweenSprites::Update() {
  elapsed_ += engine::Time::deltaTime();
  // An empty list must return here, since the modulo below would divide by zero.
  if (elapsed_ < wait_ || spritesToChange.empty()) return;
  const int count = static_cast<int>(spritesToChange.size());
  index_ %= count;  // a list of one picture
  if (engine::Image* target = image.get()) ShowSprite(*target, spritesToChange[index_]);
  index_ = (index_ + 1) % count;
  wait_ = engine::Random::Range(minTimeToChange, maxTimeToChange);
  elapsed_ = 0;
}

void DisableInTime::OnEnable() { enabledAt_ = engine::Time::time(); }

void DisableInTime::Update() {
  if (engine::Time::time() - enabledAt_ > timeSeconds) gameObject().SetActive(false);
}

void KillParticles::Awake() { engine::Destroy(&gameObject(), lifeTime_); }

}  // namespace cloudhop
