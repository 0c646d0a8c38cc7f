#pragma once
// The software mixer: a fixed pool of sources mixed to interleaved float stereo
// at kMixRate, with a master volume, a global pause and a limiter that keeps
// the sum inside [-1, 1]. The game talks to sources through AudioSource
// handles on the main thread; an output device pulls Mix() from any thread.
// Times are in seconds, volumes in 0..1.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/lifetime.h"

namespace engine {

class AudioMixer;
struct Limiter;

// A weak handle to one source of a mixer. It reads as gone once the source is
// destroyed or its mixer is; then every command does nothing and every query
// answers false or 0. Copies name the same source. Main thread only.
class AudioSource {
 public:
  AudioSource() = default;  // names no source

  bool valid() const;  // the source and its mixer still exist
  void Destroy();      // frees the source (playing or not); other handles to it go stale

  void SetClip(AudioClipPtr clip);  // stops the source and rewinds it
  AudioClipPtr clip() const;
  void SetVolume(float volume);  // clamped to 0..1; a change while playing glides over a few ms
  float volume() const;
  void SetLoop(bool loop);
  bool loop() const;

  // Starts from time(), which is 0 unless SetTime or Pause moved it; a source
  // that is already playing starts again from 0. No clip: nothing happens.
  void Play();
  void Stop();   // stops and rewinds to 0
  void Pause();  // keeps the position; Play resumes from it
  // True while the source plays and the mixer is not paused. A clip that ends
  // on its own (no loop) reads false from the mix that reaches its end.
  bool playing() const;
  double time() const;           // position in the clip, seconds
  void SetTime(double seconds);  // clamped to the clip's length

  bool operator==(const AudioSource& other) const = default;

 private:
  friend class AudioMixer;
  AudioSource(AudioMixer* mixer, LifeTokenPtr mixer_alive, uint32_t slot, uint32_t generation);
  AudioMixer* live_mixer() const;
  template <typename R, typename Fn>
  R Visit(R fallback, Fn&& fn) const;

  AudioMixer* mixer_ = nullptr;
  LifeTokenPtr mixer_alive_;
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
};

struct AudioMixerSettings {
  int max_sources = 64;  // sources that may exist at once, playing or not
  float master_volume = 1.0f;
};

class AudioMixer {
 public:
  explicit AudioMixer(AudioMixerSettings settings = {});
  // Every device must be closed first. Outstanding handles go stale.
  ~AudioMixer();
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  // A new stopped source with no clip, volume 1, no loop. When every slot is
  // taken: an empty handle and a warning (the sound is simply not heard).
  AudioSource CreateSource();
  int source_count() const;  // sources that exist now

  // Pauses the whole output: nothing advances or sounds, no source reads as playing.
  void SetPaused(bool paused);
  bool paused() const;
  void SetMasterVolume(float volume);  // clamped to 0..1
  float master_volume() const;

  // Device side, any thread: writes `frames` interleaved stereo frames to `out`
  // and advances every playing source by as much.
  void Mix(float* out, int frames);

  // Devices register while they may call Mix, so that a mixer destroyed under
  // a running device is caught.
  void AttachDevice() { devices_.fetch_add(1); }
  void DetachDevice() { devices_.fetch_sub(1); }

  // Reads as not alive once the mixer is destroyed (main thread).
  const LifeTokenPtr& token() const { return lifetime_.token(); }

 private:
  friend class AudioSource;
  enum class State : uint8_t { Stopped, Playing, Paused };
  struct Voice {
    uint32_t generation = 1;
    bool in_use = false;
    State state = State::Stopped;
    bool loop = false;
    float volume = 1.0f;
    float gain = 1.0f;  // what is applied now; glides towards volume * master
    int64_t position = 0;
    AudioClipPtr clip;
  };

  Voice* Find(uint32_t slot, uint32_t generation);
  void MixVoice(Voice& voice, float* out, int frames);
  void MixChunk(float* out, int frames);
  void Free(uint32_t slot);

  mutable std::mutex mutex_;  // guards everything below against the device thread
  std::vector<Voice> voices_;
  std::vector<uint32_t> free_slots_;
  bool paused_ = false;
  bool warned_full_ = false;
  float master_volume_;
  std::unique_ptr<Limiter> limiter_;
  std::atomic<int> devices_{0};
  Lifetime lifetime_;
};

}  // namespace engine
