/*
 * Turns paintings into preference text and back, keeps a small copy beside each page, and decides
 * frame by frame what a finger does to a stroke. A picture goes from pixels to JPEG to Base64, and
 * back the same way; text that fails at a step counts as no picture. A small copy carries the
 * fingerprint of the page text it was made from, so a stale one is noticed and rebuilt. Strokes
 * and bakes share one clock, and a bake once begun must be ended or later ones are refused.
 */
#include "games/paint/pp_rules.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "platform/core/log.h"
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

// Callers choose their own fallback for nullopt: DecodePicture gives white, HoldsPicture false,
// LoadThumbnail no thumbnail.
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
    // Multiplying before dividing keeps the fraction. Growing 512 rows to 1024, y = 1023 reads
    // 1023 * 512 / 1024 = row 511, the last one, so the index stays inside the source.
    const size_t from = size_t(int64_t(y) * picture.height / height) * size_t(picture.width);
    for (int x = 0; x < width; ++x) {
      const size_t at = (from + size_t(int64_t(x) * picture.width / width)) * 4;
      std::copy_n(&picture.rgba[at], 4, &out.rgba[(size_t(y) * size_t(width) + size_t(x)) * 4]);
    }
  }
  return out;
}

engine::Pixels LoadPicture(int index) { return DecodePicture(engine::Prefs::GetString(PictureKey(index))); }

namespace {

std::string ThumbnailText(std::string_view page, const engine::Pixels& thumbnail) {
  return Fingerprint(page) + ":" + EncodePicture(thumbnail);
}

// The kept thumbnail when it was made from exactly this page text and decodes at its size.
std::optional<engine::Pixels> KeptThumbnail(std::string_view stored, std::string_view page) {
  // Neither the fingerprint (digits, a dash, hex) nor Base64 contains a colon, so the first one is
  // the border. Empty text has none and ends here.
  const size_t colon = stored.find(':');
  if (colon == std::string_view::npos || stored.substr(0, colon) != Fingerprint(page)) return std::nullopt;
  std::optional<engine::Pixels> thumbnail = Decoded(stored.substr(colon + 1));
  if (!thumbnail || thumbnail->width != kThumbnailSide || thumbnail->height != kThumbnailSide) return std::nullopt;
  return thumbnail;
}

}  // namespace

void StorePicture(int index, const engine::Pixels& picture) {
  // The fingerprint must be of the very text that is stored, so the page is encoded once for both
  // keys.
  const std::string page = EncodePicture(picture);
  engine::Prefs::SetString(PictureKey(index), page);
  engine::Prefs::SetString(ThumbnailKey(index), ThumbnailText(page, MakeThumbnail(picture)));
  engine::Prefs::Save();
}

std::string ThumbnailKey(int index) { return PictureKey(index) + "_thumb"; }

std::string Fingerprint(std::string_view stored) {
  uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (const char c : stored) h = (h ^ static_cast<uint8_t>(c)) * 1099511628211ull;
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
  return std::to_string(stored.size()) + "-" + text;
}

// Each output pixel is the mean of a block of source pixels. From 1024 to 464, x = 4 covers
// columns 8 to 10, since 4 * 1024 / 464 = 8 and 5 * 1024 / 464 = 11. For a source smaller than 464
// a block could come out empty; max keeps it one pixel wide, so n is not zero.
engine::Pixels MakeThumbnail(const engine::Pixels& picture) {
  if (picture.empty()) return WhitePicture(kThumbnailSide);
  if (picture.width == kThumbnailSide && picture.height == kThumbnailSide) return picture;
  engine::Pixels out{kThumbnailSide, kThumbnailSide, std::vector<uint8_t>(size_t(kThumbnailSide) * kThumbnailSide * 4)};
  for (int y = 0; y < kThumbnailSide; ++y) {
    const int y0 = y * picture.height / kThumbnailSide,
              y1 = std::max(y0 + 1, (y + 1) * picture.height / kThumbnailSide);
    for (int x = 0; x < kThumbnailSide; ++x) {
      const int x0 = x * picture.width / kThumbnailSide,
                x1 = std::max(x0 + 1, (x + 1) * picture.width / kThumbnailSide);
      uint32_t sum[4] = {0, 0, 0, 0};
      for (int sy = y0; sy < y1; ++sy)
        for (int sx = x0; sx < x1; ++sx)
          for (int c = 0; c < 4; ++c) sum[c] += picture.rgba[(size_t(sy) * size_t(picture.width) + size_t(sx)) * 4 + c];
      // Adding n / 2 rounds to nearest: a sum of 1019 over 4 pixels gives 1021 / 4 = 255, not 254.
      const uint32_t n = uint32_t((y1 - y0) * (x1 - x0));
      for (int c = 0; c < 4; ++c)
        out.rgba[(size_t(y) * kThumbnailSide + size_t(x)) * 4 + c] = static_cast<uint8_t>((sum[c] + n / 2) / n);
    }
  }
  return out;
}

std::optional<engine::Pixels> LoadThumbnail(int index) {
  const std::string page = engine::Prefs::GetString(PictureKey(index));
  if (page.empty()) return std::nullopt;
  if (auto kept = KeptThumbnail(engine::Prefs::GetString(ThumbnailKey(index)), page)) return kept;
  // DecodePicture would give white for an unreadable page, and that white would then be kept as
  // its thumbnail.
  const std::optional<engine::Pixels> picture = Decoded(page);
  if (!picture || picture->empty()) return std::nullopt;
  engine::Log::Info("Paint: the thumbnail of page " + std::to_string(index) + " is made again from the page");
  engine::Pixels thumbnail = MakeThumbnail(*picture);
  engine::Prefs::SetString(ThumbnailKey(index), ThumbnailText(page, thumbnail));
  engine::Prefs::Save();
  return thumbnail;
}

// While firstClick is false a stroke is under way, so a release is reported once. With
// lastCleanTime at 0, a release at 4 s stops the sound; one at 6 s also asks for a bake and moves
// the clock to 6.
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
  // Sliding off the paint while held leaves firstClick alone, so coming back carries on the same
  // stroke.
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

// The wait counts from the bake's end, also for bakes Step did not ask for, such as a colour
// change.
void PP_Strokes::EndBake(float now) {
  coCleanActive = false;
  lastCleanTime = now;
}

// Brush 3 and numbers outside 0 to 5 keep their own colours.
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

// From the start, index 2 waits 0.05 s, index 3 waits 0.05 + 5.3 + 0.3 = 5.65 s and index 15 waits
// 6.85 s.
float ThumbnailDelay(int index, bool fromStart) {
  if (!fromStart) return 0;
  return 0.05f + (index >= 3 ? 5.3f + 0.1f * static_cast<float>(index) : 0);
}

}  // namespace cloudhop::paint
