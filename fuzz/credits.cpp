// The credits file (CREDITS.md) as the parents' area shows it: the markdown
// turned into one label's rich text.
#include <cstdint>

#include "fuzz/fuzz_check.h"
#include "menu/main_menu_scene.h"
#include "platform/ui/rich_text.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string label = cloudhop::CreditsLabelText(fuzz::AsText(data, size));
  for (const engine::TextRun& run : engine::ParseRichText(label, true)) FUZZ_CHECK(!run.text.empty());
  return 0;
}
