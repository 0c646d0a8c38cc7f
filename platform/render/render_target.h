#pragma once
// A picture the game draws into (painting): a texture of its own size in
// pixels that any sprite or UI image can show. Draw commands address it in
// its pixels, origin top-left; a camera whose targetTexture is set renders
// the world's sprites, particles, trails and lines on the layers it sees into
// it every frame instead of to the screen. What is
// drawn stays until cleared or drawn over, and survives a new renderer.
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/renderer.h"
#include "platform/render/texture.h"

namespace engine {

class RenderTarget {
 public:
  explicit RenderTarget(int width = 1024, int height = 1024, Color clear = Color::White());

  int width() const { return texture_->width(); }
  int height() const { return texture_->height(); }
  const std::shared_ptr<Texture>& texture() const { return texture_; }

  void Clear(Color color);
  // Draws now, in ascending sort key (batched like the screen).
  void Draw(std::vector<DrawCommand> commands);
  // Straight RGBA, top row first.
  Pixels ReadPixels() const { return texture_->ReadPixels(); }
  // Replaces the whole picture (same size), e.g. a stored painting.
  void Write(const Pixels& pixels);

 private:
  std::shared_ptr<Texture> texture_;
};

}  // namespace engine
