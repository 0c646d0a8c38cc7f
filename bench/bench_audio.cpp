// Cost of the software mixer: 32 looping sources mixed for one second of
// 48 kHz stereo in device-sized blocks. "Time" is milliseconds per second of
// sound; real_time_share is the fraction of one core the mix takes (shown with
// SI prefixes: 950u is 0.095 %), x_real_time how many times faster than playback.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/audio/audio_mixer.h"

namespace {

constexpr int kSources = 32;
constexpr int kBlockFrames = 512;

engine::AudioClipPtr Tone(double hz, int channels) {
  std::vector<float> samples(static_cast<size_t>(engine::kMixRate * channels));
  for (size_t i = 0; i < samples.size(); ++i) {
    const double t = static_cast<double>(i / static_cast<size_t>(channels)) / engine::kMixRate;
    samples[i] = static_cast<float>(std::sin(2.0 * 3.14159265358979 * hz * t));
  }
  return engine::AudioClip::FromSamples("tone", samples, channels, engine::kMixRate);
}

// Arguments: clip channels (1 or 2), and whether the sum is loud enough for the limiter.
void BM_Mix32SourcesOneSecond(benchmark::State& state) {
  const int channels = static_cast<int>(state.range(0));
  const bool loud = state.range(1) != 0;
  engine::AudioMixer mixer;
  std::vector<engine::AudioSource> sources;
  for (int k = 0; k < kSources; ++k) {
    engine::AudioSource source = mixer.CreateSource();
    source.SetClip(Tone(220.0 + 17.0 * k, channels));
    source.SetVolume(loud ? 0.5f : 0.02f);
    source.SetLoop(true);
    source.Play();
    sources.push_back(source);
  }
  std::vector<float> block(kBlockFrames * engine::kMixChannels);
  for (auto _ : state) {
    for (int done = 0; done < engine::kMixRate; done += kBlockFrames) {
      mixer.Mix(block.data(), std::min(kBlockFrames, engine::kMixRate - done));
      benchmark::DoNotOptimize(block.data());
    }
    benchmark::ClobberMemory();
  }
  // One iteration is one second of sound.
  const double seconds = static_cast<double>(state.iterations());
  state.counters["real_time_share"] =
      benchmark::Counter(seconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["x_real_time"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Mix32SourcesOneSecond)
    ->ArgNames({"channels", "loud"})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({2, 0})
    ->Args({2, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
