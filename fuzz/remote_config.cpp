// The remote configuration (a JSON object from config.json or the network):
// every top-level key reads back through each typed getter.
#include "platform/services/remote_config.h"

#include <cstdint>
#include <nlohmann/json.hpp>

#include "fuzz/fuzz_check.h"

namespace {

// The fallbacks differ in type, so one key goes through all four conversions, whatever JSON value
// it holds; the results are dropped because only a clean return matters.
void ReadEveryWay(const engine::RemoteConfig& config, const std::string& key) {
  const engine::ConfigValue value = config.GetValue(key);
  FUZZ_CHECK(value.exists());
  value.AsString("fallback");
  value.AsInt(-1);
  value.AsBool(true);
  value.AsDouble(0.5);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::AsText(data, size);
  std::string error;
  const std::optional<engine::RemoteConfig> config = engine::RemoteConfig::Parse(text, &error);
  if (!config) {
    FUZZ_CHECK(!error.empty());
    return 0;
  }
  // Parsed again without exceptions, so text the library refuses becomes a discarded value and
  // fails the object check instead of throwing.
  const nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
  FUZZ_CHECK(root.is_object() && config->size() == root.size());
  for (const auto& item : root.items()) ReadEveryWay(*config, item.key());
  engine::RemoteConfig base;
  base.Set("analytics_batch_size", engine::ConfigValue::Integer(50));
  base.Overlay(*config);
  // Keys may coincide: a config holding only "analytics_batch_size" leaves one key in both, and an
  // empty one leaves 1 against 0.
  FUZZ_CHECK(base.size() >= config->size());
  return 0;
}
