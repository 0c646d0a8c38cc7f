/*
 * Sizes a UI rectangle from a viewport's width and sets an image's alpha hit threshold while its
 * component is enabled.
 */
#include "services/behaviours/layout_behaviours.h"

#include "platform/core/log.h"

namespace cloudhop {

void SquareSprite::Start() {
  engine::RectTransform* viewport = viewportRT.get();
  engine::RectTransform* own = engine::AsRectTransform(&transform());
  if (!viewport || !own) return;
  // A viewport 800 wide with a widthScale of 0.5 gives a 400 by 400 square.
  const float side = viewport->rect().width * widthScale;
  own->SetSize({side, side});
}

void AlphaNonClickable::Awake() {
  image_ = GetComponent<engine::Image>();
  if (!image_) engine::Log::Warning("AlphaNonClickable on \"" + gameObject().name() + "\" has no image");
}

void AlphaNonClickable::OnEnable() {
  if (engine::Image* image = image_.get()) image->alphaHitTestMinimumThreshold = alphaThreshold;
}

void AlphaNonClickable::OnDisable() {
  // At 0 every pixel reaches the threshold, so transparent ones take touches again.
  if (engine::Image* image = image_.get()) image->alphaHitTestMinimumThreshold = 0;
}

}  // namespace cloudhop
