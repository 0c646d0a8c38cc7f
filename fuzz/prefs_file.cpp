// The preferences file ("prefs.db") as a damaged disk or another program may
// leave it: opening never fails, and the store it gives keeps what is written.
#include <cstdint>

#include "fuzz/fuzz_check.h"
#include "fuzz/scratch_dir.h"
#include "platform/prefs/prefs.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto file = fuzz::ScratchDir::Get().Write("prefs.db", data, size);
  {
    const std::unique_ptr<engine::PrefsStore> store = engine::PrefsStore::Open(file);
    FUZZ_CHECK(store != nullptr);
    store->GetString("dgpihd0g823h8t");
    store->GetInt("PC_LvlNum", -1);
    store->HasKey("Painting_0");
    store->SetString("fuzz", "written");
    store->SetInt("fuzz_count", 7);
    store->Save();
    FUZZ_CHECK(store->GetString("fuzz") == "written");
    FUZZ_CHECK(store->GetInt("fuzz_count") == 7);
    store->DeleteKey("fuzz");
    FUZZ_CHECK(!store->HasKey("fuzz"));
  }
  fuzz::ScratchDir::Get().Empty();
  return 0;
}
