#pragma once
// PO_Piece: a balloon that carries a character down the sky. It takes one of
// its pictures as it starts and falls at its speed, in world units per
// second; below `bottomY` it has left the screen and goes.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/texture.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"

namespace cloudhop {

struct PO_PieceSettings {
  engine::Handle<engine::Text> text;
  engine::Handle<engine::Image> balloonImage;
  std::vector<std::shared_ptr<engine::Texture>> differentBalloons;
  float bottomY = -8;
};

class PO_Piece : public engine::Behaviour, public PO_PieceSettings {
 public:
  explicit PO_Piece(PO_PieceSettings settings = {}) : PO_PieceSettings(std::move(settings)) {}

  std::string value;
  float speed = 1;

  void Setup(std::string character, float fallSpeed) {
    value = std::move(character);
    speed = fallSpeed;
    if (text) text->text = value;
  }

 protected:
  void Start() override {
    if (balloonImage && !differentBalloons.empty())
      balloonImage->SetTexture(
          differentBalloons[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(differentBalloons.size())))]);
  }
  void Update() override {
    engine::Transform& t = transform();
    const engine::Vec3 p = t.position();
    t.SetPosition({p.x, p.y - speed * engine::Time::deltaTime(), p.z});
    if (p.y < bottomY) engine::Destroy(&gameObject());
  }
};

}  // namespace cloudhop
