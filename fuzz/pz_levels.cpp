// The puzzles' level file ("PZ_Levels"): every level it keeps can be cut and played.
#include <cstdint>

#include "fuzz/fuzz_check.h"
#include "games/puzzles/pz_rules.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (const cloudhop::PZ_Level& level : cloudhop::ParseLevels(fuzz::AsText(data, size))) {
    FUZZ_CHECK(level.size_ >= 1 && level.size_ <= 8);
    FUZZ_CHECK(level.time_ > 0);
  }
  return 0;
}
