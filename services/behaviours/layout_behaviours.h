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
// corners). Works on simple images; the picture's aspect is not preserved.
class AlphaNonClickable : public engine::Behaviour, public AlphaNonClickableSettings {
 public:
  AlphaNonClickable() = default;
  explicit AlphaNonClickable(AlphaNonClickableSettings settings) : AlphaNonClickableSettings(settings) {}

  // Whether a screen point (engine pixels) inside the picture lands on a pixel opaque enough.
  bool TakesTouchAt(engine::Vec2 screen);

  // Around the event system's pass: the picture stops taking touches while
  // every finger is over its clear parts, and takes them again after.
  void BeforePointerEvents();
  void AfterPointerEvents();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  const engine::Pixels* PixelsOf(const engine::Image& image);

  engine::Handle<engine::Image> image_;
  std::shared_ptr<engine::Texture> cachedTexture_;
  engine::Pixels pixels_;
  bool suppressed_ = false;
};

}  // namespace cloudhop
