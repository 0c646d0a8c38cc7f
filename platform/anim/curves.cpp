/*
 * Evaluates sorted keys linearly, holding the first value before the first key and the last value
 * after the last key.
 */
#include "platform/anim/curves.h"

namespace engine {
namespace {
template <class Key, class Value, class Mix>
Value EvaluateKeys(const std::vector<std::pair<float, Key>>& keys, float t, Value none, Mix mix) {
  if (keys.empty()) return none;
  if (t <= keys.front().first) return keys.front().second;
  for (size_t i = 1; i < keys.size(); ++i) {
    if (t > keys[i].first) continue;
    float span = keys[i].first - keys[i - 1].first;
    // Keys (0, 2) and (0.5, 6) at t = 0.25 mix by 0.5 and give 4.
    return mix(keys[i - 1].second, keys[i].second, span > 0 ? (t - keys[i - 1].first) / span : 1);
  }
  return keys.back().second;
}
}  // namespace

Color Gradient::Evaluate(float t) const {
  return EvaluateKeys(keys, t, Color::White(), [](Color a, Color b, float u) { return Color::Lerp(a, b, u); });
}

float FloatCurve::Evaluate(float t) const {
  return EvaluateKeys(keys, t, 1.0f, [](float a, float b, float u) { return Lerp(a, b, u); });
}

}  // namespace engine
