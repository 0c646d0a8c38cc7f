/*
 * Turns pixel data grey one RGBA group at a time and keeps each result in a map keyed by the
 * face's address, so a later call for that face skips the pixel read.
 */
#include "games/pairs_of_cards/pc_greyscale.h"

#include <cmath>

namespace cloudhop {

engine::Pixels PC_GreyscaleMaterial::Greyscale(const engine::Pixels& colour) {
  engine::Pixels grey = colour;
  for (size_t i = 0; i + 3 < grey.rgba.size(); i += 4) {
    // The weights add up to 1, so white stays 255; pure red (255, 0, 0) gives 76.245, stored as
    // 76.
    const float y = 0.299f * grey.rgba[i] + 0.587f * grey.rgba[i + 1] + 0.114f * grey.rgba[i + 2];
    const auto v = static_cast<uint8_t>(std::lround(std::fmin(y, 255.0f)));
    grey.rgba[i] = grey.rgba[i + 1] = grey.rgba[i + 2] = v;
  }
  return grey;
}

std::shared_ptr<engine::Texture> PC_GreyscaleMaterial::Apply(const std::shared_ptr<engine::Texture>& face) {
  if (!face) return nullptr;
  auto found = cache_.find(face.get());
  if (found != cache_.end()) return found->second.grey;
  auto grey = engine::Texture::FromPixels(Greyscale(face->ReadPixels()), face->name() + " (grey)");
  cache_[face.get()] = {face, grey};
  return grey;
}

}  // namespace cloudhop
