/*
 * Checks how RemoteConfig parses JSON text, converts values to the type a caller asks for, and
 * merges one configuration over another. The conversion test reads every key through all four
 * typed getters, so one row shows which types a value can serve as and where the caller's default
 * comes back instead.
 */
#include "platform/services/remote_config.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

const char* kValues = R"({
  "text": "hello", "whole_text": "42", "real_text": "2.75", "true_text": "true", "zero_text": "0",
  "int": 7, "negative": -3, "real": 2.75, "huge_real": 1e30, "flag": false, "one": 1, "two": 2,
  "null": null, "object": {"b": [1, 2]}, "unsigned": 18446744073709551615
})";

TEST(RemoteConfigTest, TypedGettersConvertOrFallBack) {
  std::optional<RemoteConfig> config = RemoteConfig::Parse(kValues);
  ASSERT_TRUE(config);
  struct Row {
    const char* key;
    std::string asString;
    int64_t asInt;    // default -1
    int asBool;       // 1 true, 0 false, -1 the default
    double asDouble;  // default -1
  };
  // Fractions are cut, so 2.75 reads as the integer 2, while 1e30 does not fit in int64_t and
  // gives the default. Only 0 and 1 among the numbers read as a bool; 2 does not.
  const Row rows[] = {
      {"text", "hello", -1, -1, -1},
      {"whole_text", "42", 42, -1, 42},
      {"real_text", "2.75", 2, -1, 2.75},
      {"true_text", "true", -1, 1, -1},
      {"zero_text", "0", 0, 0, 0},
      {"int", "7", 7, -1, 7},
      {"negative", "-3", -3, -1, -3},
      {"real", "2.75", 2, -1, 2.75},
      {"huge_real", "1e+30", -1, -1, 1e30},
      {"flag", "false", -1, 0, -1},
      {"one", "1", 1, 1, 1},
      {"two", "2", 2, -1, 2},
      {"null", "default", -1, -1, -1},
      {"object", R"({"b":[1,2]})", -1, -1, -1},
      {"unsigned", "18446744073709551616", -1, -1, 18446744073709551615.0},
      {"missing", "default", -1, -1, -1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.key);
    EXPECT_EQ(config->GetString(r.key, "default"), r.asString);
    EXPECT_EQ(config->GetInt(r.key, -1), r.asInt);
    // Asking with both defaults tells a real bool from a fallback: "two" has asBool -1, so it must
    // return true here and false on the next line.
    EXPECT_EQ(config->GetBool(r.key, true), r.asBool != 0);
    EXPECT_EQ(config->GetBool(r.key, false), r.asBool == 1);
    EXPECT_DOUBLE_EQ(config->GetDouble(r.key, -1), r.asDouble);
  }
  EXPECT_FALSE(config->GetValue("missing").exists());
  EXPECT_TRUE(config->GetValue("null").exists()) << "a null is there, it only reads as the default";
}

TEST(RemoteConfigTest, OnlyAJsonObjectIsAConfiguration) {
  // The array, the string and null are valid JSON and are still refused, with an error text just
  // like the truncated object.
  for (const char* text : {"", "[1, 2]", "\"text\"", "{\"a\": 1", "null"}) {
    std::string error;
    EXPECT_FALSE(RemoteConfig::Parse(text, &error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
  EXPECT_TRUE(RemoteConfig::Parse("{}"));
}

TEST(RemoteConfigTest, OverlayReplacesAndAdds) {
  RemoteConfig base = *RemoteConfig::Parse(R"({"a": 1, "b": 2})");
  // The key b changes from a number to a string, so the overlay replaces the type along with the
  // value. It is still one key, which leaves a, b and c: three in all.
  base.Overlay(*RemoteConfig::Parse(R"({"b": "two", "c": true})"));
  EXPECT_EQ(base.GetInt("a"), 1);
  EXPECT_EQ(base.GetString("b"), "two");
  EXPECT_TRUE(base.GetBool("c"));
  EXPECT_EQ(base.size(), 3u);
}

}  // namespace
}  // namespace engine
