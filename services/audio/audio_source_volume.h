#pragma once
// Keeps one scene audio source in step with the player's switches (music
// follows both, a sound follows the sound switch) by enabling and disabling
// it, and fades its volume in and out over soundFadeDuration seconds. The
// source is not owned; the fades are tweens that die with this behaviour.
#include "platform/tween/tween.h"
#include "services/audio/audio_manager.h"

namespace cloudhop {

struct AudioSourceVolumeSettings {
  bool isMusic = false;
  engine::Handle<AudioSource> _audioSource;  // empty: the source on this object
  float soundFadeDuration = 1;               // seconds
};

class AudioSourceVolume : public engine::Behaviour, public AudioSourceVolumeSettings {
 public:
  AudioSourceVolume() = default;
  explicit AudioSourceVolume(AudioSourceVolumeSettings settings) : AudioSourceVolumeSettings(std::move(settings)) {}

  AudioSource* audioSource() const { return _audioSource.get(); }
  // The source's volume when this behaviour was created: where FadeIn ends.
  float startVolume() const { return startVolume_; }

  void On() { Switch(true); }
  void Off() { Switch(false); }
  void Switch(bool hasVolume);

  // Shows this object and raises the volume from 0 to the start volume.
  engine::Sequence FadeIn();
  // Lowers the volume to 0, then hides this object. A new fade replaces a running one.
  engine::Sequence FadeOut();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Tween VolumeTo(float end);
  engine::Sequence Begin(engine::Tween tween);

  float startVolume_ = 1;
  engine::Sequence fade_;
  engine::Handle<AudioManager> manager_;  // whose notifications we joined
};

}  // namespace cloudhop
