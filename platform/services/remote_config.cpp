/*
 * Turns the text of a JSON object into a map of tagged values and reads them back as the type the
 * caller asks for. Parse sorts each top-level value into a kind once, through FromJson; conversion
 * happens at each read, in the typed getters, and leaves the stored value as it was. A failed
 * conversion gives the caller's default, so Parse is the one place that reports an error.
 */
#include "platform/services/remote_config.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/from_chars.h"

namespace engine {
namespace {

// Takes the text only when the number uses up all of it: "12" parses, while "12px" and "" give
// nothing.
template <class T>
std::optional<T> ParseWhole(std::string_view text) {
  T value{};
  const char* end = text.data() + text.size();
  auto [ptr, ec] = engine::FromChars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
  return value;
}

// The range is checked before the cast, because casting a double that does not fit is undefined.
// -2^63 itself fits, so the lower bound is let through. 2.9 gives 2 and -2.9 gives -2.
std::optional<int64_t> Truncated(double value) {
  // 2^63 is exact as a double; anything at or past it does not fit.
  constexpr double kLimit = 9223372036854775808.0;
  if (!std::isfinite(value) || value >= kLimit || value < -kLimit) return std::nullopt;
  return static_cast<int64_t>(value);
}

ConfigValue FromJson(const nlohmann::json& j) {
  using T = nlohmann::json::value_t;
  switch (j.type()) {
    case T::null:
      return ConfigValue::Null();
    case T::boolean:
      return ConfigValue::Bool(j.get<bool>());
    case T::number_integer:
      return ConfigValue::Integer(j.get<int64_t>());
    // The parser hands over non-negative whole numbers as unsigned. 7 becomes an Integer; 2^63 and
    // above become a Real, which may lose low digits but does not wrap to a negative number.
    case T::number_unsigned: {
      uint64_t u = j.get<uint64_t>();
      if (u <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
        return ConfigValue::Integer(static_cast<int64_t>(u));
      }
      return ConfigValue::Real(static_cast<double>(u));
    }
    case T::number_float:
      return ConfigValue::Real(j.get<double>());
    case T::string:
      return ConfigValue::Text(j.get<std::string>());
    // Objects and arrays land here. nlohmann::json keeps keys sorted, so the text can order them
    // differently from the source.
    default:
      return ConfigValue::Json(j.dump());
  }
}

}  // namespace

ConfigValue ConfigValue::Bool(bool value) {
  ConfigValue v;
  v.kind_ = Kind::Bool;
  v.bool_ = value;
  return v;
}
ConfigValue ConfigValue::Integer(int64_t value) {
  ConfigValue v;
  v.kind_ = Kind::Integer;
  v.int_ = value;
  return v;
}
ConfigValue ConfigValue::Real(double value) {
  ConfigValue v;
  v.kind_ = Kind::Real;
  v.real_ = value;
  return v;
}
ConfigValue ConfigValue::Text(std::string value) {
  ConfigValue v;
  v.kind_ = Kind::Text;
  v.text_ = std::move(value);
  return v;
}
ConfigValue ConfigValue::Json(std::string jsonText) {
  ConfigValue v = Text(std::move(jsonText));
  // The kind takes part in ==, so Text("{}") and Json("{}") are not equal.
  v.kind_ = Kind::Json;
  return v;
}
ConfigValue ConfigValue::Null() {
  ConfigValue v;
  v.kind_ = Kind::Null;
  return v;
}

std::string ConfigValue::AsString(std::string_view def) const {
  switch (kind_) {
    case Kind::Text:
    case Kind::Json:
      return text_;
    case Kind::Bool:
      return bool_ ? "true" : "false";
    case Kind::Integer:
      return std::to_string(int_);
    case Kind::Real:
      return engine::RealText(real_);
    default:
      return std::string(def);
  }
}

int64_t ConfigValue::AsInt(int64_t def) const {
  switch (kind_) {
    case Kind::Integer:
      return int_;
    case Kind::Real:
      return Truncated(real_).value_or(def);
    case Kind::Text:
      // Whole numbers are tried first to keep every digit: 9007199254740993 would be rounded as a
      // double. "2.7" fails here, parses as a real and gives 2.
      if (auto whole = ParseWhole<int64_t>(text_)) return *whole;
      if (auto real = ParseWhole<double>(text_)) return Truncated(*real).value_or(def);
      return def;
    default:
      return def;
  }
}

bool ConfigValue::AsBool(bool def) const {
  switch (kind_) {
    case Kind::Bool:
      return bool_;
    case Kind::Integer:
      return int_ == 1 ? true : int_ == 0 ? false : def;
    case Kind::Text:
      if (text_ == "true" || text_ == "1") return true;
      if (text_ == "false" || text_ == "0") return false;
      return def;
    default:
      return def;
  }
}

double ConfigValue::AsDouble(double def) const {
  switch (kind_) {
    case Kind::Integer:
      return static_cast<double>(int_);
    case Kind::Real:
      return real_;
    case Kind::Text:
      return ParseWhole<double>(text_).value_or(def);
    default:
      return def;
  }
}

std::optional<RemoteConfig> RemoteConfig::Parse(std::string_view json, std::string* error) {
  // The last argument turns exceptions off; bad text comes back as a discarded value instead.
  nlohmann::json root = nlohmann::json::parse(json, nullptr, false);
  const char* problem = root.is_discarded() ? "it is not JSON"
                        : !root.is_object() ? "it is not a JSON object"
                                            : nullptr;
  if (problem) {
    if (error) *error = problem;
    return std::nullopt;
  }
  RemoteConfig config;
  for (const auto& [key, value] : root.items()) config.values_[key] = FromJson(value);
  return config;
}

ConfigValue RemoteConfig::GetValue(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? ConfigValue() : it->second;
}

void RemoteConfig::Overlay(const RemoteConfig& over) {
  // A null in `over` replaces too: the key still exists but then reads as the caller's default.
  for (const auto& [key, value] : over.values_) values_[key] = value;
}

}  // namespace engine
