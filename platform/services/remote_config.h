#pragma once
// Remote configuration values: the top-level keys of a JSON object, read with
// typed getters that fall back to a default.
//
// Conversions: numbers convert between integer and real (a real truncates
// toward zero when read as an integer and must fit); text that holds a whole
// number or a real parses; true/false and the texts "true"/"false"/"1"/"0"
// read as booleans, and so do the numbers 1 and 0. Objects and arrays read as
// their JSON text. Anything else, a JSON null or a missing key gives the default.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class ConfigValue {
 public:
  enum class Kind { Missing, Null, Bool, Integer, Real, Text, Json };

  ConfigValue() = default;
  static ConfigValue Bool(bool value);
  static ConfigValue Integer(int64_t value);
  static ConfigValue Real(double value);
  static ConfigValue Text(std::string value);
  static ConfigValue Json(std::string jsonText);  // an object or array
  static ConfigValue Null();

  Kind kind() const { return kind_; }
  bool exists() const { return kind_ != Kind::Missing; }

  std::string AsString(std::string_view def = "") const;
  int64_t AsInt(int64_t def = 0) const;
  bool AsBool(bool def = false) const;
  double AsDouble(double def = 0) const;

  bool operator==(const ConfigValue&) const = default;

 private:
  Kind kind_ = Kind::Missing;
  bool bool_ = false;
  int64_t int_ = 0;
  double real_ = 0;
  std::string text_;  // Text and Json
};

class RemoteConfig {
 public:
  // The values of a JSON object; nullopt (with a reason in `error`) for
  // anything else.
  static std::optional<RemoteConfig> Parse(std::string_view json, std::string* error = nullptr);

  ConfigValue GetValue(std::string_view key) const;
  std::string GetString(std::string_view key, std::string_view def = "") const { return GetValue(key).AsString(def); }
  int64_t GetInt(std::string_view key, int64_t def = 0) const { return GetValue(key).AsInt(def); }
  bool GetBool(std::string_view key, bool def = false) const { return GetValue(key).AsBool(def); }
  double GetDouble(std::string_view key, double def = 0) const { return GetValue(key).AsDouble(def); }

  void Set(std::string key, ConfigValue value) { values_[std::move(key)] = std::move(value); }
  // The keys of `over` replace or join these.
  void Overlay(const RemoteConfig& over);
  size_t size() const { return values_.size(); }

 private:
  std::map<std::string, ConfigValue, std::less<>> values_;
};

}  // namespace engine
