// The --input scripts: a script either plays or stops the game with one line
// naming the place of the fault.
#include "platform/input/input_script.h"

#include <cstdint>

#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto result = engine::InputScript::Parse(fuzz::AsText(data, size), "script");
  if (!result.ok()) {
    FUZZ_CHECK(result.error.starts_with("script:"));
    FUZZ_CHECK(result.error.find('\n') == std::string::npos);
    FUZZ_CHECK(result.script.events().empty());
    return 0;
  }
  double last = 0;
  for (const engine::InputScript::Event& e : result.script.events()) {
    FUZZ_CHECK(e.time >= last && e.fingerId >= 0 && e.duration >= 0);
    last = e.time;
  }
  FUZZ_CHECK(result.script.duration() >= last);
  return 0;
}
