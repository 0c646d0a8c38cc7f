// The pairs game's level file ("PC_Levels"): every level it keeps can be dealt.
#include <cstdint>

#include "fuzz/fuzz_check.h"
#include "games/pairs_of_cards/pc_level_loader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto levels = cloudhop::PC_LevelLoader::ParseLevels(fuzz::AsText(data, size), "PC_Levels");
  for (const cloudhop::PC_Level& level : levels) {
    FUZZ_CHECK(level.cardAmount_ > 0 && level.cardAmount_ % 2 == 0);
    FUZZ_CHECK(level.cols_ > 0);
  }
  return 0;
}
