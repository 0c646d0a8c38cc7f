/*
 * Turns bytes into base64 text and back. Encoding indexes the alphabet directly, and decoding uses
 * a reverse table built from it at compile time. Decoding gathers six bits a character, emits a
 * byte once eight are there, and checks the ending after the last character.
 */
#include "platform/render/base64.h"

#include <array>
#include <cctype>

namespace engine {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<int8_t, 256> ReverseAlphabet() {
  std::array<int8_t, 256> table{};
  // Whitespace and '=' also stay at -1, so decoding has to handle them before its lookup.
  table.fill(-1);
  for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = int8_t(i);
  return table;
}
constexpr auto kReverse = ReverseAlphabet();

}  // namespace

std::string Base64Encode(std::span<const uint8_t> bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    uint32_t v = uint32_t(bytes[i]) << 16 | uint32_t(bytes[i + 1]) << 8 | bytes[i + 2];
    for (int shift : {18, 12, 6, 0}) out += kAlphabet[(v >> shift) & 63];
  }
  const size_t rest = bytes.size() - i;
  if (rest > 0) {
    // Missing bytes count as zero bits: the single byte 0xFF becomes "/w==".
    uint32_t v = uint32_t(bytes[i]) << 16 | (rest == 2 ? uint32_t(bytes[i + 1]) << 8 : 0);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::optional<std::vector<uint8_t>> Base64Decode(std::string_view text) {
  std::vector<uint8_t> out;
  out.reserve(text.size() / 4 * 3);
  uint32_t acc = 0;
  int bits = 0, digits = 0, padding = 0;
  for (char ch : text) {
    if (std::isspace(static_cast<unsigned char>(ch))) continue;
    if (ch == '=') {
      ++padding;
      continue;
    }
    int v = kReverse[static_cast<unsigned char>(ch)];
    if (v < 0 || padding > 0) return std::nullopt;  // a stray character, or data after padding
    acc = acc << 6 | uint32_t(v);
    bits += 6;
    ++digits;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(uint8_t(acc >> bits));
      // Drops the bits already written, so acc never overflows and ends up holding just the
      // leftover ones.
      acc &= (1u << bits) - 1;
    }
  }
  const int tail = digits % 4;
  if (tail == 1) return std::nullopt;
  // Padding must complete the last group of four: "AA=" fails, as 2 + 1 is not a multiple of 4.
  if (padding > 0 && (padding > 2 || (tail + padding) % 4 != 0)) return std::nullopt;
  if (acc != 0) return std::nullopt;  // leftover bits must be zero in a canonical encoding
  return out;
}

}  // namespace engine
