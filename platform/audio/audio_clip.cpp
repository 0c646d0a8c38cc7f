#include "platform/audio/audio_clip.h"

#include <SDL2/SDL.h>

#include <cassert>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "platform/audio/pcm.h"
#include "platform/core/log.h"

namespace engine {
namespace {

struct ClipCache {
  std::mutex mutex;
  // Weak: a clip nobody plays or holds any more (a scene's sounds after it
  // is left) gives its samples back.
  std::unordered_map<std::string, std::weak_ptr<const AudioClip>> clips;
};

ClipCache& Cache() {
  static ClipCache cache;
  return cache;
}

// Through SDL so that packaged assets on phones read the same way.
std::optional<std::vector<uint8_t>> ReadFile(const std::string& path, std::string& error) {
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  if (!rw) {
    error = SDL_GetError();
    return std::nullopt;
  }
  std::vector<uint8_t> bytes;
  uint8_t block[16384];
  size_t got = 0;
  while ((got = SDL_RWread(rw, block, 1, sizeof block)) > 0) bytes.insert(bytes.end(), block, block + got);
  SDL_RWclose(rw);
  return bytes;
}

bool StartsWith(const std::vector<uint8_t>& bytes, const char* magic) {
  const size_t n = std::strlen(magic);
  return bytes.size() >= n && std::memcmp(bytes.data(), magic, n) == 0;
}

// The rates sound files use. A damaged rate of a few hertz would make the
// resampling to the mix rate blow a small file up to gigabytes.
constexpr int kMinFileRate = 8000, kMaxFileRate = 192000;

bool Decode(const std::vector<uint8_t>& bytes, Pcm& pcm, std::string& error) {
  bool ok = false;
  if (StartsWith(bytes, "RIFF")) {
    ok = DecodeWav(bytes, pcm, error);
  } else if (StartsWith(bytes, "OggS")) {
    ok = DecodeOgg(bytes, pcm, error);
  } else {
    error = "neither a WAV nor an OGG file";
  }
  if (ok && (pcm.rate < kMinFileRate || pcm.rate > kMaxFileRate)) {
    error = "its sample rate, " + std::to_string(pcm.rate) + " Hz, is outside 8000-192000 Hz";
    return false;
  }
  return ok;
}

AudioClipPtr MakeClip(std::string name, Pcm pcm) {
  if (pcm.channels > 2) MixDownToMono(pcm);
  std::vector<float> samples = ResampleLinear(pcm.samples, pcm.channels, pcm.rate, kMixRate);
  return std::make_shared<const AudioClip>(std::move(name), std::move(samples), pcm.channels);
}

AudioClipPtr Decode(const std::string& path) {
  std::string error;
  Pcm pcm;
  std::optional<std::vector<uint8_t>> bytes = ReadFile(path, error);
  if (!bytes || !Decode(*bytes, pcm, error)) {
    Log::Warning("audio: cannot load clip '" + path + "': " + error);
    return nullptr;
  }
  return MakeClip(std::filesystem::path(path).stem().string(), std::move(pcm));
}

}  // namespace

AudioClip::AudioClip(std::string name, std::vector<float> samples, int channels)
    : name_(std::move(name)), samples_(std::move(samples)), channels_(channels) {
  assert(channels_ == 1 || channels_ == 2);
  frames_ = static_cast<int64_t>(samples_.size()) / channels_;
}

AudioClipPtr AudioClip::Load(const std::string& path) {
  ClipCache& cache = Cache();
  // Held while decoding, so that two loaders of one file decode it once.
  std::lock_guard lock(cache.mutex);
  auto found = cache.clips.find(path);
  if (found != cache.clips.end()) {
    if (AudioClipPtr alive = found->second.lock()) return alive;
  }
  AudioClipPtr clip = Decode(path);
  if (clip) cache.clips[path] = clip;
  return clip;
}

AudioClipPtr AudioClip::FromSamples(std::string name, std::span<const float> interleaved, int channels,
                                    int sample_rate) {
  assert(channels > 0 && sample_rate > 0);
  Pcm pcm{{interleaved.begin(), interleaved.end()}, channels, sample_rate};
  return MakeClip(std::move(name), std::move(pcm));
}

void AudioClip::ClearCache() {
  ClipCache& cache = Cache();
  std::lock_guard lock(cache.mutex);
  cache.clips.clear();
}

}  // namespace engine
