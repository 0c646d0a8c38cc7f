// A label's rich text: the tags split a text into styled runs, and titles are
// upper-cased, for any text a table can hold.
#include "platform/ui/rich_text.h"

#include <cstdint>

#include "fuzz/fuzz_check.h"
#include "services/texts/texts.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = cloudhop::Texts::FormatText(fuzz::AsText(data, size));
  const std::vector<engine::TextRun> runs = engine::ParseRichText(text, true);
  size_t shown = 0;
  for (size_t i = 0; i < runs.size(); ++i) {
    FUZZ_CHECK(!runs[i].text.empty());
    if (i > 0) FUZZ_CHECK(!(runs[i].style == runs[i - 1].style));
    shown += runs[i].text.size();
  }
  FUZZ_CHECK(shown <= text.size());
  const std::vector<engine::TextRun> plain = engine::ParseRichText(text, false);
  FUZZ_CHECK(text.empty() ? plain.size() <= 1 : plain.size() == 1 && plain[0].text == text);
  engine::ToUpperUtf8(text);
  for (size_t i = 0; i < text.size(); i += std::max<size_t>(1, engine::Utf8Length(text, i)))
    engine::DecodeUtf8(text, i);
  return 0;
}
