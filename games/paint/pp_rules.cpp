#include "games/paint/pp_rules.h"

#include <optional>

#include "platform/prefs/prefs.h"
#include "platform/render/base64.h"
#include "platform/render/jpeg.h"

namespace cloudhop::paint {

std::string PictureKey(int index) { return kPaintCharacter + std::to_string(index); }

engine::Pixels WhitePicture(int side) {
  engine::Pixels p{side, side, std::vector<uint8_t>(size_t(side) * size_t(side) * 4, 255)};
  return p;
}

std::string EncodePicture(const engine::Pixels& picture, int quality) {
  return engine::Base64Encode(engine::EncodeJpeg(picture, quality));
}

namespace {

std::optional<engine::Pixels> Decoded(std::string_view stored) {
  if (stored.empty()) return std::nullopt;
  const std::optional<std::vector<uint8_t>> bytes = engine::Base64Decode(stored);
  if (!bytes || bytes->empty()) return std::nullopt;
  return engine::DecodeJpeg(*bytes);
}

}  // namespace

engine::Pixels DecodePicture(std::string_view stored) {
  std::optional<engine::Pixels> picture = Decoded(stored);
  if (!picture || picture->empty()) return WhitePicture();
  if (picture->width != kPictureSide || picture->height != kPictureSide)
    return Resize(*picture, kPictureSide, kPictureSide);
  return std::move(*picture);
}

bool HoldsPicture(std::string_view stored) {
  const std::optional<engine::Pixels> picture = Decoded(stored);
  return picture && !picture->empty();
}

engine::Pixels Resize(const engine::Pixels& picture, int width, int height) {
  engine::Pixels out{width, height, std::vector<uint8_t>(size_t(width) * size_t(height) * 4)};
  if (picture.empty()) return WhitePicture(width);
  for (int y = 0; y < height; ++y) {
    const size_t from = size_t(int64_t(y) * picture.height / height) * size_t(picture.width);
    for (int x = 0; x < width; ++x) {
      const size_t at = (from + size_t(int64_t(x) * picture.width / width)) * 4;
      std::copy_n(&picture.rgba[at], 4, &out.rgba[(size_t(y) * size_t(width) + size_t(x)) * 4]);
    }
  }
  return out;
}

engine::Pixels LoadPicture(int index) { return DecodePicture(engine::Prefs::GetString(PictureKey(index))); }

void StorePicture(int index, const engine::Pixels& picture) {
  engine::Prefs::SetString(PictureKey(index), EncodePicture(picture));
  engine::Prefs::Save();
}

PP_StrokeStep PP_Strokes::Step(bool held, bool paintable, PP_Hit hit, float now) {
  PP_StrokeStep step;
  if (!held && !firstClick) {
    step.stopSound = true;
    firstClick = true;
    if (now - lastCleanTime > kCleanTime) {
      step.bake = true;
      lastCleanTime = now;
    }
  }
  if (!held || !paintable || hit != PP_Hit::Paintable) return step;
  step.startStroke = firstClick;
  firstClick = false;
  step.move = true;
  return step;
}

bool PP_Strokes::BeginBake() {
  if (coCleanActive) return false;
  coCleanActive = true;
  return true;
}

void PP_Strokes::EndBake(float now) {
  coCleanActive = false;
  lastCleanTime = now;
}

PP_Colouring BrushColouring(int brush) {
  switch (brush) {
    case 0:
      return PP_Colouring::StartColourAndSize;
    case 1:
    case 2:
      return PP_Colouring::StartColour;
    case 4:
    case 5:
      return PP_Colouring::OverLifetime;
    default:
      return PP_Colouring::Own;
  }
}

const std::vector<engine::Color>& Palette() {
  using engine::Color;
  static const std::vector<Color> colours{
      Color::Hex(0xE63946), Color::Hex(0xFF6B6B), Color::Hex(0xFF9F1C), Color::Hex(0xFFD23F), Color::Hex(0x7CCB5B),
      Color::Hex(0x2E9E4F), Color::Hex(0x2EC4B6), Color::Hex(0x8FD3FF), Color::Hex(0x3D8BFF), Color::Hex(0x9B6BFF),
      Color::Hex(0xFF8AD8), Color::Hex(0x9C6644), Color::Hex(0x2B2D42), Color::Hex(0xFFFFFF),
  };
  return colours;
}

float ThumbnailDelay(int index, bool fromStart) {
  if (!fromStart) return 0;
  return 0.05f + (index >= 3 ? 5.3f + 0.1f * static_cast<float>(index) : 0);
}

}  // namespace cloudhop::paint
