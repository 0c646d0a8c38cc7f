#pragma once
// The game's one palette (sRGB), shared by every scene so the minigames look
// like one game. Pictures carry the same colours; code uses these for tints,
// text and flat shapes.
#include "platform/core/math.h"

namespace cloudhop::palette {

inline constexpr engine::Color kSky = engine::Color::Hex(0x8FD3FF);
inline constexpr engine::Color kSkyLight = engine::Color::Hex(0xD8F1FF);
inline constexpr engine::Color kGrass = engine::Color::Hex(0x7CCB5B);
inline constexpr engine::Color kGrassDark = engine::Color::Hex(0x4FA83D);
inline constexpr engine::Color kSun = engine::Color::Hex(0xFFD23F);
inline constexpr engine::Color kCoral = engine::Color::Hex(0xFF6B6B);
inline constexpr engine::Color kViolet = engine::Color::Hex(0x9B6BFF);
inline constexpr engine::Color kTeal = engine::Color::Hex(0x2EC4B6);
inline constexpr engine::Color kBlue = engine::Color::Hex(0x3D8BFF);
inline constexpr engine::Color kInk = engine::Color::Hex(0x2B2D42);    // text
inline constexpr engine::Color kPaper = engine::Color::Hex(0xFFF9F0);  // panels

}  // namespace cloudhop::palette
