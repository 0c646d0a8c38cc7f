/*
 * Measures, compares, loads and shows pictures that are a whole texture or a window of one.
 * Loading and naming a texture share one path rule, so a texture's name can be matched against a
 * loaded sprite's.
 */
#include "services/behaviours/sprite.h"

namespace cloudhop {

engine::Vec2 Sprite::size() const {
  if (rect) return {static_cast<float>(rect->w), static_cast<float>(rect->h)};
  if (texture) return {static_cast<float>(texture->width()), static_cast<float>(texture->height())};
  return {};
}

// Two missing windows match, but a missing one never equals a window spanning the whole texture.
bool Sprite::SameRect(const Sprite& other) const {
  if (rect.has_value() != other.rect.has_value()) return false;
  if (!rect) return true;
  return rect->x == other.rect->x && rect->y == other.rect->y && rect->w == other.rect->w && rect->h == other.rect->h;
}

namespace {
// "celebration/trophy" gives "trophy"; a path without a slash comes back whole.
std::string LastSegment(std::string_view path) {
  const size_t slash = path.find_last_of('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}
}  // namespace

Sprite Sprite::Load(std::string_view resourceName) {
  return {LastSegment(resourceName), engine::Texture::Load(resourceName), {}};
}

void ShowSprite(engine::Image& image, const Sprite& sprite) { image.SetTexture(sprite.texture, sprite.rect); }

void ShowSprite(engine::SpriteRenderer& renderer, const Sprite& sprite) {
  renderer.texture = sprite.texture;
  renderer.sourceRect = sprite.rect;
}

std::string SpriteNameOf(const engine::Texture* texture) {
  return texture ? LastSegment(texture->name()) : std::string();
}

}  // namespace cloudhop
