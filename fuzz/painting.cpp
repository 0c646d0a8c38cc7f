// A stored painting as the preferences hold it: Base64 text of a JPEG,
// decoded the way the gallery shows it.
#include <cstdint>

#include "fuzz/fuzz_check.h"
#include "platform/render/base64.h"
#include "platform/render/jpeg.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::optional<std::vector<uint8_t>> bytes = engine::Base64Decode(fuzz::AsText(data, size));
  if (!bytes) return 0;
  FUZZ_CHECK(engine::Base64Decode(engine::Base64Encode(*bytes)) == bytes);
  if (const std::optional<engine::Pixels> picture = engine::DecodeJpeg(*bytes))
    FUZZ_CHECK(!picture->empty() && picture->rgba.size() == size_t(picture->width) * picture->height * 4);
  return 0;
}
