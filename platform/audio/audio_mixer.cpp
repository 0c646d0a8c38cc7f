/*
 * Mixes the playing voices into interleaved stereo and gives game code handles to control them. An
 * AudioSource holds no sound state, just a slot and a generation; its methods go through Visit,
 * which checks that the mixer is alive, takes the mixer's mutex and looks the voice up. Mix holds
 * the same mutex while it sums the voices chunk by chunk and runs the limiter, so a change from a
 * handle lands between two mixes. CreateSource takes a slot from the free list, and Free returns
 * it with a new generation, which cuts off old handles.
 */
#include "platform/audio/audio_mixer.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/audio/limiter.h"
#include "platform/core/log.h"

namespace engine {
namespace {

constexpr int kChunkFrames = 256;
// A full 0..1 volume swing takes 5 ms: short enough to feel instant, long
// enough that per-frame fades do not crackle.
constexpr float kGlideStep = 1.0f / (kMixRate * 0.005f);

float ClampVolume(float volume) { return volume >= 0.0f ? std::min(volume, 1.0f) : 0.0f; }  // NaN reads 0

// Adds to `out` rather than overwriting it, so voices pile up in one buffer. A mono sample goes to
// both sides at the same gain.
void AddFrames(const float* src, int channels, int frames, float gain, float* out) {
  if (channels == 1) {
    for (int i = 0; i < frames; ++i) {
      out[2 * i] += src[i] * gain;
      out[2 * i + 1] += src[i] * gain;
    }
  } else {
    for (int i = 0; i < 2 * frames; ++i) out[i] += src[i] * gain;
  }
}

// Moves `gain` towards `target` one frame at a time, then adds the rest in one go. The min and max
// land exactly on the target, which is what ends the loop. A full swing takes about 240 frames, so
// going from 1 to 0.5 takes about 120. `gain` is a reference, so an unfinished glide carries on in
// the next call.
void AddGliding(const float* src, int channels, int frames, float& gain, float target, float* out) {
  int i = 0;
  for (; i < frames && gain != target; ++i) {
    gain = gain < target ? std::min(gain + kGlideStep, target) : std::max(gain - kGlideStep, target);
    AddFrames(src + i * channels, channels, 1, gain, out + kMixChannels * i);
  }
  AddFrames(src + i * channels, channels, frames - i, gain, out + kMixChannels * i);
}

}  // namespace

// ---- AudioSource --------------------------------------------------------

AudioSource::AudioSource(AudioMixer* mixer, LifeTokenPtr mixer_alive, uint32_t slot, uint32_t generation)
    : mixer_(mixer), mixer_alive_(std::move(mixer_alive)), slot_(slot), generation_(generation) {}

// The token is asked first because mixer_ may dangle once the mixer is destroyed.
AudioMixer* AudioSource::live_mixer() const { return mixer_alive_ && mixer_alive_->alive ? mixer_ : nullptr; }

// Runs `fn` on the voice under the mixer's lock, or returns `fallback` when the mixer is gone or
// the slot has passed to another source. Callbacks must use the mixer's fields directly: a call
// such as master_volume() would lock the same mutex again.
template <typename R, typename Fn>
R AudioSource::Visit(R fallback, Fn&& fn) const {
  AudioMixer* mixer = live_mixer();
  if (!mixer) return fallback;
  std::lock_guard lock(mixer->mutex_);
  AudioMixer::Voice* voice = mixer->Find(slot_, generation_);
  return voice ? fn(*mixer, *voice) : fallback;
}

bool AudioSource::valid() const {
  return Visit(false, [](AudioMixer&, AudioMixer::Voice&) { return true; });
}

void AudioSource::Destroy() {
  AudioClipPtr released;  // let go after the lock, so the device never waits on a free
  Visit(false, [&](AudioMixer& mixer, AudioMixer::Voice& voice) {
    released = std::move(voice.clip);
    // Free does not touch the clip; the move above is what empties the voice's pointer.
    mixer.Free(slot_);
    return true;
  });
}

void AudioSource::SetClip(AudioClipPtr clip) {
  Visit(false, [&](AudioMixer&, AudioMixer::Voice& voice) {
    std::swap(voice.clip, clip);  // the old clip is let go with `clip`, after the lock
    voice.state = AudioMixer::State::Stopped;
    // The old position could lie past the end of a shorter new clip.
    voice.position = 0;
    return true;
  });
}

AudioClipPtr AudioSource::clip() const {
  return Visit(AudioClipPtr(), [](AudioMixer&, AudioMixer::Voice& voice) { return voice.clip; });
}

void AudioSource::SetVolume(float volume) {
  Visit(false, [&](AudioMixer&, AudioMixer::Voice& voice) {
    // Sets just the target; a playing voice glides to it during the next mixes.
    voice.volume = ClampVolume(volume);
    return true;
  });
}

float AudioSource::volume() const {
  return Visit(0.0f, [](AudioMixer&, AudioMixer::Voice& voice) { return voice.volume; });
}

void AudioSource::SetLoop(bool loop) {
  Visit(false, [&](AudioMixer&, AudioMixer::Voice& voice) {
    voice.loop = loop;
    return true;
  });
}

bool AudioSource::loop() const {
  return Visit(false, [](AudioMixer&, AudioMixer::Voice& voice) { return voice.loop; });
}

void AudioSource::Play() {
  Visit(false, [](AudioMixer& mixer, AudioMixer::Voice& voice) {
    // An empty clip must never start: MixVoice could not advance through it, and a looping one
    // would keep it there forever.
    if (!voice.clip || voice.clip->frames() == 0) return false;
    // Playing again restarts the sound, while a paused or stopped voice goes on from its stored
    // position, which SetTime may have set.
    if (voice.state == AudioMixer::State::Playing) voice.position = 0;
    voice.state = AudioMixer::State::Playing;
    // Starts at the full target gain, so the attack of the sound is not softened by a glide.
    voice.gain = voice.volume * mixer.master_volume_;
    return true;
  });
}

void AudioSource::Stop() {
  Visit(false, [](AudioMixer&, AudioMixer::Voice& voice) {
    voice.state = AudioMixer::State::Stopped;
    voice.position = 0;
    return true;
  });
}

void AudioSource::Pause() {
  Visit(false, [](AudioMixer&, AudioMixer::Voice& voice) {
    if (voice.state == AudioMixer::State::Playing) voice.state = AudioMixer::State::Paused;
    return true;
  });
}

bool AudioSource::playing() const {
  return Visit(false, [](AudioMixer& mixer, AudioMixer::Voice& voice) {
    // Pausing the mixer leaves the voice's own state at Playing, so it reads as playing again once
    // the mixer resumes.
    return voice.state == AudioMixer::State::Playing && !mixer.paused_;
  });
}

double AudioSource::time() const {
  return Visit(0.0,
               [](AudioMixer&, AudioMixer::Voice& voice) { return static_cast<double>(voice.position) / kMixRate; });
}

void AudioSource::SetTime(double seconds) {
  Visit(false, [&](AudioMixer&, AudioMixer::Voice& voice) {
    const int64_t frames = voice.clip ? voice.clip->frames() : 0;
    const double wanted = seconds >= 0.0 ? std::round(seconds * kMixRate) : 0.0;  // NaN reads 0
    // The cap comes before the cast, since converting a double too large for int64_t is undefined.
    // The result may equal the clip's length; MixVoice then mixes 0 frames and at once wraps or
    // stops the voice.
    voice.position = std::min(static_cast<int64_t>(std::min(wanted, 9.0e15)), frames);
    return true;
  });
}

// ---- AudioMixer ---------------------------------------------------------

AudioMixer::AudioMixer(AudioMixerSettings settings)
    : voices_(static_cast<size_t>(settings.max_sources)),
      master_volume_(ClampVolume(settings.master_volume)),
      limiter_(std::make_unique<Limiter>()) {
  assert(settings.max_sources > 0);
  // Pushed from high to low, so that slot 0 is on top and handed out first.
  for (uint32_t slot = static_cast<uint32_t>(voices_.size()); slot > 0; --slot) free_slots_.push_back(slot - 1);
}

AudioMixer::~AudioMixer() { assert(devices_.load() == 0 && "close the audio device before its mixer"); }

AudioSource AudioMixer::CreateSource() {
  bool warn = false;
  {
    std::lock_guard lock(mutex_);
    if (!free_slots_.empty()) {
      const uint32_t slot = free_slots_.back();
      free_slots_.pop_back();
      Voice& voice = voices_[slot];
      // Resets everything left by the previous owner except the generation, which must keep
      // counting for old handles to miss.
      voice = Voice{.generation = voice.generation, .in_use = true};
      return AudioSource(this, lifetime_.token(), slot, voice.generation);
    }
    // One warning for each time the mixer fills up: Free clears the flag. The log call waits until
    // the lock is released, so it does not hold up a mix.
    warn = !warned_full_;
    warned_full_ = true;
  }
  if (warn) Log::Warning("audio: all " + std::to_string(voices_.size()) + " sources are in use; a sound is dropped");
  return AudioSource();
}

int AudioMixer::source_count() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(voices_.size() - free_slots_.size());
}

void AudioMixer::SetPaused(bool paused) {
  std::lock_guard lock(mutex_);
  paused_ = paused;
}

bool AudioMixer::paused() const {
  std::lock_guard lock(mutex_);
  return paused_;
}

void AudioMixer::SetMasterVolume(float volume) {
  std::lock_guard lock(mutex_);
  master_volume_ = ClampVolume(volume);
}

float AudioMixer::master_volume() const {
  std::lock_guard lock(mutex_);
  return master_volume_;
}

void AudioMixer::Mix(float* out, int frames) {
  assert(out != nullptr && frames >= 0);
  // Cleared before the pause check, so a paused mixer hands out silence instead of whatever the
  // buffer held. Voices keep their positions meanwhile.
  std::fill_n(out, static_cast<size_t>(frames) * kMixChannels, 0.0f);
  std::lock_guard lock(mutex_);
  if (paused_) return;
  // A request for 600 frames is mixed as chunks of 256, 256 and 88.
  for (int done = 0; done < frames; done += kChunkFrames) {
    MixChunk(out + static_cast<size_t>(done) * kMixChannels, std::min(kChunkFrames, frames - done));
  }
}

void AudioMixer::MixChunk(float* out, int frames) {
  for (Voice& voice : voices_) {
    if (voice.in_use && voice.state == State::Playing) MixVoice(voice, out, frames);
  }
  // Has to follow the loop, as it works on the sum of the voices.
  limiter_->Process(out, frames);
}

// Needs the mutex held and a clip with frames, which Play checks and SetClip preserves by stopping
// the voice.
void AudioMixer::MixVoice(Voice& voice, float* out, int frames) {
  const AudioClip& clip = *voice.clip;
  assert(clip.frames() > 0);
  const float target = voice.volume * master_volume_;
  int done = 0;
  // Each pass runs to the end of the clip or of the chunk, whichever is nearer. A looping clip of
  // 100 frames fills a chunk of 256 in passes of 100, 100 and 56, and is left at position 56.
  while (done < frames && voice.state == State::Playing) {
    const int n = static_cast<int>(std::min<int64_t>(clip.frames() - voice.position, frames - done));
    const float* src = clip.samples().data() + voice.position * clip.channels();
    AddGliding(src, clip.channels(), n, voice.gain, target, out + static_cast<size_t>(done) * kMixChannels);
    voice.position += n;
    done += n;
    // Checked straight away, so a clip that ends with this mix already reads
    // as ended, not one mix later.
    if (voice.position >= clip.frames()) {
      voice.position = 0;
      if (!voice.loop) voice.state = State::Stopped;
    }
  }
}

// The caller must hold mutex_, and the pointer is good only while it does.
AudioMixer::Voice* AudioMixer::Find(uint32_t slot, uint32_t generation) {
  if (slot >= voices_.size()) return nullptr;
  Voice& voice = voices_[slot];
  return voice.in_use && voice.generation == generation ? &voice : nullptr;
}

void AudioMixer::Free(uint32_t slot) {
  Voice& voice = voices_[slot];
  voice.in_use = false;
  voice.state = State::Stopped;
  // The new generation makes every copy of the old handle miss in Find, even after the slot is
  // reused. At the top the count goes back to 1, skipping 0.
  voice.generation = voice.generation == UINT32_MAX ? 1 : voice.generation + 1;
  free_slots_.push_back(slot);
  warned_full_ = false;
}

}  // namespace engine
