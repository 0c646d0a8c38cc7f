#pragma once
// Audio clips: sounds decoded once, at load, to float PCM at the mixer's rate.
// Clips are immutable and shared (std::shared_ptr<const AudioClip>); the mixer's
// thread reads them while the game holds them. Times are in seconds.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

constexpr int kMixRate = 48000;  // frames per second of every clip and of the mix
constexpr int kMixChannels = 2;  // the mix is interleaved stereo

class AudioClip;
using AudioClipPtr = std::shared_ptr<const AudioClip>;

class AudioClip {
 public:
  // Decodes a WAV or OGG Vorbis file (told apart by content, not by extension).
  // Each path is decoded once while anyone holds its clip; a clip no longer
  // held is decoded again when next asked for. A missing or broken file
  // answers nullptr and logs one warning.
  static AudioClipPtr Load(const std::string& path);

  // A clip from interleaved samples in [-1, 1] with 1 or 2 channels at any
  // rate (resampled to kMixRate). For sounds made in code.
  static AudioClipPtr FromSamples(std::string name, std::span<const float> interleaved, int channels, int sample_rate);

  // Forgets every cached clip; clips still held elsewhere stay valid.
  static void ClearCache();

  const std::string& name() const { return name_; }  // file name without folder and extension
  int channels() const { return channels_; }         // 1 or 2 (files with more are mixed down to mono)
  int64_t frames() const { return frames_; }         // length in frames at kMixRate
  double length() const { return static_cast<double>(frames_) / kMixRate; }  // seconds
  // Interleaved samples at kMixRate, frames() * channels() of them.
  const std::vector<float>& samples() const { return samples_; }

  // Takes samples already at kMixRate; Load and FromSamples are the usual ways in.
  AudioClip(std::string name, std::vector<float> samples, int channels);

 private:
  std::string name_;
  std::vector<float> samples_;
  int channels_;
  int64_t frames_;
};

}  // namespace engine
