#pragma once
// A picture as scenes hand it around: a texture, or a window of an atlas
// texture, with a name. Shared textures; copying a Sprite is cheap.
#include <SDL.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/sprite_renderer.h"
#include "platform/render/texture.h"
#include "platform/ui/graphic.h"

namespace cloudhop {

struct Sprite {
  std::string name;
  std::shared_ptr<engine::Texture> texture;
  std::optional<SDL_Rect> rect;  // texture pixels, origin top-left; none: the whole texture

  explicit operator bool() const { return texture != nullptr; }
  bool operator==(const Sprite& other) const {
    return name == other.name && texture == other.texture && SameRect(other);
  }
  // Pixels of the picture (its window, or the whole texture).
  engine::Vec2 size() const;

  // A picture resource ("celebration/trophy"), named by its last path segment.
  static Sprite Load(std::string_view resourceName);

 private:
  bool SameRect(const Sprite& other) const;
};

// Shows `sprite` on a UI image or a world sprite (an empty sprite clears it).
void ShowSprite(engine::Image& image, const Sprite& sprite);
void ShowSprite(engine::SpriteRenderer& renderer, const Sprite& sprite);

// The name a texture's picture goes by: its resource name's last segment.
std::string SpriteNameOf(const engine::Texture* texture);

}  // namespace cloudhop
