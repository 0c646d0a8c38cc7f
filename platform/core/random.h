#pragma once
// The engine's seedable random source. Integer ranges exclude the upper bound,
// real ranges include it. The same seed gives the same sequence everywhere.
// A bare source (and so a bare Engine, as tests build one) starts from a fixed
// seed; the game seeds its engine from the system unless told a seed.
#include <cstdint>

#include "platform/core/math.h"

namespace engine {

class RandomSource {
 public:
  explicit RandomSource(uint64_t seed = 0x5EED) { Seed(seed); }
  void Seed(uint64_t seed);
  uint64_t NextU64();
  int Range(int minInclusive, int maxExclusive);  // min when max <= min
  float Range(float minInclusive, float maxInclusive);
  float Value();  // [0, 1]
  Vec2 InsideUnitCircle();

 private:
  uint64_t state_[4];
};

// A seed that differs from run to run (the system's entropy and the clock),
// for a game started without a seed of its own.
uint64_t SystemSeed();

// Game code's access to the current engine's source.
struct Random {
  static RandomSource& Source();
  static void InitState(uint64_t seed) { Source().Seed(seed); }
  static int Range(int minInclusive, int maxExclusive) { return Source().Range(minInclusive, maxExclusive); }
  static float Range(float minInclusive, float maxInclusive) { return Source().Range(minInclusive, maxInclusive); }
  static float Value() { return Source().Value(); }
  static Vec2 InsideUnitCircle() { return Source().InsideUnitCircle(); }
};

}  // namespace engine
