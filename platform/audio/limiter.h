#pragma once
// The mixer's output stage; not part of the public interface.

namespace engine {

// Scales the mix down when its peak would pass full scale, at once, and lets
// the gain recover smoothly, so loud sums keep their shape instead of
// clipping. A quiet mix passes unchanged.
struct Limiter {
  float gain = 1.0f;
  // `stereo` holds `frames` interleaved stereo frames; every sample ends in [-1, 1].
  void Process(float* stereo, int frames);
};

}  // namespace engine
