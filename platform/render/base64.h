#pragma once
// Base64 (RFC 4648, standard alphabet, '=' padding), as stored paintings use it.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

std::string Base64Encode(std::span<const uint8_t> bytes);
// Whitespace is skipped; padding may be left off. nullopt for any other
// character outside the alphabet, misplaced padding or a truncated quantum.
std::optional<std::vector<uint8_t>> Base64Decode(std::string_view text);

}  // namespace engine
