// The lane-change level file ("CL_Levels"): every level it keeps can be played.
#include <cmath>
#include <cstdint>

#include "fuzz/fuzz_check.h"
#include "games/lane_change/cl_level.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (const cloudhop::CL_Level& level : cloudhop::ParseCLLevels(fuzz::AsText(data, size))) {
    // Both ends are allowed: a level may have a count of zero or exactly the maximum.
    FUZZ_CHECK(level.numRecoger_ >= 0 && level.numRecoger_ <= cloudhop::kCL_MaxCount);
    FUZZ_CHECK(level.numObstaculos_ >= 0 && level.numObstaculos_ <= cloudhop::kCL_MaxCount);
    // Infinity would pass the comparison with zero, so finiteness is tested as well.
    FUZZ_CHECK(std::isfinite(level.velocidad_) && level.velocidad_ > 0);
  }
  return 0;
}
