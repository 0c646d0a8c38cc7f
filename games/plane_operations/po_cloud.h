#pragma once
// PO_Cloud: a cloud drifting down past the plane. It takes a picture, a
// speed in [1, 2] world units per second and a size in [minScale, maxScale]
// as it starts; a cloud given a `pace` falls at that many world units per
// second instead. Below `bottomY` it comes round again above `topY` at a new
// x in [-halfWidth, halfWidth], so the sky never runs out of clouds.
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/texture.h"
#include "platform/ui/graphic.h"

namespace cloudhop {

struct PO_CloudSettings {
  engine::Handle<engine::Image> cloudImage;
  std::vector<std::shared_ptr<engine::Texture>> cloudSprites;
  float bottomY = -7, topY = 7, halfWidth = 3;
  float minScale = 0.5f, maxScale = 1.3f;
  std::function<float()> pace;
};

class PO_Cloud : public engine::Behaviour, public PO_CloudSettings {
 public:
  explicit PO_Cloud(PO_CloudSettings settings = {}) : PO_CloudSettings(std::move(settings)) {}

  float speed = 1;

 protected:
  void Start() override {
    if (cloudImage && !cloudSprites.empty())
      cloudImage->SetTexture(
          cloudSprites[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(cloudSprites.size())))]);
    speed = engine::Random::Range(1.0f, 2.0f);
    const float s = engine::Random::Range(minScale, maxScale);
    transform().SetLocalScale({s, s, 1});
  }
  void Update() override {
    engine::Transform& t = transform();
    engine::Vec3 p = t.position();
    if (pace) speed = pace();
    p.y -= speed * engine::Time::deltaTime();
    if (p.y < bottomY) p = {engine::Random::Range(-halfWidth, halfWidth), topY, p.z};
    t.SetPosition(p);
  }
};

}  // namespace cloudhop
