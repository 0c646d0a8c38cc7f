#pragma once
// Small readers for the game's plain-text level files: trimming, splitting on
// separators, and whole-field numbers (a field with anything after the number
// is not a number).
#include <charconv>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/from_chars.h"

namespace engine {

// `s` without its leading and trailing spaces and tabs.
inline std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The parts of `text` between characters for which `isSeparator` holds;
// `dropEmpty` leaves out parts that are blank once trimmed.
template <class IsSeparator>
std::vector<std::string_view> SplitFields(std::string_view text, IsSeparator isSeparator, bool dropEmpty) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && !isSeparator(text[i])) continue;
    std::string_view part = text.substr(start, i - start);
    if (!dropEmpty || !TrimBlanks(part).empty()) parts.push_back(part);
    start = i + 1;
  }
  return parts;
}

// The number that is the whole (trimmed) field, or nothing.
template <class T>
std::optional<T> WholeNumber(std::string_view field) {
  field = TrimBlanks(field);
  T value{};
  auto [end, ec] = engine::FromChars(field.data(), field.data() + field.size(), value);
  if (field.empty() || ec != std::errc() || end != field.data() + field.size()) return std::nullopt;
  return value;
}

}  // namespace engine
