// The JPEG inside a stored painting, mutated as bytes (the painting harness
// reaches it only through Base64). A picture that decodes encodes again.
#include "platform/render/jpeg.h"

#include <cstdint>

#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::optional<engine::Pixels> picture = engine::DecodeJpeg({data, size});
  if (!picture) return 0;
  FUZZ_CHECK(!picture->empty() && picture->rgba.size() == size_t(picture->width) * picture->height * 4);
  for (size_t i = 3; i < picture->rgba.size(); i += 4) FUZZ_CHECK(picture->rgba[i] == 255);
  // Re-encoding costs more than decoding; small pictures are enough to show it works.
  if (picture->width * picture->height <= 64 * 64) {
    const std::optional<engine::Pixels> again = engine::DecodeJpeg(engine::EncodeJpeg(*picture));
    FUZZ_CHECK(again && again->width == picture->width && again->height == picture->height);
  }
  return 0;
}
