#pragma once
// What the renderer is asked to draw: triangles of one texture, with a sort
// key, an optional clip and an optional picture mask.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/texture.h"

namespace engine {

struct Vertex {
  Vec2 position;  // game-area pixels, origin top-left, y down
  Vec2 uv;        // 0..1 across the texture
  Color color;
};

// A mask in the shape of a picture: what the commands carrying it draw shows
// only inside its triangles, weighted by the picture's alpha there. Commands
// next to each other in the sorted frame with the same mask are drawn
// together off screen, then through it. (The software renderer cannot blend
// that way: it draws them unmasked, with one warning a renderer.)
struct DrawMask {
  std::shared_ptr<Texture> texture;  // nullptr: a solid shape
  std::vector<Vertex> vertices;      // game-area pixels, like a command's
  std::vector<int> indices;
};

struct DrawCommand {
  std::shared_ptr<Texture> texture;  // nullptr: plain colour, drawn untextured
  std::vector<Vertex> vertices;
  std::vector<int> indices;      // triangles, three per triangle
  int64_t sortKey = 0;           // ascending; equal keys keep submission order
  std::optional<SDL_Rect> clip;  // game-area pixels, origin top-left
  // Drawn through this picture's alpha (nullptr: no picture mask).
  std::shared_ptr<const DrawMask> mask;
};

}  // namespace engine
