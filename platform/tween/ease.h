#pragma once
// Easing curves: map a normalised time t in 0..1 to progress (0 at t = 0, exactly 1 at t = 1).
// Back and Elastic may leave 0..1 in between; t outside 0..1 is clamped.
namespace engine {

enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

constexpr float kDefaultOvershoot = 1.70158f;

// overshootOrAmplitude: Back's overshoot, or Elastic's amplitude (below 1 counts as 1).
// period: Elastic's period in units of t; 0 picks 0.3 (In, Out) or 0.45 (InOut).
float EaseValue(Ease ease, float t, float overshootOrAmplitude = kDefaultOvershoot, float period = 0);

}  // namespace engine
