#include "platform/audio/limiter.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_clip.h"

namespace engine {
namespace {

constexpr float kCeiling = 1.0f;
constexpr float kReleaseSeconds = 0.1f;

float Peak(const float* samples, int count) {
  float peak = 0;
  for (int i = 0; i < count; ++i) peak = std::max(peak, std::fabs(samples[i]));
  return peak;
}

void Clamp(float* samples, int count) {
  for (int i = 0; i < count; ++i) samples[i] = std::clamp(samples[i], -kCeiling, kCeiling);
}

}  // namespace

void Limiter::Process(float* stereo, int frames) {
  const int count = frames * kMixChannels;
  const float peak = Peak(stereo, count);
  if (gain == 1.0f && peak <= kCeiling) return;
  const float allowed = peak > kCeiling ? kCeiling / peak : 1.0f;
  if (allowed <= gain) {
    // Dropping inside the block would let its first samples through too loud.
    gain = allowed;
    for (int i = 0; i < count; ++i) stereo[i] *= gain;
  } else {
    const float recover = 1.0f - std::exp(-static_cast<float>(frames) / (kMixRate * kReleaseSeconds));
    const float target = std::min(allowed, gain + (1.0f - gain) * recover);
    // Every gain on the way stays below `target`, which the peak allows.
    for (int f = 0; f < frames; ++f) {
      const float g = gain + (target - gain) * static_cast<float>(f + 1) / static_cast<float>(frames);
      stereo[2 * f] *= g;
      stereo[2 * f + 1] *= g;
    }
    gain = target > 0.9999f ? 1.0f : target;
  }
  Clamp(stereo, count);
}

}  // namespace engine
