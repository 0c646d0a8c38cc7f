/*
 * Turns images into triangles and tests touches against the picture those triangles show. Populate
 * finds the mesh for the texture, PopulateMesh adds triangles according to the image type, and a
 * gradient then recolours them. HitTest goes the other way: PixelAt maps a local point back to a
 * texture pixel, whose alpha is compared with the threshold. Both directions share DrawnRect,
 * borderUnit and tileSize, so a change to how a type is drawn must also be made in PixelAt, or
 * touches stop matching the picture. Alpha masks here only keep a process-wide count of the
 * enabled ones.
 */
#include "platform/ui/graphic.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {
namespace {

// One axis of a nine-slice: where a point `t` units into a span of `size`
// lands in a source `pixels` long, given end borders in units (b0, b1) and in
// pixels (p0, p1); borders too wide for the span shrink as they are drawn.
struct SliceHit {
  float pixel;
  // True between the two borders; a hit in the middle on both axes is the centre that fillCenter
  // can leave out.
  bool middle;
};
SliceHit SlicePixel(float t, float size, float b0, float b1, float p0, float p1, float pixels) {
  // Borders of 30 and 30 in a span of 40 give fit 2/3, so each becomes 20 and together they fill
  // the span exactly.
  const float fit = b0 + b1 > size ? size / (b0 + b1) : 1;
  b0 *= fit, b1 *= fit;
  // With a 10 unit border showing 20 pixels, t = 5 lands on pixel 10. A zero border never gets
  // here for t >= 0, so there is no division by zero.
  if (t < b0) return {t / b0 * p0, false};
  if (t > size - b1) return {pixels - (size - t) / b1 * p1, false};
  const float middle = size - b0 - b1;
  return {p0 + (middle > 0 ? (t - b0) / middle : 0) * (pixels - p0 - p1), true};
}

}  // namespace

void Image::SetTexture(std::shared_ptr<Texture> picture, std::optional<SDL_Rect> source) {
  texture = std::move(picture);
  sourceRect = source;
}

Vec2 Image::nativeSize() const {
  if (!texture) return {};
  if (sourceRect) return {static_cast<float>(sourceRect->w), static_cast<float>(sourceRect->h)};
  return {static_cast<float>(texture->width()), static_cast<float>(texture->height())};
}

void Image::SetNativeSize() {
  Vec2 n = nativeSize();
  if (n.x > 0 && n.y > 0) rectTransform().SetSize(n);
}

Rect Image::UvRect() const {
  if (!texture || !sourceRect || texture->width() <= 0 || texture->height() <= 0) return {0, 0, 1, 1};
  float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
  const SDL_Rect& s = *sourceRect;
  // SDL rectangles count rows from the top, texture coordinates from the bottom. In a texture 100
  // high, a window at y 10 with height 30 starts at v = 1 - 40/100 = 0.6 and is 0.3 high.
  return {s.x / w, 1 - (s.y + s.h) / h, s.w / w, s.h / h};
}

float Image::densityMultiplier() const { return pixelsPerUnitMultiplier > 0 ? pixelsPerUnitMultiplier : 1; }

float Image::borderUnit() const { return borderScale / densityMultiplier(); }

Vec2 Image::tileSize() const { return nativeSize() / densityMultiplier(); }

Vec2 Image::tileRepeat() const {
  Vec2 tile = tileSize(), size = rectTransform().size();
  // Without a texture the tile size is zero; one repeat is reported instead of dividing by it.
  if (tile.x <= 0 || tile.y <= 0) return {1, 1};
  return {size.x / tile.x, size.y / tile.y};
}

Rect Image::DrawnRect(const RectTransform& rt, Vec2 n) const {
  Rect pos = rt.rect();
  // Sliced and tiled images fill the whole rectangle even when preserveAspect is set.
  bool keepsAspect = preserveAspect && (type == ImageType::Simple || type == ImageType::Filled);
  if (keepsAspect && n.x > 0 && n.y > 0) pos = FitAspect(pos, n.x / n.y, rt.pivot());
  return pos;
}

std::optional<Vec2> Image::PixelAt(Vec2 local) const {
  Vec2 n = nativeSize();
  if (!texture || n.x <= 0 || n.y <= 0) return std::nullopt;
  Rect pos = DrawnRect(rectTransform(), n);
  // Points in the margins left by an aspect fit are outside pos, so they have no pixel.
  if (!pos.Contains(local) || pos.width <= 0 || pos.height <= 0) return std::nullopt;
  Vec2 origin = sourceRect ? Vec2{float(sourceRect->x), float(sourceRect->y)} : Vec2{};
  float tx = local.x - pos.x, ty = local.y - pos.y;  // from the bottom-left
  float px = tx / pos.width * n.x, pyUp = ty / pos.height * n.y;
  if (type == ImageType::Sliced) {
    const float unit = borderUnit();
    SliceHit x = SlicePixel(tx, pos.width, border.left * unit, border.right * unit, border.left, border.right, n.x);
    SliceHit y = SlicePixel(ty, pos.height, border.bottom * unit, border.top * unit, border.bottom, border.top, n.y);
    if (!fillCenter && x.middle && y.middle) return std::nullopt;
    px = x.pixel, pyUp = y.pixel;
  } else if (type == ImageType::Tiled) {
    Vec2 tile = tileSize();
    // The repeats start at the left and bottom edges: with tiles 32 units wide, tx = 40 is 8 units
    // into the second one, a quarter of the way across the picture.
    px = std::fmod(tx, tile.x) / tile.x * n.x;
    pyUp = std::fmod(ty, tile.y) / tile.y * n.y;
  }
  // Rows are turned to count from the top. The half pixel limit keeps the far edges inside the
  // picture: at the right edge of a 64 pixel picture px is 64, which becomes 63.5 and truncates to
  // column 63.
  return Vec2{origin.x + std::min(px, n.x - 0.5f), origin.y + std::min(n.y - pyUp, n.y - 0.5f)};
}

bool Image::HitTest(Vec2 local) const {
  if (!rectTransform().rect().Contains(local)) return false;
  if (alphaHitTestMinimumThreshold <= 0 || !texture) return true;
  // No pixel at the point, as in an aspect margin or an undrawn centre, counts as a miss once a
  // threshold is set.
  std::optional<Vec2> p = PixelAt(local);
  return p && texture->AlphaAt(int(p->x), int(p->y)) >= alphaHitTestMinimumThreshold;
}

void Image::Populate(UiMeshList& out) {
  Color c = drawColor();
  if (c.a <= 0) return;
  UiMesh& mesh = out.For(texture);
  // The mesh may already hold triangles of other graphics with this texture, so the gradient must
  // start at this image's first vertex.
  const size_t first = mesh.vertices.size();
  PopulateMesh(mesh, c);
  if (!gradient) return;
  const Rect pos = rectTransform().rect();
  for (size_t i = first; i < mesh.vertices.size(); ++i) {
    UiVertex& v = mesh.vertices[i];
    // Height is measured in the whole rectangle, even if an aspect fit makes the picture smaller:
    // 0 at the bottom edge, 1 at the top. A flat rectangle takes the bottom colour.
    const float t = pos.height > 0 ? Clamp01((v.position.y - pos.y) / pos.height) : 0;
    v.color = v.color * Color::Lerp(gradient->bottom, gradient->top, t);
  }
}

void Image::PopulateMesh(UiMesh& mesh, Color c) {
  RectTransform& rt = rectTransform();
  Rect pos = rt.rect();
  Rect uv = UvRect();
  Vec2 n = nativeSize();
  // A sliced image without a usable texture has nothing to slice and is drawn as a plain quad
  // further down.
  bool sliced = type == ImageType::Sliced && texture && n.x > 0 && n.y > 0;
  if (sliced) {
    const float unit = borderUnit();
    Padding units{border.left * unit, border.right * unit, border.top * unit, border.bottom * unit};
    float tw = static_cast<float>(texture->width()), th = static_cast<float>(texture->height());
    // Borders are divided by the full texture size, not the source window, because uv is also in
    // whole-texture fractions: 8 pixels of a 256 wide atlas are 0.03125.
    Padding uvBorder{border.left / tw, border.right / tw, border.top / th, border.bottom / th};
    AddSliced(mesh, pos, uv, units, uvBorder, fillCenter, c);
    return;
  }
  if (type == ImageType::Tiled && texture) return AddTiled(mesh, pos, uv, tileSize(), c);
  pos = DrawnRect(rt, n);
  if (type == ImageType::Filled)
    AddFilled(mesh, pos, uv, fill, c);
  else
    AddQuad(mesh, pos, uv, c);
}

void Image::PopulateShape(UiMeshList& out) {
  // The colour, tint and gradient are swapped out and put back around Populate. White also gets
  // past its early return, so an image with a transparent colour still yields its shape.
  const Color kept = color, keptTint = tint();
  const std::optional<VerticalGradient> keptGradient = std::exchange(gradient, std::nullopt);
  color = Color::White();
  SetTint(Color::White());
  Populate(out);
  color = kept;
  SetTint(keptTint);
  gradient = keptGradient;
}

LayoutSizes Image::LayoutSizesAlong(int axis) {
  Vec2 n = nativeSize();
  // A sliced image cannot go below its two borders without squeezing them; other types accept any
  // size. The flexible value of -1 loses to any other source in LayoutSizesOf and ends up as 0.
  float minimum = type == ImageType::Sliced ? (axis == 0 ? border.horizontal() : border.vertical()) * borderUnit() : 0;
  return {minimum, axis == 0 ? n.x : n.y, -1};
}

void RawImage::Populate(UiMeshList& out) {
  Color c = drawColor();
  if (c.a <= 0) return;
  AddWrappedQuad(out.For(texture), rectTransform().rect(), uvRect, c);
}

bool RawImage::HitTest(Vec2 local) const {
  Rect r = rectTransform().rect();
  if (!r.Contains(local)) return false;
  if (alphaHitTestMinimumThreshold <= 0 || !texture || r.width <= 0 || r.height <= 0) return true;
  // The window repeats outside 0..1, as drawn.
  Vec2 uv = MapUv(r, uvRect, local);
  // Taking off the floor wraps both ways: 1.25 and -0.75 both become 0.25.
  float u = uv.x - std::floor(uv.x), v = uv.y - std::floor(uv.y);
  int x = int(u * texture->width()), y = int((1 - v) * texture->height());
  return texture->AlphaAt(x, y) >= alphaHitTestMinimumThreshold;
}

namespace {
int& EnabledAlphaMasks() {
  static int count = 0;
  return count;
}
}  // namespace

int AlphaMask::enabledCount() { return EnabledAlphaMasks(); }
// The count stays right only while each enable is paired with one disable.
void AlphaMask::OnEnable() { ++EnabledAlphaMasks(); }
void AlphaMask::OnDisable() { --EnabledAlphaMasks(); }

GameObject* CreateBlocker(GameObject* parent, Color color) {
  GameObject* blocker = CreateUiObject("Blocker", parent, parent ? parent->engine() : Engine::Current());
  // Stretching makes the blocker follow its parent's size.
  AsRectTransform(&blocker->transform())->Stretch();
  // The new image keeps raycastTarget on and the threshold at 0, so it takes touches over its
  // whole rectangle. With a fully transparent colour Populate adds no triangles for it.
  blocker->AddComponent<Image>()->color = color;
  return blocker;
}

}  // namespace engine
