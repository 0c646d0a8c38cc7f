#pragma once
// Behaviours that shape how a UI picture is laid out or touched.
#include <memory>

#include "platform/core/engine.h"
#include "platform/render/texture.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace cloudhop {

struct SquareSpriteSettings {
  engine::Handle<engine::RectTransform> viewportRT;
  float widthScale = 1;
};

// Before its first frame, makes its rectangle a square as wide as viewportRT × widthScale.
class SquareSprite : public engine::Behaviour, public SquareSpriteSettings {
 public:
  SquareSprite() = default;
  explicit SquareSprite(SquareSpriteSettings settings) : SquareSpriteSettings(std::move(settings)) {}

 protected:
  void Start() override;
};

struct AlphaNonClickableSettings {
  float alphaThreshold = 1;  // 0..1
};

// Its picture takes touches only where the picture's alpha reaches
// alphaThreshold (a round button in a square picture takes no touch at its
// corners): it sets the image's own hit threshold while enabled, so every
// finger is tested on its own pixel.
class AlphaNonClickable : public engine::Behaviour, public AlphaNonClickableSettings {
 public:
  AlphaNonClickable() = default;
  explicit AlphaNonClickable(AlphaNonClickableSettings settings) : AlphaNonClickableSettings(settings) {}

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Handle<engine::Image> image_;
};

}  // namespace cloudhop
