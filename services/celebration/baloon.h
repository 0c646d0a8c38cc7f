#pragma once
// A balloon that floats up (and a little sideways) and pops when touched:
// it fades and swells, bursts into its particles, plays the celebration
// manager's pop sound and goes 1.5 s later. Speeds are canvas units per
// second in its parent's space, times the canvas scale factor.
#include <vector>

#include "platform/anim/particle_system.h"
#include "platform/core/engine.h"
#include "platform/ui/events.h"
#include "platform/ui/graphic.h"
#include "services/behaviours/sprite.h"

namespace cloudhop {

struct BaloonSettings {
  float _minSpeed = 25, _maxSpeed = 35;
  float _maxHorizontalSpeed = 15;
  std::vector<Sprite> _sprites;        // one is picked (none: the picture as built)
  std::vector<engine::Color> _colors;  // one tints the picture and its particles
};

class Baloon : public engine::Behaviour, public BaloonSettings, public engine::IPointerDownHandler {
 public:
  static constexpr float kPopSeconds = 0.2f;
  static constexpr float kPopScale = 1.3f;
  static constexpr float kGoneAfterPop = 1.5f;

  Baloon() = default;
  explicit Baloon(BaloonSettings settings) : BaloonSettings(std::move(settings)) {}

  void SetCanvasScaleFactor(float f) { _canvasScaleFactor = f; }
  void OnPointerDown(const engine::PointerEventData& e) override;
  bool popped() const { return _popped; }
  float speed() const { return _speed; }
  float horizontalSpeed() const { return _horizontalSpeed; }
  engine::Color color() const { return _color; }

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  float _speed = 0, _horizontalSpeed = 0;
  engine::Color _color = engine::Color::White();
  engine::Handle<engine::ParticleSystem> _particles;
  engine::Handle<engine::Image> _image;
  bool _popped = false;
  float _canvasScaleFactor = 1;
};

}  // namespace cloudhop
