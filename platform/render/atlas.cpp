/*
 * Packs small pictures into one texture. Add asks the packer for a cell as large as the picture
 * plus its border on each side, fills it with the picture and its repeated edge, and returns the
 * rectangle and uv of the picture alone. If the packer finds no room, Add returns before the
 * texture is touched.
 */
#include "platform/render/atlas.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace engine {

std::optional<SDL_Rect> ShelfPacker::Insert(int w, int h) {
  if (w <= 0 || h <= 0 || w > width_ || h > height_) return std::nullopt;
  // The lowest shelf it fits in wastes the least height.
  Shelf* best = nullptr;
  for (Shelf& shelf : shelves_)
    if (shelf.height >= h && shelf.usedWidth + w <= width_ && (!best || shelf.height < best->height)) best = &shelf;
  if (!best) {
    if (nextShelfY_ + h > height_) return std::nullopt;
    // A shelf's height is set by its first piece and never grows: after a 20 high piece, a 24 high
    // one needs a new shelf at y 20.
    shelves_.push_back({nextShelfY_, h, 0});
    nextShelfY_ += h;
    best = &shelves_.back();
  }
  SDL_Rect placed{best->usedWidth, best->y, w, h};
  best->usedWidth += w;
  usedArea_ += static_cast<long long>(w) * h;
  return placed;
}

// The whole sheet is free again, so rectangles handed out earlier can go to new pieces.
void ShelfPacker::Clear() {
  shelves_.clear();
  nextShelfY_ = 0;
  usedArea_ = 0;
}

float ShelfPacker::filled() const {
  return static_cast<float>(static_cast<double>(usedArea_) / (static_cast<double>(width_) * height_));
}

AtlasPage::AtlasPage(int size, int border, std::string name) : border_(border), packer_(size, size) {
  std::vector<uint8_t> clear(size_t(size) * size * 4, 0);
  texture_ = Texture::FromRGBA(size, size, clear.data(), std::move(name));
}

namespace {

// The picture with its edge pixels repeated `border` times outward, so that
// filtering just inside its edge sees the picture, not a neighbour.
std::vector<uint8_t> Extruded(const Pixels& p, int border) {
  const int w = p.width + 2 * border, h = p.height + 2 * border;
  std::vector<uint8_t> out(size_t(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    // With a border of 2 and a height of 10, rows 0 to 2 read row 0 and rows 11 to 13 read row 9.
    const int sy = std::clamp(y - border, 0, p.height - 1);
    for (int x = 0; x < w; ++x) {
      const int sx = std::clamp(x - border, 0, p.width - 1);
      std::memcpy(&out[(size_t(y) * w + x) * 4], &p.rgba[(size_t(sy) * p.width + sx) * 4], 4);
    }
  }
  return out;
}

}  // namespace

std::optional<AtlasPiece> AtlasPage::Add(const Pixels& pixels) {
  if (pixels.empty()) return std::nullopt;
  auto cell = packer_.Insert(pixels.width + 2 * border_, pixels.height + 2 * border_);
  if (!cell) return std::nullopt;
  texture_->WriteUnusedRegion(*cell, Extruded(pixels, border_).data());
  SDL_Rect at{cell->x + border_, cell->y + border_, pixels.width, pixels.height};
  const float size = static_cast<float>(packer_.width());
  return AtlasPiece{texture_, at, Rect{at.x / size, at.y / size, at.w / size, at.h / size}};
}

}  // namespace engine
