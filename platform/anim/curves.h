#pragma once
// Values effects pick or vary over time: constants or random ranges, colour
// gradients and number curves over 0..1.
#include <utility>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/random.h"

namespace engine {

// A constant (min == max) or a value picked evenly between two.
struct MinMax {
  float min = 0, max = 0;
  MinMax(float value = 0) : min(value), max(value) {}
  MinMax(float lo, float hi) : min(lo), max(hi) {}
  float Pick(RandomSource& random) const { return min == max ? min : random.Range(min, max); }
};

struct MinMaxColor {
  Color min, max;
  MinMaxColor(Color c = Color::White()) : min(c), max(c) {}
  MinMaxColor(Color a, Color b) : min(a), max(b) {}
  Color Pick(RandomSource& random) const { return min == max ? min : Color::Lerp(min, max, random.Value()); }
};

// Colours over 0..1 (for example a particle's age over its lifetime), linear between keys.
struct Gradient {
  std::vector<std::pair<float, Color>> keys;  // sorted by time
  Color Evaluate(float t) const;              // white with no keys
  static Gradient Constant(Color c) { return {{{0, c}, {1, c}}}; }
};

// Numbers over 0..1, linear between keys.
struct FloatCurve {
  std::vector<std::pair<float, float>> keys;  // sorted by time
  float Evaluate(float t) const;              // 1 with no keys
};

}  // namespace engine
