#include "platform/render/jpeg.h"

#include <turbojpeg.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/core/log.h"

namespace engine {
namespace {

struct HandleCloser {
  void operator()(void* h) const { tjDestroy(h); }
};
using TjHandle = std::unique_ptr<void, HandleCloser>;

std::string ErrorOf(void* handle) { return tjGetErrorStr2(handle); }

// Paintings are 1024 x 1024; a header claiming far more is damage, and
// believing it would ask for gigabytes.
constexpr size_t kMaxPixels = 4096 * 4096;

}  // namespace

std::vector<uint8_t> EncodeJpeg(const Pixels& pixels, int quality) {
  if (pixels.empty() || pixels.rgba.size() < size_t(pixels.width) * pixels.height * 4) {
    Log::Warning("JPEG: nothing to encode");
    return {};
  }
  TjHandle handle(tjInitCompress());
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  int rc = tjCompress2(handle.get(), pixels.rgba.data(), pixels.width, pixels.width * 4, pixels.height, TJPF_RGBA,
                       &buffer, &size, TJSAMP_420, std::clamp(quality, 1, 100), TJFLAG_ACCURATEDCT);
  std::vector<uint8_t> out;
  if (rc == 0)
    out.assign(buffer, buffer + size);
  else
    Log::Warning("JPEG: cannot encode: " + ErrorOf(handle.get()));
  tjFree(buffer);
  return out;
}

std::optional<Pixels> DecodeJpeg(std::span<const uint8_t> bytes) {
  TjHandle handle(tjInitDecompress());
  int w = 0, h = 0, subsampling = 0, colorspace = 0;
  if (bytes.empty() ||
      tjDecompressHeader3(handle.get(), bytes.data(), bytes.size(), &w, &h, &subsampling, &colorspace) != 0) {
    Log::Warning("JPEG: not a picture: " + (bytes.empty() ? std::string("no bytes") : ErrorOf(handle.get())));
    return std::nullopt;
  }
  if (size_t(w) * size_t(h) > kMaxPixels) {
    Log::Warning("JPEG: too large to show (" + std::to_string(w) + " x " + std::to_string(h) + ")");
    return std::nullopt;
  }
  // Opaque white: what a cut-off file does not reach stays blank paper, never transparent.
  Pixels out{w, h, std::vector<uint8_t>(size_t(w) * h * 4, 255)};
  if (tjDecompress2(handle.get(), bytes.data(), bytes.size(), out.rgba.data(), w, w * 4, h, TJPF_RGBA,
                    TJFLAG_ACCURATEDCT) != 0) {
    // A cut-off file still shows what it has; only a fatal error loses the picture.
    bool fatal = tjGetErrorCode(handle.get()) == TJERR_FATAL;
    Log::Warning("JPEG: " + std::string(fatal ? "cannot decode: " : "damaged: ") + ErrorOf(handle.get()));
    if (fatal) return std::nullopt;
  }
  return out;
}

}  // namespace engine
