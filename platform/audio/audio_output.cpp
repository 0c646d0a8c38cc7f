#include "platform/audio/audio_device.h"
#include "platform/core/log.h"

namespace engine {

AudioOutput::AudioOutput(AudioMixer& mixer, const AudioOutputSettings& settings) {
  if (settings.mute) {
    Log::Info("audio: muted");
  } else {
    std::string error;
    device_ = SdlAudioDevice::Open(mixer, settings.device, error);
    if (!device_) Log::Warning("audio: no sound device (" + error + "); playing silently");
  }
  // Without a device the clock still moves every sound on, so timings stay right.
  if (!device_) virtual_ = std::make_unique<VirtualAudioDevice>(mixer);
}

AudioOutput::~AudioOutput() = default;

void AudioOutput::Advance(double seconds) {
  if (virtual_) virtual_->Advance(seconds);
}

}  // namespace engine
