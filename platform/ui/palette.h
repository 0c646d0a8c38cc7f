#pragma once
// The game's palette (sRGB), for the engine's own developer scenes.
#include "platform/core/math.h"

namespace engine::palette {

inline constexpr Color kInk = Color::Hex(0x2B2D42);  // text
inline constexpr Color kPaper = Color::Hex(0xFFF9F0);
inline constexpr Color kSky = Color::Hex(0x8FD3FF);
inline constexpr Color kSkyLight = Color::Hex(0xD8F1FF);
inline constexpr Color kGrass = Color::Hex(0x7CCB5B);
inline constexpr Color kGrassDark = Color::Hex(0x4FA83D);
inline constexpr Color kSun = Color::Hex(0xFFD23F);
inline constexpr Color kCoral = Color::Hex(0xFF6B6B);
inline constexpr Color kViolet = Color::Hex(0x9B6BFF);
inline constexpr Color kTeal = Color::Hex(0x2EC4B6);

}  // namespace engine::palette
