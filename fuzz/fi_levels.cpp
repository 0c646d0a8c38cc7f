// Find in image's level files ("FindInImage_Levels"): every kept spot lies on
// the picture, and a file without its final line feed keeps none.
#include <cmath>
#include <cstdint>

#include "fuzz/fuzz_check.h"
#include "games/find_in_image/find_in_image_rules.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr engine::Vec2 kPicture{2400, 960};
  const std::string_view text = fuzz::AsText(data, size);
  const cloudhop::FindInImageParse parsed = cloudhop::ParseFindInImageLevel(text, "FindInImage_Levels/fuzz", kPicture);
  for (engine::Vec2 spot : parsed.level.levelClues) {
    FUZZ_CHECK(std::isfinite(spot.x) && std::isfinite(spot.y));
    FUZZ_CHECK(spot.x >= 0 && spot.x <= kPicture.x && spot.y >= 0 && spot.y <= kPicture.y);
  }
  if (text.empty() || text.back() != '\n') FUZZ_CHECK(parsed.level.levelClues.empty() && !parsed.warnings.empty());
  return 0;
}
