/*
 * Turns a sprite's texture, source window, pivot and transform into world corners, a bounding box,
 * a hit test and a textured screen quad. The window gives the size, size and pivot give the
 * corners, and both the box and the quad are built from those corners. The hit test runs the other
 * way, from a world point back to a texel. Constructors and destructor keep one shared list of raw
 * pointers, which Active() narrows to the current engine.
 */
#include "platform/render/sprite_renderer.h"

#include <algorithm>
#include <utility>

#include "platform/render/live_list.h"

namespace engine {
namespace {

struct SourceBox {
  float x, y, w, h;  // texture pixels, origin top-left
};

SourceBox SourceOf(const SpriteRenderer& s) {
  if (s.sourceRect)
    return {float(s.sourceRect->x), float(s.sourceRect->y), float(s.sourceRect->w), float(s.sourceRect->h)};
  if (s.texture) return {0, 0, float(s.texture->width()), float(s.texture->height())};
  return {0, 0, 0, 0};
}

std::vector<SpriteRenderer*>& AllSprites() {
  static std::vector<SpriteRenderer*> all;
  return all;
}

}  // namespace

SpriteRenderer::SpriteRenderer() { AllSprites().push_back(this); }
SpriteRenderer::SpriteRenderer(std::shared_ptr<Texture> tex) : texture(std::move(tex)) { AllSprites().push_back(this); }
SpriteRenderer::~SpriteRenderer() { std::erase(AllSprites(), this); }

std::vector<SpriteRenderer*> SpriteRenderer::Active() { return ActiveOfCurrentEngine(AllSprites()); }

Vec2 SpriteRenderer::size() const {
  SourceBox src = SourceOf(*this);
  // Zero or a negative value falls back to 100, so the divisions below stay defined.
  float ppu = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
  return {src.w / ppu, src.h / ppu};
}

std::array<Vec2, 4> SpriteRenderer::worldCorners() const {
  Vec2 s = size();
  float x0 = -pivot.x * s.x, y0 = -pivot.y * s.y;
  float x1 = x0 + s.x, y1 = y0 + s.y;
  Affine2 m = transform().localToWorld();
  auto at = [&](float x, float y) { return m.Apply({x, y, 0}).xy(); };
  return {at(x0, y0), at(x1, y0), at(x1, y1), at(x0, y1)};
}

Rect SpriteRenderer::bounds() const {
  auto c = worldCorners();
  Vec2 lo = c[0], hi = c[0];
  // Rotation or a negative scale can make any corner the lowest or highest, so all four are
  // compared.
  for (Vec2 p : c) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

bool SpriteRenderer::visible() const { return enabled && texture && color.a > 0 && gameObject().activeInHierarchy(); }

bool SpriteRenderer::HitTest(Vec2 world) const {
  Vec2 s = size();
  if (s.x <= 0 || s.y <= 0) return false;
  Vec2 local = transform().InverseTransformPoint(Vec3(world)).xy();
  // A 2 x 1 sprite with a centred pivot puts local (0.5, 0.25) at u = v = 0.75.
  float u = local.x / s.x + pivot.x, v = local.y / s.y + pivot.y;  // 0..1 from the bottom-left
  if (u < 0 || u > 1 || v < 0 || v > 1) return false;
  if (alphaHitTestMinimumThreshold <= 0 || !texture) return true;
  if (flipX) u = 1 - u;
  if (flipY) v = 1 - v;
  SourceBox src = SourceOf(*this);
  // Texture rows count down while v counts up, hence 1 - v. Stopping half a texel short keeps u =
  // 1 on the last column: a window at x 64, 50 wide, gives int(113.5) = 113, not 114.
  int x = int(src.x + std::min(u * src.w, src.w - 0.5f)), y = int(src.y + std::min((1 - v) * src.h, src.h - 0.5f));
  return texture->AlphaAt(x, y) >= alphaHitTestMinimumThreshold;
}

std::array<Vertex, 4> SpriteRenderer::ScreenQuad(const CameraView& view) const {
  SourceBox src = SourceOf(*this);
  float tw = texture ? float(std::max(texture->width(), 1)) : 1.0f;
  float th = texture ? float(std::max(texture->height(), 1)) : 1.0f;
  float u0 = src.x / tw, u1 = (src.x + src.w) / tw;
  float vTop = src.y / th, vBottom = (src.y + src.h) / th;
  if (flipX) std::swap(u0, u1);
  if (flipY) std::swap(vTop, vBottom);
  const Vec2 uv[4] = {{u0, vBottom}, {u1, vBottom}, {u1, vTop}, {u0, vTop}};
  auto corners = worldCorners();
  std::array<Vertex, 4> quad;
  for (int i = 0; i < 4; ++i) {
    Vec2 screen = view.WorldToScreen(corners[i]);
    // WorldToScreen has y growing up from the bottom, the quad has y growing down, so y is
    // mirrored in the screen height.
    quad[i] = {{screen.x, view.screenSize.y - screen.y}, uv[i], color};
  }
  return quad;
}

}  // namespace engine
