#pragma once
// Sound on game objects: an AudioSourceComponent plays one clip through a
// source of the current mixer (Audio::Current()) and releases it when the
// component is destroyed, with its object or alone. AudioClips::Load finds
// clips by resource name. Volumes 0..1, times in seconds. Main thread only.
//
// A component plays only while it is enabled and its object is active;
// disabling it stops the sound, and enabling it plays the clip again when
// playOnAwake is set. While the game's audio is paused with
// AudioSourceComponent::PauseAll, a sound that was playing still reads as
// playing (it holds its place and goes on when the pause ends).
#include <string_view>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/core/engine.h"

namespace engine {

struct AudioSourceSettings {
  AudioClipPtr clip;  // nullptr: Play does nothing until a clip is set
  float volume = 1;   // 0..1
  bool loop = false;
  bool playOnAwake = false;  // play the clip each time the component is enabled
};

class AudioSourceComponent : public Behaviour {
 public:
  AudioSourceComponent() = default;
  explicit AudioSourceComponent(AudioSourceSettings settings);
  ~AudioSourceComponent() override;

  const AudioClipPtr& clip() const { return settings_.clip; }
  void SetClip(AudioClipPtr clip);  // stops and rewinds
  float volume() const { return settings_.volume; }
  void SetVolume(float volume);  // clamped to 0..1
  bool loop() const { return settings_.loop; }
  void SetLoop(bool loop);
  bool playOnAwake() const { return settings_.playOnAwake; }
  void SetPlayOnAwake(bool play) { settings_.playOnAwake = play; }

  // From time() (0 unless SetTime or Pause moved it); playing again restarts
  // from 0. Does nothing without a clip, or while disabled or inactive.
  void Play();
  void Stop();   // and rewinds
  void Pause();  // keeps the position for the next Play
  bool isPlaying() const;
  double time() const;
  void SetTime(double seconds);

  // The game's global pause of every sound (the current mixer's pause).
  static void PauseAll(bool paused);
  static bool allPaused();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  bool Playable() const;
  bool EnsureSource();
  void Release();

  AudioSourceSettings settings_;
  AudioSource source_;
  bool heldByPause_ = false;  // was (or was started) playing while PauseAll holds the mixer
};

namespace AudioClips {

// The clip of resource `name` ("sounds/click": .ogg, else .wav under the assets
// root), decoded once while anyone holds it (a scene's sounds go with the
// scene). Never null: a missing or broken file logs a warning and gives a
// short silent clip under the same name.
AudioClipPtr Load(std::string_view name);
// Forgets every cached clip (clips still held elsewhere stay valid).
void ClearCache();

}  // namespace AudioClips

}  // namespace engine
