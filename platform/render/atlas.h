#pragma once
// Atlas pages: many small pictures (glyphs, icons) in one texture, so that
// everything drawn from them batches into one draw call. A page hands out
// rectangles shelf by shelf (rows as tall as their tallest piece, filled left
// to right) and never moves a piece once placed. Each piece keeps a clear
// border around it so linear filtering at its edge never reads a neighbour.
#include <SDL.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/texture.h"

namespace engine {

// Rectangles on a fixed-size sheet, shelf by shelf.
class ShelfPacker {
 public:
  ShelfPacker(int width, int height) : width_(width), height_(height) {}
  // A free w x h rectangle, or nullopt when the sheet has no room left for it.
  std::optional<SDL_Rect> Insert(int w, int h);
  void Clear();
  int width() const { return width_; }
  int height() const { return height_; }
  // Share of the sheet's area handed out (0..1).
  float filled() const;

 private:
  struct Shelf {
    int y = 0, height = 0, usedWidth = 0;
  };
  int width_, height_;
  int nextShelfY_ = 0;
  long long usedArea_ = 0;
  std::vector<Shelf> shelves_;
};

// Where a piece sits on its page: the page and the piece's uv rectangle there.
struct AtlasPiece {
  std::shared_ptr<Texture> page;
  SDL_Rect pixels{};  // on the page, origin top-left
  Rect uv;            // x, y, width, height in 0..1 of the page (y down, like the pixels)
};

// One texture of pieces. Writing a piece never makes the renderer draw a
// whole frame again: a piece's pixels are only ever read by commands made
// after it was written.
class AtlasPage {
 public:
  explicit AtlasPage(int size = 1024, int border = 2, std::string name = "atlas");
  // Places `pixels` (straight RGBA) on the page; nullopt when it is full.
  std::optional<AtlasPiece> Add(const Pixels& pixels);
  const std::shared_ptr<Texture>& texture() const { return texture_; }
  float filled() const { return packer_.filled(); }

 private:
  int border_;
  ShelfPacker packer_;
  std::shared_ptr<Texture> texture_;
};

}  // namespace engine
