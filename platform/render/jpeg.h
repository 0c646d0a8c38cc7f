#pragma once
// JPEG through libturbojpeg, for stored paintings. Pixels are straight RGBA;
// JPEG keeps no alpha, so decoded pictures are opaque.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/render/texture.h"

namespace engine {

// quality 1..100. Empty on failure (logged).
std::vector<uint8_t> EncodeJpeg(const Pixels& pixels, int quality = 90);
// nullopt, with a warning, when the bytes are not a JPEG or claim a picture
// of more than 4096 x 4096 pixels.
std::optional<Pixels> DecodeJpeg(std::span<const uint8_t> bytes);

}  // namespace engine
