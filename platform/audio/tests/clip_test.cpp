#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string_view>

#include "platform/audio/audio_clip.h"
#include "platform/audio/pcm.h"
#include "platform/audio/tests/audio_test_util.h"
#include "platform/core/log.h"

namespace engine {
namespace {

using test::WavFormat;

constexpr double kBaseHz = 441.0;
constexpr float kAmplitude = 0.5f;

// Length, channels and the waveform itself must survive decoding and
// resampling: each sample is compared with the tones computed at the mix rate.
void ExpectSameSound(const AudioClip& clip, double seconds, int source_channels, float tolerance) {
  EXPECT_NEAR(clip.length(), seconds, 1.0 / kMixRate);
  EXPECT_EQ(clip.frames() * clip.channels(), static_cast<int64_t>(clip.samples().size()));
  if (clip.channels() != source_channels) return;
  const std::vector<float> ideal = test::Tones(kBaseHz, kAmplitude, seconds, kMixRate, source_channels);
  // Past the last source sample a resampler can only hold; those few frames are left out.
  const size_t tail = 8 * static_cast<size_t>(source_channels);
  const size_t count = std::min(ideal.size(), clip.samples().size()) - tail;
  float worst = 0;
  for (size_t i = 0; i < count; ++i) worst = std::max(worst, std::fabs(clip.samples()[i] - ideal[i]));
  EXPECT_LT(worst, tolerance);
}

struct WavCase {
  const char* label;
  WavFormat format;
  int rate;
  int channels;
  double seconds;
  int expect_channels;
  float tolerance;  // coarse formats and low rates come out rougher
};

TEST(AudioClipWav, DecodesAndResamplesKeepingLengthPitchAndChannels) {
  const WavCase cases[] = {
      {"s16_22k_mono", WavFormat::S16, 22050, 1, 0.5, 1, 0.003f},
      {"s16_44k_stereo", WavFormat::S16, 44100, 2, 1.0, 2, 0.003f},
      {"u8_8k_mono", WavFormat::U8, 8000, 1, 0.25, 1, 0.02f},
      {"f32_48k_stereo", WavFormat::F32, 48000, 2, 0.2, 2, 1e-6f},
      {"s16_32k_quad", WavFormat::S16, 32000, 4, 0.3, 1, 0},
  };
  test::TempDir dir;
  for (const WavCase& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string path = dir.File(std::string(c.label) + ".wav");
    test::WriteWav(path, test::Tones(kBaseHz, kAmplitude, c.seconds, c.rate, c.channels), c.channels, c.rate, c.format);
    AudioClipPtr clip = AudioClip::Load(path);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name(), c.label);
    EXPECT_EQ(clip->channels(), c.expect_channels);
    ExpectSameSound(*clip, c.seconds, c.channels, c.tolerance);
  }
}

TEST(AudioClipOgg, DecodesAndResamplesKeepingLengthPitchAndChannels) {
  if (std::system("command -v sox >/dev/null 2>&1") != 0) GTEST_SKIP() << "sox is not installed; no OGG to read";
  test::TempDir dir;
  const std::string path = dir.File("tones.ogg");
  const std::string command = "sox -q -n -r 44100 -c 2 '" + path + "' synth 0.5 sine 441 sine 882 gain -6 2>/dev/null";
  if (std::system(command.c_str()) != 0) GTEST_SKIP() << "this sox cannot write Ogg Vorbis";
  AudioClipPtr clip = AudioClip::Load(path);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->name(), "tones");
  EXPECT_EQ(clip->channels(), 2);
  ExpectSameSound(*clip, 0.5, 2, 0.1f);  // Vorbis is lossy
}

TEST(AudioClipLoad, BrokenOrMissingFilesGiveNullAndOneWarning) {
  using namespace std::string_view_literals;
  struct Case {
    const char* label;
    bool exists;
    std::string_view bytes;
  };
  const Case cases[] = {
      {"missing", false, ""sv},
      {"empty", true, ""sv},
      {"text", true, "just some words"sv},
      {"cut_wav_header", true, "RIFF\x24\x00\x00\x00WAVEfmt "sv},
      {"ogg_magic_then_noise", true, "OggS\x01\x02\x03\x04 noise"sv},
  };
  test::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string path = dir.File(std::string(c.label) + ".wav");
    if (c.exists)
      std::ofstream(path, std::ios::binary).write(c.bytes.data(), static_cast<std::streamsize>(c.bytes.size()));
    LogCapture log;
    EXPECT_EQ(AudioClip::Load(path), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.ContainsPart(path));
  }
}

std::vector<uint8_t> FoundInput(const std::string& name) {
  std::ifstream in(std::string(FUZZ_INPUTS) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Sound files that once made the decoder misbehave.
TEST(AudioClipOgg, DamagedLengthsClaimNoMemory) {
  struct Case {
    const char* file;
    size_t maxSamples;  // what the stream really holds, at most
  };
  const std::vector<Case> cases = {
      // Our click, its last page claiming four billion samples (16 GB of floats).
      {"claims_four_billion_samples.ogg", 48000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::vector<uint8_t> bytes = FoundInput(c.file);
    ASSERT_FALSE(bytes.empty());
    Pcm pcm;
    std::string error;
    ASSERT_TRUE(DecodeOgg(bytes, pcm, error)) << error;
    EXPECT_LE(pcm.samples.size(), c.maxSamples);
    EXPECT_LE(pcm.samples.capacity(), size_t{60 * 48000 * 2}) << "at most a minute of stereo is set aside";
  }
}

// A damaged header once crashed the decoder; now the clip is refused with one warning.
TEST(AudioClipLoad, DamagedOggHeadersAreRefused) {
  const char* const files[] = {
      "comment_count_unbacked.ogg",    // freed memory it never allocated
      "comment_list_past_memory.ogg",  // read through a null list
      "vendor_length_negative.ogg",    // asked for 4 GB
      "segment_table_cut_off.ogg",     // read past the end of the file
  };
  for (const char* file : files) {
    SCOPED_TRACE(file);
    LogCapture log;
    Log::SetEcho(false);
    EXPECT_EQ(AudioClip::Load(std::string(FUZZ_INPUTS) + "/" + file), nullptr);
    Log::SetEcho(true);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.ContainsPart("headers are cut off or damaged"));
  }
}

// A 5 KB file that says it holds one sample a second: resampled to the mix
// rate it asked for 1.7 GB.
TEST(AudioClipLoad, SampleRatesNoSoundFileUsesAreRefused) {
  LogCapture log;
  Log::SetEcho(false);
  EXPECT_EQ(AudioClip::Load(std::string(FUZZ_INPUTS) + "/rate_of_one_hertz.ogg"), nullptr);
  Log::SetEcho(true);
  EXPECT_TRUE(log.ContainsPart("sample rate, 1 Hz, is outside"));
}

// WAV files whose chunks claim more than they hold still play what they have.
TEST(AudioClipLoad, WavChunksClaimingTooMuchPlayWhatTheyHold) {
  struct Case {
    const char* file;
    int64_t frames;  // at the mix rate
  };
  const std::vector<Case> cases = {
      {"data_claims_4_gb.wav", 11},  // SDL set aside the claimed 4 GB before reading
      {"empty_data_chunk.wav", 0},   // passed a null buffer on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    LogCapture log;
    Log::SetEcho(false);
    AudioClipPtr clip = AudioClip::Load(std::string(FUZZ_INPUTS) + "/" + c.file);
    Log::SetEcho(true);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->frames(), c.frames);
  }
}

TEST(AudioClipLoad, DecodesEachPathOnceUntilTheCacheIsCleared) {
  test::TempDir dir;
  const std::string path = dir.File("pop.wav");
  test::WriteWav(path, test::Tones(kBaseHz, kAmplitude, 0.1, 44100, 1), 1, 44100, WavFormat::S16);
  AudioClipPtr first = AudioClip::Load(path);
  ASSERT_NE(first, nullptr);

  // A changed file is not read again while the cached clip is there.
  test::WriteWav(path, test::Tones(kBaseHz, kAmplitude, 0.3, 44100, 1), 1, 44100, WavFormat::S16);
  EXPECT_EQ(AudioClip::Load(path), first);

  AudioClip::ClearCache();
  AudioClipPtr second = AudioClip::Load(path);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_NEAR(second->length(), 0.3, 1.0 / kMixRate);
  EXPECT_NEAR(first->length(), 0.1, 1.0 / kMixRate) << "a clip held elsewhere survives the clear";
}

TEST(AudioClipFromSamples, ResamplesSoundsMadeInCode) {
  const std::vector<float> tones = test::Tones(kBaseHz, kAmplitude, 0.4, 11025, 2);
  AudioClipPtr clip = AudioClip::FromSamples("chirp", tones, 2, 11025);
  EXPECT_EQ(clip->name(), "chirp");
  EXPECT_EQ(clip->frames(), 19200);
  ExpectSameSound(*clip, 0.4, 2, 0.03f);
}

}  // namespace
}  // namespace engine
