#pragma once
// The game's one audio service: short sounds, each on a source of its own that
// is removed in the first frame it no longer plays; looping and reusable
// ("manual") sounds; one music track that fades for fadeTimeInSeconds_ when it
// changes or stops; and the player's sound and music switches, kept in the
// preferences store. Reached through AudioManager::Instance(); its object must
// survive scene loads. Sources it returns are components on its own object,
// owned by it (keep an engine::Handle, not the pointer). Volumes 0..1, times in
// seconds of the game clock.
#include <string_view>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/core/notification.h"
#include "services/behaviours/singleton.h"

namespace cloudhop {

using AudioSource = engine::AudioSourceComponent;

struct AudioManagerSettings {
  // Fade out every scene-dependent sound when a scene finishes loading. Off:
  // they play to their end across scene changes.
  bool fadeSceneDependantOnLoad = false;
};

class AudioManager : public ISingleton<AudioManager>, public AudioManagerSettings {
 public:
  static constexpr std::string_view PP_audioOnOff_ = "FZlENxejbqDwzpwG";  // sound switch, 1 on / 0 off
  static constexpr std::string_view PP_musicOnOff_ = "w0pl1kgoqM8WH5LX";  // music switch, 1 on / 0 off

  AudioManager() = default;
  explicit AudioManager(AudioManagerSettings settings) : AudioManagerSettings(settings) {}

  // ---- sounds ----
  AudioSource* PlaySound(engine::AudioClipPtr clip, float playVolume, bool sceneDependant);
  AudioSource* PlaySound(engine::AudioClipPtr clip, bool sceneDependant) {
    return PlaySound(std::move(clip), 1, sceneDependant);
  }
  AudioSource* PlaySound(engine::AudioClipPtr clip, float volume) = delete;  // a volume where the flag belongs
  AudioSource* PlayLoopingSound(engine::AudioClipPtr clip, float playVolume);
  // Stops one of this manager's sounds; it is removed in the next frame's walk.
  bool StopSound(AudioSource* source);

  // No source: a new reusable source. One made here: played again with `clip`.
  // Any other source: nothing, and nullptr.
  AudioSource* PlayManualSound(engine::AudioClipPtr clip, AudioSource* source, float playVolume);
  bool IsManualSoundPlaying(const AudioSource* source) const;
  bool DeleteManualAudioSource(const AudioSource* source);

  // Marks every scene-dependent sound as fading out.
  void OnLevelFinishedLoading(engine::Scene& scene);

  // ---- music ----
  void PlayMusic(engine::AudioClipPtr clip, float playVolume);
  void StopMusic(bool withFade);
  void ChangeMusicVolume(float volume);
  void SetMusicVolume(float newVolume);
  float GetMusicVolume() const;

  // ---- switches ----
  bool GetVolume() const { return volume_; }
  void SetVolume(bool opt);
  // The settings panel's sound button: flips sound, pauses or resumes all audio, stores both switches.
  void ToggleVolume();
  bool isSound() const { return _isSound; }
  void SetIsSound(bool value);
  bool isMusic() const { return _isMusic; }
  void SetIsMusic(bool value);
  // Writes both switches to the preferences store and commits.
  void SaveSwitches() const;

  engine::Notification<> OnSoundOff, OnSoundOn, OnMusicOff, OnMusicOn;

  // Read-only views for tools and tests.
  const std::vector<engine::Handle<AudioSource>>& fxSources() const { return fxSources_; }
  const std::vector<engine::Handle<AudioSource>>& manualSources() const { return fxSourcesManual_; }
  AudioSource* musicSource() const { return musicSource_.get(); }
  bool changingMusic() const { return changingMusic_; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  AudioSource* AddSource(engine::AudioClipPtr clip, float playVolume);
  void RemoveFxAt(size_t index);
  void UpdateFxSources();
  void UpdateMusicFade();
  void StartMusicFade(engine::AudioClipPtr next, float nextVolume);

  bool _isSound = true;
  bool _isMusic = true;
  std::vector<engine::Handle<AudioSource>> fxSources_;
  std::vector<bool> fxSources_SceneDependant;
  std::vector<bool> fxSources_BajarVolumen;
  std::vector<engine::Handle<AudioSource>> fxSourcesManual_;
  engine::Handle<AudioSource> musicSource_;
  engine::AudioClipPtr nextMusicClip_;
  bool changingMusic_ = false;
  float fadeTimeInSeconds_ = 0.3f;
  double startTime_ = 0;  // game clock, kept in double so long sessions do not blur the fade
  bool volume_ = true;
  float currentMusicVolume_ = 1;
  float nextMusicVolume_ = 1;
  float cuurentMusicMaxVolume_ = 0;
};

// A scene's sound effect through the run's audio manager; nothing without a
// clip or a manager (a test world may have neither).
void PlaySceneSound(const engine::AudioClipPtr& clip, float volume = 1);

}  // namespace cloudhop
