#include "services/behaviours/layout_behaviours.h"

#include <algorithm>
#include <vector>

#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"

namespace cloudhop {
namespace {

// Runs the filters just before and just after the event system (order 0).
class AlphaHitSystem : public engine::EngineSystem {
 public:
  explicit AlphaHitSystem(bool after) : after_(after) {}
  int order() const override { return after_ ? 1 : -1; }
  void OnPointerEvents() override {
    for (const auto& filter : Filters())
      if (AlphaNonClickable* f = filter.get()) after_ ? f->AfterPointerEvents() : f->BeforePointerEvents();
  }
  static std::vector<engine::Handle<AlphaNonClickable>>& Filters() {
    static std::vector<engine::Handle<AlphaNonClickable>> filters;
    return filters;
  }

 private:
  bool after_;
};

struct AfterAlphaHit : AlphaHitSystem {
  AfterAlphaHit() : AlphaHitSystem(true) {}
};
struct BeforeAlphaHit : AlphaHitSystem {
  BeforeAlphaHit() : AlphaHitSystem(false) {}
};

void EnsureSystems(engine::Engine& engine) {
  if (!engine.FindSystem<BeforeAlphaHit>()) engine.AddSystem<BeforeAlphaHit>();
  if (!engine.FindSystem<AfterAlphaHit>()) engine.AddSystem<AfterAlphaHit>();
}

}  // namespace

void SquareSprite::Start() {
  engine::RectTransform* viewport = viewportRT.get();
  engine::RectTransform* own = engine::AsRectTransform(&transform());
  if (!viewport || !own) return;
  const float side = viewport->rect().width * widthScale;
  own->SetSize({side, side});
}

void AlphaNonClickable::Awake() {
  image_ = GetComponent<engine::Image>();
  if (!image_) engine::Log::Warning("AlphaNonClickable on \"" + gameObject().name() + "\" has no image");
  auto& filters = AlphaHitSystem::Filters();
  std::erase_if(filters, [](const auto& h) { return !h; });
  filters.emplace_back(this);
  EnsureSystems(gameObject().engine());
}

void AlphaNonClickable::OnDestroy() {
  std::erase_if(AlphaHitSystem::Filters(), [this](const auto& h) { return !h || h.get() == this; });
}

const engine::Pixels* AlphaNonClickable::PixelsOf(const engine::Image& image) {
  if (!image.texture) return nullptr;
  if (image.texture != cachedTexture_) {
    cachedTexture_ = image.texture;
    pixels_ = cachedTexture_->ReadPixels();
  }
  return pixels_.empty() ? nullptr : &pixels_;
}

bool AlphaNonClickable::TakesTouchAt(engine::Vec2 screen) {
  engine::Image* image = image_.get();
  if (!image) return true;
  const engine::Pixels* pixels = PixelsOf(*image);
  if (!pixels) return true;  // a plain colour rectangle is opaque everywhere
  engine::Vec2 local;
  engine::ScreenPointToLocalPoint(image->rectTransform(), screen, &local);
  const engine::Rect r = image->rectTransform().rect();
  if (r.width <= 0 || r.height <= 0 || !r.Contains(local)) return false;
  const float u = (local.x - r.x) / r.width, v = (local.y - r.y) / r.height;
  const SDL_Rect src = image->sourceRect.value_or(SDL_Rect{0, 0, pixels->width, pixels->height});
  const int x = std::clamp(src.x + static_cast<int>(u * src.w), src.x, src.x + src.w - 1);
  const int y = std::clamp(src.y + static_cast<int>((1 - v) * src.h), src.y, src.y + src.h - 1);
  return (pixels->At(x, y) & 0xFF) / 255.0f >= alphaThreshold;
}

void AlphaNonClickable::BeforePointerEvents() {
  engine::Image* image = image_.get();
  if (!image || !image->raycastTarget || !isActiveAndEnabled() || engine::Input::touchCount() == 0) return;
  for (int i = 0; i < engine::Input::touchCount(); ++i)
    if (TakesTouchAt(engine::Input::GetTouch(i).position)) return;
  image->raycastTarget = false;
  suppressed_ = true;
}

void AlphaNonClickable::AfterPointerEvents() {
  if (!suppressed_) return;
  suppressed_ = false;
  if (engine::Image* image = image_.get()) image->raycastTarget = true;
}

}  // namespace cloudhop
