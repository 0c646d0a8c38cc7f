#include "platform/audio/audio_source.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/resources/resources.h"

namespace engine {
namespace {

// Set while PauseAll holds the mixer; a pause made on the mixer directly
// leaves sources reading as not playing, as the mixer says.
bool& PausedByUs() {
  static bool paused = false;
  return paused;
}

}  // namespace

AudioSourceComponent::AudioSourceComponent(AudioSourceSettings settings) : settings_(std::move(settings)) {
  settings_.volume = std::clamp(settings_.volume, 0.0f, 1.0f);
}

AudioSourceComponent::~AudioSourceComponent() { Release(); }

void AudioSourceComponent::SetClip(AudioClipPtr clip) {
  settings_.clip = std::move(clip);
  source_.SetClip(settings_.clip);
  heldByPause_ = false;
}

void AudioSourceComponent::SetVolume(float volume) {
  settings_.volume = volume >= 0.0f ? std::min(volume, 1.0f) : 0.0f;  // NaN reads 0
  source_.SetVolume(settings_.volume);
}

void AudioSourceComponent::SetLoop(bool loop) {
  settings_.loop = loop;
  source_.SetLoop(loop);
}

void AudioSourceComponent::Play() {
  if (!Playable() || !settings_.clip || !EnsureSource()) return;
  source_.Play();
  heldByPause_ = settings_.clip->frames() > 0;
}

void AudioSourceComponent::Stop() {
  source_.Stop();
  heldByPause_ = false;
}

void AudioSourceComponent::Pause() {
  source_.Pause();
  heldByPause_ = false;
}

bool AudioSourceComponent::isPlaying() const {
  if (allPaused()) return heldByPause_ && source_.valid();
  return source_.playing();
}

double AudioSourceComponent::time() const { return source_.time(); }

void AudioSourceComponent::SetTime(double seconds) {
  if (EnsureSource()) source_.SetTime(seconds);
}

void AudioSourceComponent::PauseAll(bool paused) {
  AudioMixer& mixer = Audio::Current();
  if (paused && !allPaused() && Engine::HasCurrent()) {
    // Nothing advances while paused, so what plays now is what still plays when it ends.
    for (AudioSourceComponent* c : Engine::Current().FindObjectsOfType<AudioSourceComponent>(true))
      c->heldByPause_ = c->source_.playing();
  }
  mixer.SetPaused(paused);
  PausedByUs() = paused;
}

bool AudioSourceComponent::allPaused() { return PausedByUs() && Audio::Current().paused(); }

void AudioSourceComponent::OnEnable() {
  if (settings_.playOnAwake) Play();
}

void AudioSourceComponent::OnDisable() { Stop(); }

void AudioSourceComponent::OnDestroy() { Release(); }

bool AudioSourceComponent::Playable() const { return enabled() && gameObject().activeInHierarchy(); }

// Mixer sources are taken when first needed, so silent components cost no
// slot, and taken again if the mixer they came from is gone.
bool AudioSourceComponent::EnsureSource() {
  if (source_.valid()) return true;
  source_ = Audio::Current().CreateSource();
  if (!source_.valid()) return false;
  source_.SetClip(settings_.clip);
  source_.SetVolume(settings_.volume);
  source_.SetLoop(settings_.loop);
  return true;
}

void AudioSourceComponent::Release() {
  source_.Destroy();
  source_ = AudioSource();
  heldByPause_ = false;
}

// ---- AudioClips ----

namespace AudioClips {
namespace {

constexpr double kSilentSeconds = 0.1;

struct Cache {
  std::mutex mutex;
  std::map<std::string, std::weak_ptr<const AudioClip>, std::less<>> clips;  // by root and name; held elsewhere
};

Cache& Shared() {
  static Cache cache;
  return cache;
}

AudioClipPtr Silent(std::string_view name) {
  const size_t slash = name.rfind('/');
  std::string stem(slash == std::string_view::npos ? name : name.substr(slash + 1));
  std::vector<float> samples(static_cast<size_t>(kSilentSeconds * kMixRate), 0.0f);
  return std::make_shared<const AudioClip>(std::move(stem), std::move(samples), 1);
}

}  // namespace

AudioClipPtr Load(std::string_view name) {
  std::string key = Resources::Root().string();
  key.append(1, '\n').append(name);
  Cache& cache = Shared();
  std::lock_guard lock(cache.mutex);
  if (auto found = cache.clips.find(key); found != cache.clips.end()) {
    if (AudioClipPtr alive = found->second.lock()) return alive;
  }
  // Resources and AudioClip each log their own failure, once, with the path.
  AudioClipPtr clip;
  if (auto file = Resources::Find(name, {".ogg", ".wav"})) clip = AudioClip::Load(file->string());
  if (!clip) clip = Silent(name);
  cache.clips[std::move(key)] = clip;
  return clip;
}

void ClearCache() {
  Cache& cache = Shared();
  std::lock_guard lock(cache.mutex);
  cache.clips.clear();
}

}  // namespace AudioClips
}  // namespace engine
