/*
 * Makes sounds with known sample values, measures them, stores them as WAV files and lends a test
 * a folder to keep them in. Samples are interleaved floats with full scale at 1.0, so what Tones
 * returns can go straight into WriteWav or a clip. A TempDir has to outlive the use of the paths
 * it hands out.
 */
#pragma once
// Small sound fixtures shared by the audio tests.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace engine::test {

// Interleaved sine tones: channel c plays base_hz * (c + 1), so a swap of
// channels shows in the frequencies.
inline std::vector<float> Tones(double base_hz, float amplitude, double seconds, int rate, int channels) {
  // Rounded, because a product such as 0.29 * 100 can land just below the whole number and a plain
  // cast would drop a frame.
  const int frames = static_cast<int>(std::lround(seconds * rate));
  std::vector<float> samples(static_cast<size_t>(frames * channels));
  for (int f = 0; f < frames; ++f) {
    for (int c = 0; c < channels; ++c) {
      const double phase = 2.0 * 3.14159265358979 * base_hz * (c + 1) * f / rate;
      samples[static_cast<size_t>(f * channels + c)] = amplitude * static_cast<float>(std::sin(phase));
    }
  }
  return samples;
}

// A clip holding one value on every sample: sums and ends are easy to read.
inline AudioClipPtr Constant(float value, double seconds, int channels = 1) {
  // Rounds to whole frames before multiplying by channels, so a stereo clip cannot end on half a
  // frame.
  std::vector<float> samples(static_cast<size_t>(std::lround(seconds * kMixRate) * channels), value);
  return AudioClip::FromSamples("constant", samples, channels, kMixRate);
}

inline float Peak(std::span<const float> samples) {
  float peak = 0;
  for (float s : samples) peak = std::max(peak, std::fabs(s));
  return peak;
}

enum class WavFormat { U8, S16, F32 };

inline void Put(std::ofstream& out, uint32_t value, int bytes) {
  // Low byte first, as RIFF wants: 0x1234 in two bytes becomes 34 12. A count above 4 would shift
  // past the width of value.
  for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xff));
}

// Writes a plain RIFF WAVE file.
inline void WriteWav(const std::string& path, std::span<const float> interleaved, int channels, int rate,
                     WavFormat format) {
  const int bytes = format == WavFormat::U8 ? 1 : format == WavFormat::S16 ? 2 : 4;
  const uint32_t data_size = static_cast<uint32_t>(interleaved.size()) * static_cast<uint32_t>(bytes);
  std::ofstream out(path, std::ios::binary);
  out.write("RIFF", 4);
  // The RIFF size leaves out its own 8 bytes: 4 for WAVE, 24 for the fmt chunk and 8 for the data
  // header make 36.
  Put(out, 36 + data_size, 4);
  out.write("WAVEfmt ", 8);
  Put(out, 16, 4);
  Put(out, format == WavFormat::F32 ? 3 : 1, 2);
  Put(out, static_cast<uint32_t>(channels), 2);
  Put(out, static_cast<uint32_t>(rate), 4);
  Put(out, static_cast<uint32_t>(rate * channels * bytes), 4);
  Put(out, static_cast<uint32_t>(channels * bytes), 2);
  Put(out, static_cast<uint32_t>(bytes * 8), 2);
  out.write("data", 4);
  Put(out, data_size, 4);
  for (float s : interleaved) {
    if (format == WavFormat::U8) {
      // Eight-bit WAV is unsigned around 128: -1 gives 1, 0 gives 128 and 1 gives 255.
      Put(out, static_cast<uint32_t>(std::lround(s * 127.0f) + 128), 1);
    } else if (format == WavFormat::S16) {
      // Going through int32_t keeps negative values in two's complement: -0.5 gives -16384,
      // written as 00 C0.
      Put(out, static_cast<uint32_t>(static_cast<int32_t>(std::lround(s * 32767.0f))), 2);
    } else {
      uint32_t bits;
      std::memcpy(&bits, &s, 4);
      Put(out, bits, 4);
    }
  }
}

// A fresh folder per test, removed afterwards.
class TempDir {
 public:
  TempDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    // The process id keeps parallel runs apart. Two TempDirs in one test would share this folder,
    // and the second would empty it.
    path_ = std::filesystem::temp_directory_path() / ("cloudhop_audio_" + std::to_string(getpid()) + "_" + name);
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace engine::test
