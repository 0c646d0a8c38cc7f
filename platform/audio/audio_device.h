#pragma once
// Outputs that pull a mixer: the SDL audio device (mixes on SDL's audio thread,
// in real time) and a virtual device that mixes exactly as much as the game
// clock advanced (headless runs, tests, a muted game). AudioOutput picks one.
// Each device refers to its mixer, which must outlive it. Times in seconds.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/audio/audio_mixer.h"

namespace engine {

class VirtualAudioDevice {
 public:
  explicit VirtualAudioDevice(AudioMixer& mixer);
  ~VirtualAudioDevice();
  VirtualAudioDevice(const VirtualAudioDevice&) = delete;
  VirtualAudioDevice& operator=(const VirtualAudioDevice&) = delete;

  // Mixes the frames that fall inside the next `seconds` (>= 0) of game time.
  // Frame counts follow the running total, so 0.1 s steps never drift.
  void Advance(double seconds);
  int64_t frames_mixed() const { return frames_mixed_; }
  // Interleaved stereo output of the last Advance.
  std::span<const float> last_output() const { return output_; }

 private:
  AudioMixer& mixer_;
  double seconds_ = 0;
  int64_t frames_mixed_ = 0;
  std::vector<float> output_;
};

struct SdlAudioSettings {
  std::string driver;       // SDL audio driver to use; empty: the one SDL_AUDIODRIVER names, else the first that opens
  int buffer_frames = 512;  // device buffer: about 11 ms at 48 kHz
};

class SdlAudioDevice {
 public:
  // Opens and starts the device. On failure: nullptr, with the reason in `error`.
  static std::unique_ptr<SdlAudioDevice> Open(AudioMixer& mixer, const SdlAudioSettings& settings, std::string& error);
  ~SdlAudioDevice();  // stops the callback before returning
  SdlAudioDevice(const SdlAudioDevice&) = delete;
  SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

  const std::string& driver() const { return driver_; }

 private:
  SdlAudioDevice(AudioMixer& mixer, uint32_t device, std::string driver);
  static std::unique_ptr<SdlAudioDevice> TryDriver(AudioMixer& mixer, const std::string& name, int buffer_frames,
                                                   std::string& error);
  AudioMixer& mixer_;
  uint32_t device_;
  std::string driver_;
};

struct AudioOutputSettings {
  bool mute = false;  // --mute and headless runs: never open a device
  SdlAudioSettings device;
};

// The game's output: the SDL device when it opens, else the virtual device
// (one log line says so and the game carries on silent). Call Advance every
// frame with the unscaled frame time; it only mixes when no device plays.
class AudioOutput {
 public:
  AudioOutput(AudioMixer& mixer, const AudioOutputSettings& settings = {});
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  void Advance(double seconds);
  bool silent() const { return device_ == nullptr; }
  VirtualAudioDevice* virtual_device() { return virtual_.get(); }  // nullptr while a device plays

 private:
  std::unique_ptr<SdlAudioDevice> device_;
  std::unique_ptr<VirtualAudioDevice> virtual_;
};

}  // namespace engine
