#include "platform/ui/graphic.h"

namespace engine {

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
  return {s.x / w, 1 - (s.y + s.h) / h, s.w / w, s.h / h};
}

void Image::Populate(UiMeshList& out) {
  Color c = drawColor();
  if (c.a <= 0) return;
  RectTransform& rt = rectTransform();
  Rect pos = rt.rect();
  Rect uv = UvRect();
  Vec2 n = nativeSize();
  UiMesh& mesh = out.For(texture);
  bool sliced = type == ImageType::Sliced && texture && n.x > 0 && n.y > 0;
  if (sliced) {
    Padding units{border.left * borderScale, border.right * borderScale, border.top * borderScale,
                  border.bottom * borderScale};
    float tw = static_cast<float>(texture->width()), th = static_cast<float>(texture->height());
    Padding uvBorder{border.left / tw, border.right / tw, border.top / th, border.bottom / th};
    AddSliced(mesh, pos, uv, units, uvBorder, fillCenter, c);
    return;
  }
  if (preserveAspect && n.x > 0 && n.y > 0) pos = FitAspect(pos, n.x / n.y, rt.pivot());
  if (type == ImageType::Filled)
    AddFilled(mesh, pos, uv, fill, c);
  else
    AddQuad(mesh, pos, uv, c);
}

LayoutSizes Image::LayoutSizesAlong(int axis) {
  Vec2 n = nativeSize();
  float minimum = type == ImageType::Sliced ? (axis == 0 ? border.horizontal() : border.vertical()) * borderScale : 0;
  return {minimum, axis == 0 ? n.x : n.y, -1};
}

void RawImage::Populate(UiMeshList& out) {
  Color c = drawColor();
  if (c.a <= 0) return;
  AddWrappedQuad(out.For(texture), rectTransform().rect(), uvRect, c);
}

GameObject* CreateBlocker(GameObject* parent, Color color) {
  GameObject* blocker = CreateUiObject("Blocker", parent, parent ? parent->engine() : Engine::Current());
  AsRectTransform(&blocker->transform())->Stretch();
  blocker->AddComponent<Image>()->color = color;
  return blocker;
}

}  // namespace engine
