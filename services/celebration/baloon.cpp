/*
 * Picks a balloon's look and speeds once at start, moves it every frame, and on the first touch
 * starts fade, swell and particles together. The destroy is delayed, so the balloon drifts on
 * while its particles play. The canvas scale factor has to be set before Start, which applies it
 * to the particles once.
 */
#include "services/celebration/baloon.h"

#include "platform/core/random.h"
#include "platform/tween/engine_tweens.h"
#include "services/behaviours/sound.h"
#include "services/celebration/celebration_manager.h"

namespace cloudhop {

void Baloon::Start() {
  _image = GetComponent<engine::Image>();
  _particles = gameObject().GetComponentInChildren<engine::ParticleSystem>(true);
  _speed = engine::Random::Range(_minSpeed, _maxSpeed);
  _horizontalSpeed = engine::Random::Range(-_maxHorizontalSpeed, _maxHorizontalSpeed);
  const int spriteIndex = engine::Random::Range(0, static_cast<int>(_sprites.size()));
  const int colorIndex = engine::Random::Range(0, static_cast<int>(_colors.size()));
  if (!_colors.empty()) _color = _colors[colorIndex];
  if (engine::Image* image = _image.get()) {
    if (!_sprites.empty()) ShowSprite(*image, _sprites[spriteIndex]);
    image->color = _color;
  }
  if (engine::ParticleSystem* ps = _particles.get()) {
    ps->settings.startColor = _color;
    ps->transform().SetLocalScale(ps->transform().localScale() * _canvasScaleFactor);
    ps->settings.gravityModifier *= _canvasScaleFactor;
  }
}

void Baloon::Update() {
  const float dt = engine::Time::deltaTime() * _canvasScaleFactor;
  engine::Transform& t = transform();
  const float turn = t.localRotation() * engine::kDeg2Rad;
  // Sideways follows the balloon's own tilt: at 90 degrees `right` is (0, 1), so the horizontal
  // speed adds to the rise.
  const engine::Vec3 right{std::cos(turn), std::sin(turn), 0};
  t.SetLocalPosition(t.localPosition() + engine::Vec3(0, _speed * dt, 0) + right * (_horizontalSpeed * dt));
}

void Baloon::OnPointerDown(const engine::PointerEventData&) {
  if (_popped) return;
  _popped = true;
  if (engine::Image* image = _image.get()) {
    // Lets touches reach what lies behind during the 1.5 s before the object goes.
    image->raycastTarget = false;
    engine::tweens::Float(
        gameObject(), [image] { return image->color.a; }, [image](float a) { image->color.a = a; }, 0, kPopSeconds);
  }
  engine::tweens::Scale(transform(), kPopScale, kPopSeconds);
  if (engine::ParticleSystem* ps = _particles.get()) ps->Play();
  if (const CelebrationManager* manager = CelebrationManager::Instance()) PlaySoundEffect(manager->baloon_explota);
  engine::Destroy(&gameObject(), kGoneAfterPop);
}

// The fade holds a raw pointer to the image, so it must not outlive the object.
void Baloon::OnDestroy() { engine::tweens::Kill(gameObject()); }

}  // namespace cloudhop
