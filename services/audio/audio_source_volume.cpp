/*
 * Splits the work between two independent controls: the switches act on the source's enabled flag,
 * the fades on its volume and on whether the object is shown. Awake records the source and its
 * volume, Start applies the switches and joins the notifications, and OnDestroy leaves them. Fades
 * pass through Begin, which keeps the current one in fade_.
 */
#include "services/audio/audio_source_volume.h"

#include "platform/core/log.h"

namespace cloudhop {

void AudioSourceVolume::Awake() {
  if (!_audioSource) _audioSource = GetComponent<AudioSource>();
  if (!_audioSource) {
    engine::Log::Warning("AudioSourceVolume on \"" + name() + "\" has no audio source");
    return;
  }
  // Read before a fade can run; a later read could take a half-faded volume as the target.
  startVolume_ = _audioSource->volume();
}

void AudioSourceVolume::Start() {
  AudioManager* manager = AudioManager::Instance();
  if (!manager) {
    engine::Log::Warning("AudioSourceVolume on \"" + name() +
                         "\" found no AudioManager; its source ignores the switches");
    if (isMusic) FadeIn();
    return;
  }
  manager_ = manager;
  if (isMusic) {
    // The notifications tell of changes only, so the present state is applied here.
    Switch(manager->isSound() && manager->isMusic());
    manager->OnMusicOff.Add([this] { Off(); }, this);
    manager->OnMusicOn.Add([this] { On(); }, this);
    FadeIn();
  } else {
    Switch(manager->isSound());
    manager->OnSoundOff.Add([this] { Off(); }, this);
    manager->OnSoundOn.Add([this] { On(); }, this);
  }
}

void AudioSourceVolume::OnDestroy() {
  AudioManager* manager = manager_.get();
  if (!manager) return;  // already gone, as at the end of the game
  // Removing from all four spares remembering which pair Start joined.
  for (engine::Notification<>* n :
       {&manager->OnSoundOff, &manager->OnSoundOn, &manager->OnMusicOff, &manager->OnMusicOn})
    n->RemoveOwner(this);
}

void AudioSourceVolume::Switch(bool hasVolume) {
  if (AudioSource* source = audioSource()) source->SetEnabled(hasVolume);
}

engine::Tween AudioSourceVolume::VolumeTo(float end) {
  engine::Handle<AudioSource> source = _audioSource;
  return engine::Tween::To([source] { return source ? source->volume() : 0.0f; },
                           [source](float v) {
                             if (source) source->SetVolume(v);
                           },
                           end, soundFadeDuration);
}

// Two fades at once would fight over the volume, and a finished fade-out
// would hide the object after a newer fade-in.
engine::Sequence AudioSourceVolume::Begin(engine::Tween tween) {
  fade_.Kill();
  engine::Sequence sequence = engine::Sequence::Create();
  sequence.Append(tween).SetTarget(this, token());
  fade_ = sequence;
  return sequence;
}

engine::Sequence AudioSourceVolume::FadeIn() {
  gameObject().SetActive(true);
  if (AudioSource* source = audioSource()) source->SetVolume(0);
  return Begin(VolumeTo(startVolume_));
}

engine::Sequence AudioSourceVolume::FadeOut() {
  engine::Tween tween = VolumeTo(0);
  engine::Handle<engine::GameObject> self(&gameObject());
  // Hiding hangs on the inner tween, leaving the returned sequence's OnComplete to the caller, as
  // MusicManager::PlayClip uses it.
  tween.OnComplete([self] {
    if (self) self->SetActive(false);
  });
  return Begin(tween);
}

}  // namespace cloudhop
