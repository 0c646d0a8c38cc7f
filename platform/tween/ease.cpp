/*
 * Computes easing curves from a few closed formulas. EaseValue settles the ends and the elastic
 * amplitude, then Inner picks the curve, so the formulas see only t strictly between 0 and 1. Most
 * Out curves are the In curve turned around, 1 - In(1 - t), and most InOut curves join a half-size
 * In to a half-size Out at t = 0.5. Nothing here keeps state.
 */
#include "platform/tween/ease.h"

#include <cmath>

#include "platform/core/math.h"

namespace engine {
namespace {

float Power(float t, int n) {
  float v = 1;
  for (int i = 0; i < n; ++i) v *= t;
  return v;
}
float InPower(float t, int n) { return Power(t, n); }
float OutPower(float t, int n) { return 1 - Power(1 - t, n); }
// With n = 2, t = 0.25 gives 0.5² / 2 = 0.125 and t = 0.75 gives 1 - 0.5² / 2 = 0.875; both halves
// meet at 0.5.
float InOutPower(float t, int n) { return t < 0.5f ? Power(2 * t, n) / 2 : 1 - Power(2 - 2 * t, n) / 2; }

// Negative while t < s / (s + 1). With the default overshoot 1.70158 that lasts until about t =
// 0.63, with a low point near -0.1 at t = 0.42.
float InBack(float t, float s) { return t * t * ((s + 1) * t - s); }
float OutBack(float t, float s) { return 1 - InBack(1 - t, s); }
float InOutBack(float t, float s) {
  // Each half is scaled by 0.5, which would halve the dip as well; the larger s brings it back to
  // about 0.1 for the default overshoot.
  s *= 1.525f;
  return t < 0.5f ? InBack(2 * t, s) / 2 : 1 - InBack(2 - 2 * t, s) / 2;
}

// Phase shift that makes the sine start at zero for the given amplitude.
float ElasticShift(float amplitude, float period) { return period / (2 * kPi) * std::asin(1 / amplitude); }
// The exponential grows from about 0.001 to 1 while the sine swings. At t = 1 the phase shift
// makes the sine -1 / a, so the result is 1 whatever the amplitude.
float InElastic(float t, float a, float p) {
  float u = t - 1;
  return -(a * std::exp2(10 * u) * std::sin((u - ElasticShift(a, p)) * 2 * kPi / p));
}
// Not the mirror of InElastic once the amplitude exceeds 1, so written out.
float OutElastic(float t, float a, float p) {
  return a * std::exp2(-10 * t) * std::sin((t - ElasticShift(a, p)) * 2 * kPi / p) + 1;
}
float InOutElastic(float t, float a, float p) {
  // u runs from -1 to 1. At u = 0 the wave is -1, so both branches give 0.5 and the halves join
  // without a jump.
  float u = 2 * t - 1;
  float wave = a * std::sin((u - ElasticShift(a, p)) * 2 * kPi / p);
  return u < 0 ? -0.5f * std::exp2(10 * u) * wave : 0.5f * std::exp2(-10 * u) * wave + 1;
}

// Four parabolas of equal steepness. Since n = d², each arc reaches 1 at its borders, and the
// added constants are the low points between bounces: t = 0.5 falls in the second arc and gives
// about 0.766.
float OutBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}
float InBounce(float t) { return 1 - OutBounce(1 - t); }
float InOutBounce(float t) { return t < 0.5f ? InBounce(2 * t) / 2 : 1 - InBounce(2 - 2 * t) / 2; }

// Gives 2^-10, about 0.001, at t = 0 rather than 0; the exact start comes from EaseValue.
float InExpo(float t) { return std::exp2(10 * t - 10); }
float OutExpo(float t) { return 1 - InExpo(1 - t); }
float InOutExpo(float t) { return t < 0.5f ? InExpo(2 * t) / 2 : 1 - InExpo(2 - 2 * t) / 2; }

// Needs t no greater than 1, or the square root is NaN. EaseValue's range check and the halving in
// InOutCirc keep to that.
float InCirc(float t) { return 1 - std::sqrt(1 - t * t); }
float OutCirc(float t) { return 1 - InCirc(1 - t); }
float InOutCirc(float t) { return t < 0.5f ? InCirc(2 * t) / 2 : 1 - InCirc(2 - 2 * t) / 2; }

float InSine(float t) { return 1 - std::cos(t * kPi / 2); }
float OutSine(float t) { return std::sin(t * kPi / 2); }
float InOutSine(float t) { return (1 - std::cos(t * kPi)) / 2; }

// Only the Back and Elastic curves read s, and only Elastic reads p, where zero or a negative
// period selects the default.
float Inner(Ease ease, float t, float s, float p) {
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return InSine(t);
    case Ease::OutSine:
      return OutSine(t);
    case Ease::InOutSine:
      return InOutSine(t);
    case Ease::InQuad:
      return InPower(t, 2);
    case Ease::OutQuad:
      return OutPower(t, 2);
    case Ease::InOutQuad:
      return InOutPower(t, 2);
    case Ease::InCubic:
      return InPower(t, 3);
    case Ease::OutCubic:
      return OutPower(t, 3);
    case Ease::InOutCubic:
      return InOutPower(t, 3);
    case Ease::InQuart:
      return InPower(t, 4);
    case Ease::OutQuart:
      return OutPower(t, 4);
    case Ease::InOutQuart:
      return InOutPower(t, 4);
    case Ease::InQuint:
      return InPower(t, 5);
    case Ease::OutQuint:
      return OutPower(t, 5);
    case Ease::InOutQuint:
      return InOutPower(t, 5);
    case Ease::InExpo:
      return InExpo(t);
    case Ease::OutExpo:
      return OutExpo(t);
    case Ease::InOutExpo:
      return InOutExpo(t);
    case Ease::InCirc:
      return InCirc(t);
    case Ease::OutCirc:
      return OutCirc(t);
    case Ease::InOutCirc:
      return InOutCirc(t);
    case Ease::InBack:
      return InBack(t, s);
    case Ease::OutBack:
      return OutBack(t, s);
    case Ease::InOutBack:
      return InOutBack(t, s);
    case Ease::InElastic:
      return InElastic(t, s, p > 0 ? p : 0.3f);
    case Ease::OutElastic:
      return OutElastic(t, s, p > 0 ? p : 0.3f);
    case Ease::InOutElastic:
      return InOutElastic(t, s, p > 0 ? p : 0.45f);
    case Ease::InBounce:
      return InBounce(t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      return InOutBounce(t);
  }
  // Reached only by a value that is no enumerator, which then eases linearly.
  return t;
}

bool IsElastic(Ease ease) { return ease == Ease::InElastic || ease == Ease::OutElastic || ease == Ease::InOutElastic; }

}  // namespace

// The negated comparison also sends a NaN t to 0. A caller who leaves the third argument out gets
// 1.70158 as the elastic amplitude too.
float EaseValue(Ease ease, float t, float overshootOrAmplitude, float period) {
  // Exact ends matter: tweens, punches and paths must land precisely on their targets.
  if (!(t > 0)) return 0;
  if (t >= 1) return 1;
  float s = overshootOrAmplitude;
  // ElasticShift takes asin(1 / amplitude), which is NaN for an amplitude below 1.
  if (IsElastic(ease) && s < 1) s = 1;
  return Inner(ease, t, s, period);
}

}  // namespace engine
