/*
 * Plays effects, manually controlled sounds and one music track through audio sources added to its
 * own object. Effects live in three parallel lists that Update walks each frame, removing finished
 * sounds and fading those marked by a scene load. Manual sounds stay until they are deleted. Music
 * changes fade the old track out in Update before the next one starts. The sound switch volume_
 * mutes playback, while _isSound and _isMusic drive the notifications and the saved preferences.
 */
#include "services/audio/audio_manager.h"

#include <algorithm>
#include <utility>

#include "platform/prefs/prefs.h"

namespace cloudhop {
namespace {

// Same slack as the engine's timed waits, so a 0.3 s fade in 0.1 s frames ends on the third.
constexpr double kTimeSlack = 1e-5;
// A fading sound this quiet is gone; float steps of dt / 0.3 s leave crumbs above 0.
constexpr float kSilent = 1e-4f;

// The null test matters: a handle whose source is gone also gives null, so a null argument could
// otherwise match a dead entry. The argument is compared and never dereferenced.
template <class List>
bool Holds(const List& list, const AudioSource* source) {
  return source && std::any_of(list.begin(), list.end(), [&](const auto& h) { return h.get() == source; });
}

}  // namespace

// ---- lifecycle ----

void AudioManager::Awake() {
  // The music source must exist before the volume calls below, which act on it. SetIsSound comes
  // before SetIsMusic because music counts as on only while sound is on. SetVolume comes before
  // SetMusicVolume, which does nothing until volume_ is true. A missing preference reads as on.
  musicSource_ = gameObject().AddComponent<AudioSource>(engine::AudioSourceSettings{.loop = true});
  SetIsSound(engine::Prefs::GetInt(PP_audioOnOff_, 1) != 0);
  SetIsMusic(engine::Prefs::GetInt(PP_musicOnOff_, 1) != 0);
  SetVolume(isSound());
  SetMusicVolume(isMusic() ? 1.0f : 0.0f);
}

void AudioManager::OnEnable() {
  if (fadeSceneDependantOnLoad)
    gameObject().engine().sceneLoaded.Add([this](engine::Scene& scene) { OnLevelFinishedLoading(scene); }, this);
}

// The listener captures this, so it must be removed by owner before the component goes away.
void AudioManager::OnDisable() { gameObject().engine().sceneLoaded.RemoveOwner(this); }

void AudioManager::Update() {
  UpdateFxSources();
  UpdateMusicFade();
}

// ---- sounds ----

AudioSource* AudioManager::AddSource(engine::AudioClipPtr clip, float playVolume) {
  return gameObject().AddComponent<AudioSource>(
      engine::AudioSourceSettings{.clip = std::move(clip), .volume = volume_ ? playVolume : 0.0f});
}

AudioSource* AudioManager::PlaySound(engine::AudioClipPtr clip, float playVolume, bool sceneDependant) {
  AudioSource* source = AddSource(std::move(clip), playVolume);
  // A sound started while the switch is off still plays, at volume 0. The three lists below share
  // one index, so each must gain an entry here.
  source->Play();
  fxSources_.emplace_back(source);
  fxSources_SceneDependant.push_back(sceneDependant);
  fxSources_BajarVolumen.push_back(false);
  return source;
}

// Marked as not scene dependent, so a scene load does not fade it. Because it loops it does not
// finish by itself, and it runs until StopSound.
AudioSource* AudioManager::PlayLoopingSound(engine::AudioClipPtr clip, float playVolume) {
  AudioSource* source = AddSource(std::move(clip), playVolume);
  source->SetLoop(true);
  source->Play();
  fxSources_.emplace_back(source);
  fxSources_SceneDependant.push_back(false);
  fxSources_BajarVolumen.push_back(false);
  return source;
}

// Stops the source without touching the lists; the next Update finds it not playing and removes
// it. Null and manual sources give false.
bool AudioManager::StopSound(AudioSource* source) {
  if (!Holds(fxSources_, source)) return false;
  source->Stop();
  return true;
}

// A null source means a first play: a new source is made and returned, and the caller passes it
// back to replay. A source that is not in the manual list is refused with null.
AudioSource* AudioManager::PlayManualSound(engine::AudioClipPtr clip, AudioSource* source, float playVolume) {
  if (!source) {
    source = AddSource(std::move(clip), playVolume);
    fxSourcesManual_.emplace_back(source);
    source->Play();
    return source;
  }
  if (!Holds(fxSourcesManual_, source)) return nullptr;
  source->SetClip(std::move(clip));
  // A replay obeys the sound switch like a first play.
  source->SetVolume(volume_ ? playVolume : 0.0f);
  source->Play();
  return source;
}

bool AudioManager::IsManualSoundPlaying(const AudioSource* source) const {
  return Holds(fxSourcesManual_, source) && source->isPlaying();
}

bool AudioManager::DeleteManualAudioSource(const AudioSource* source) {
  auto found = std::find_if(fxSourcesManual_.begin(), fxSourcesManual_.end(),
                            [&](const auto& h) { return source && h.get() == source; });
  if (found == fxSourcesManual_.end()) return false;
  // Destroy needs the handle, so it comes before the erase.
  gameObject().engine().Destroy(found->get());
  fxSourcesManual_.erase(found);
  return true;
}

// Only marks the sounds; the fade itself happens in UpdateFxSources over the next frames.
void AudioManager::OnLevelFinishedLoading(engine::Scene&) {
  for (size_t i = 0; i < fxSources_.size(); ++i)
    if (fxSources_SceneDependant[i]) fxSources_BajarVolumen[i] = true;
}

void AudioManager::RemoveFxAt(size_t index) {
  // The source may already be gone, but its entry must still leave all three lists, or the flags
  // would shift onto other sounds.
  if (AudioSource* source = fxSources_[index].get()) gameObject().engine().Destroy(source);
  const auto at = static_cast<std::ptrdiff_t>(index);
  fxSources_.erase(fxSources_.begin() + at);
  fxSources_SceneDependant.erase(fxSources_SceneDependant.begin() + at);
  fxSources_BajarVolumen.erase(fxSources_BajarVolumen.begin() + at);
}

// Backwards, so removing an entry leaves the ones still to visit in place.
void AudioManager::UpdateFxSources() {
  // The step is a share of full volume, not of the sound's own. With a 0.3 s fade and 0.1 s frames
  // it is a third, so a sound at 1.0 takes three frames and one at 0.5 takes two.
  const float fadeStep = engine::Time::deltaTime() / fadeTimeInSeconds_;
  for (size_t i = fxSources_.size(); i-- > 0;) {
    AudioSource* source = fxSources_[i].get();
    if (!source || !source->isPlaying()) {
      RemoveFxAt(i);
    } else if (fxSources_BajarVolumen[i]) {
      source->SetVolume(source->volume() - fadeStep);
      if (source->volume() <= kSilent) RemoveFxAt(i);
    }
  }
}

// ---- music ----

void AudioManager::PlayMusic(engine::AudioClipPtr clip, float playVolume) {
  AudioSource* music = musicSource_.get();
  if (!music) return;
  if (!music->isPlaying()) {
    if (volume_) currentMusicVolume_ = playVolume;
    music->SetVolume(volume_ ? playVolume : 0.0f);
    changingMusic_ = false;  // this track supersedes any change still pending
    music->SetClip(std::move(clip));
    music->Play();
    return;
  }
  // Asking for the track that is already playing lets it run on without a restart.
  if (clip == music->clip()) return;
  StartMusicFade(std::move(clip), playVolume);
}

void AudioManager::StopMusic(bool withFade) {
  if (withFade) {
    // A null next clip makes the fade end in silence.
    StartMusicFade(nullptr, nextMusicVolume_);
    return;
  }
  // A change still fading would otherwise start its next track after this stop.
  changingMusic_ = false;
  nextMusicClip_ = nullptr;
  if (AudioSource* music = musicSource_.get()) music->Stop();
}

void AudioManager::StartMusicFade(engine::AudioClipPtr next, float nextVolume) {
  // The fade scales down from the level heard now. A change requested in the middle of a fade
  // therefore starts from the lowered level and does not jump back up.
  cuurentMusicMaxVolume_ = GetMusicVolume();
  nextMusicClip_ = std::move(next);
  nextMusicVolume_ = nextVolume;
  startTime_ = gameObject().engine().time().time;
  changingMusic_ = true;
}

void AudioManager::UpdateMusicFade() {
  if (!changingMusic_) return;
  AudioSource* music = musicSource_.get();
  if (!music) {
    changingMusic_ = false;
    return;
  }
  const double elapsed = gameObject().engine().time().time - startTime_;
  const float t = static_cast<float>(elapsed / fadeTimeInSeconds_);
  // The level is computed from the elapsed time, so uneven frames do not add up errors. For a
  // start at 0.8 and a 0.3 s fade, 0.15 s gives t = 0.5 and a volume of 0.4. The clamp keeps a
  // late frame from going below zero.
  if (volume_) music->SetVolume(cuurentMusicMaxVolume_ * (1 - std::clamp(t, 0.0f, 1.0f)));
  if (elapsed < fadeTimeInSeconds_ - kTimeSlack) return;
  music->Stop();
  if (nextMusicClip_) {
    currentMusicVolume_ = nextMusicVolume_;
    music->SetVolume(volume_ ? nextMusicVolume_ : 0.0f);
    // The exchange also clears nextMusicClip_, so the pending track is not held after it starts.
    music->SetClip(std::exchange(nextMusicClip_, nullptr));
    music->Play();
  }
  changingMusic_ = false;
}

void AudioManager::ChangeMusicVolume(float volume) {
  AudioSource* music = musicSource_.get();
  if (music && music->isPlaying() && volume_) music->SetVolume(volume);
}

// Unlike ChangeMusicVolume, this also works while no track is playing, and it clamps to 0 to 1.
// Both leave a muted source alone.
void AudioManager::SetMusicVolume(float newVolume) {
  AudioSource* music = musicSource_.get();
  if (music && volume_) music->SetVolume(std::clamp(newVolume, 0.0f, 1.0f));
}

float AudioManager::GetMusicVolume() const {
  const AudioSource* music = musicSource_.get();
  return music ? music->volume() : 0.0f;
}

// ---- switches ----

void AudioManager::SetVolume(bool opt) {
  volume_ = opt;
  const float level = opt ? 1.0f : 0.0f;
  for (const auto& source : fxSources_)
    if (source) source->SetVolume(level);
  for (const auto& source : fxSourcesManual_)
    if (source) source->SetVolume(level);
  if (AudioSource* music = musicSource_.get()) music->SetVolume(opt ? currentMusicVolume_ : 0.0f);
}

void AudioManager::ToggleVolume() {
  const bool wasOn = volume_;
  volume_ = !volume_;
  // Uses the state from before the flip: turning sound off passes true, turning it on passes
  // false.
  AudioSource::PauseAll(wasOn);
  const float level = volume_ ? 1.0f : 0.0f;
  for (const auto& source : fxSources_)
    if (source) source->SetVolume(level);
  if (AudioSource* music = musicSource_.get()) music->SetVolume(level);
  // Must come before SaveSwitches, which writes _isSound and not volume_.
  SetIsSound(volume_);
  SaveSwitches();
}

void AudioManager::SetIsSound(bool value) {
  _isSound = value;
  if (value) {
    OnSoundOn.Dispatch();
    // Turning sound on announces music only if its own switch is on, while turning sound off
    // always announces music off. _isMusic itself is unchanged, so the choice survives a mute.
    if (_isMusic) OnMusicOn.Dispatch();
  } else {
    OnSoundOff.Dispatch();
    OnMusicOff.Dispatch();
  }
}

void AudioManager::SetIsMusic(bool value) {
  _isMusic = value;
  if (_isMusic && _isSound)
    OnMusicOn.Dispatch();
  else
    OnMusicOff.Dispatch();
}

void AudioManager::SaveSwitches() const {
  engine::Prefs::SetInt(PP_audioOnOff_, _isSound ? 1 : 0);
  engine::Prefs::SetInt(PP_musicOnOff_, _isMusic ? 1 : 0);
  // Committed now: a child's tablet often ends the game by killing it.
  engine::Prefs::Save();
}

// Does nothing for a null clip or when there is no AudioManager. The sound is marked scene
// dependent, so it fades out if a scene load finds it still playing.
void PlaySceneSound(const engine::AudioClipPtr& clip, float volume) {
  if (!clip) return;
  if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(clip, volume, true);
}

}  // namespace cloudhop
