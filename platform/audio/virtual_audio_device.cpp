/*
 * Mixes audio without hardware: a caller supplies the elapsed seconds and the mixer is asked for
 * the matching number of frames.
 */
#include <cassert>
#include <cmath>

#include "platform/audio/audio_device.h"

namespace engine {

VirtualAudioDevice::VirtualAudioDevice(AudioMixer& mixer) : mixer_(mixer) { mixer_.AttachDevice(); }

VirtualAudioDevice::~VirtualAudioDevice() { mixer_.DetachDevice(); }

void VirtualAudioDevice::Advance(double seconds) {
  assert(seconds >= 0.0);
  seconds_ += seconds;
  // Rounding the running total, not each step, keeps fractions from accumulating.
  const int64_t due = std::llround(seconds_ * kMixRate);
  const int frames = static_cast<int>(due - frames_mixed_);
  output_.resize(static_cast<size_t>(frames) * kMixChannels);
  mixer_.Mix(output_.data(), frames);
  frames_mixed_ = due;
}

}  // namespace engine
