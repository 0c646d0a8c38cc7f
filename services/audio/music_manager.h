#pragma once
// Menu and game tunes on one faded scene source (an AudioSourceVolume): a
// playing tune fades out before the next one starts and fades in. Reached
// through MusicManager::Instance(). Clips are shared, the source is not owned.
#include <vector>

#include "services/audio/audio_source_volume.h"

namespace cloudhop {

struct MusicManagerSettings {
  engine::Handle<AudioSourceVolume> audioSourceVolume;
  engine::AudioClipPtr menuMusic;
  std::vector<engine::AudioClipPtr> gameMusic;
};

class MusicManager : public ISingleton<MusicManager>, public MusicManagerSettings {
 public:
  MusicManager() = default;
  explicit MusicManager(MusicManagerSettings settings) : MusicManagerSettings(std::move(settings)) {}

  void PlayClip(engine::AudioClipPtr clip);
  void PlayMenuMusic() { PlayClip(menuMusic); }
  void PlayGameMusic(int idx);
  void PlayGameMusic();  // a tune picked at random from gameMusic
  void FadeOutMusic();
};

}  // namespace cloudhop
