#pragma once
// Decoding and resampling behind AudioClip; not part of the public interface.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

// Interleaved float samples as a decoder produced them.
struct Pcm {
  std::vector<float> samples;
  int channels = 0;
  int rate = 0;
};

// Each answers false and fills `error` when the bytes are not a file it can read.
bool DecodeWav(std::span<const uint8_t> bytes, Pcm& out, std::string& error);
bool DecodeOgg(std::span<const uint8_t> bytes, Pcm& out, std::string& error);

// Averages every channel into one when a file has more than the mixer takes.
void MixDownToMono(Pcm& pcm);

// Linear interpolation; the result has round(frames * to / from) frames, so the
// length in seconds is kept.
std::vector<float> ResampleLinear(std::span<const float> in, int channels, int from_rate, int to_rate);

}  // namespace engine
