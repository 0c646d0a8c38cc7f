/*
 * Changes tunes through the fader: an idle source gets the new clip at once, a playing one first
 * runs a fade-out whose completion starts the clip. A further request during that fade kills its
 * sequence in Begin, so the last clip asked for is the one that starts.
 */
#include "services/audio/music_manager.h"

#include "platform/core/log.h"
#include "platform/core/random.h"

namespace cloudhop {
namespace {

void StartTune(AudioSourceVolume& fader, engine::AudioClipPtr clip) {
  AudioSource* source = fader.audioSource();
  if (!source) return;
  source->SetClip(std::move(clip));
  // Shown (and the source with it) before Play: a hidden source cannot play.
  fader.FadeIn();
  source->Play();
}

}  // namespace

void MusicManager::PlayClip(engine::AudioClipPtr clip) {
  AudioSourceVolume* fader = audioSourceVolume.get();
  if (!fader || !fader->audioSource()) {
    engine::Log::Warning("MusicManager on \"" + name() + "\" has no faded audio source");
    return;
  }
  if (!fader->audioSource()->isPlaying()) {
    StartTune(*fader, std::move(clip));
    return;
  }
  // The fader may be destroyed during the fade; the handle is then empty and the clip is dropped.
  engine::Handle<AudioSourceVolume> handle(fader);
  fader->FadeOut().OnComplete([handle, clip] {
    if (handle) StartTune(*handle, clip);
  });
}

void MusicManager::PlayGameMusic(int idx) {
  if (idx < 0 || idx >= static_cast<int>(gameMusic.size())) {
    engine::Log::Warning("MusicManager: no game tune " + std::to_string(idx) + " (there are " +
                         std::to_string(gameMusic.size()) + ")");
    return;
  }
  PlayClip(gameMusic[static_cast<size_t>(idx)]);
}

void MusicManager::PlayGameMusic() {
  if (gameMusic.empty()) {
    engine::Log::Warning("MusicManager: no game tunes to pick from");
    return;
  }
  // The upper bound must be exclusive: with two tunes the valid indices are 0 and 1.
  PlayGameMusic(engine::Random::Range(0, static_cast<int>(gameMusic.size())));
}

void MusicManager::FadeOutMusic() {
  if (AudioSourceVolume* fader = audioSourceVolume.get()) fader->FadeOut();
}

}  // namespace cloudhop
