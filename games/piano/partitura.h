#pragma once
// The score: free play until a song starts; then a strip of notes shows the
// keys to play, the next key is highlighted, and each right key brings the
// next note to the first key's x position. The last note plays the
// celebration, after which the next song is queued. Songs go in turn, and a
// song stopped before its end is offered again.
//
// One per scene; keys reach it through Partitura::Instance(). Positions are
// world positions of the UI (screen points under an overlay canvas); times are
// seconds of the game clock. The keys, buttons and strip are not owned.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "games/piano/nota_musical.h"
#include "games/piano/tecla.h"
#include "platform/audio/audio_clip.h"
#include "platform/ui/canvas.h"
#include "services/behaviours/singleton.h"
#include "services/behaviours/sprite.h"

namespace cloudhop {

// A text file as the scene hands it over: its resource name (for messages) and its text.
struct TextAsset {
  std::string name;
  std::string text;
  // The text resource `resourceName`; missing, it is empty (the loader warns).
  static TextAsset Load(std::string_view resourceName);
};

struct PartituraSettings {
  std::vector<TextAsset> notasAssets;  // song i: notasAssets[i] with durationAssets[i]
  std::vector<TextAsset> durationAssets;
  std::vector<Sprite> durationSprites;                    // note pictures by duration; 14 or more reach every range
  engine::Prefab notaMusical;                             // the note template: an object with a NotaMusical
  std::vector<engine::Handle<Tecla>> teclas;              // in order; teclas[0] also marks where the next note goes
  std::vector<std::string> notas;                         // name k belongs to teclas[k]
  engine::Handle<engine::RectTransform> notasSongHolder;  // the score strip; its width spaces the notes
  engine::Handle<engine::GameObject> _startSongButton, _stopSongButton;
  engine::Handle<engine::CanvasGroup> _celebrationCanvasGroup;
  engine::AudioClipPtr _buttonSound;
  float notasSeparationFactor = 1;
  float notaMoveDuration = 1;
};

class Partitura : public ISingleton<Partitura>, public PartituraSettings {
 public:
  static constexpr float kCelebrationFadeIn = 0.5f, kCelebrationShown = 4, kCelebrationFadeOut = 0.7f;

  Partitura() = default;
  explicit Partitura(PartituraSettings settings) : PartituraSettings(std::move(settings)) {}

  // ---- buttons and keys ----
  void StartSong();
  // The stop button: StopSong(false), except while a finished song is celebrated.
  void StopSongButtonPressed();
  void StopSong(bool songFinished);
  void PlayNota(int notaIdx);
  void GoToMainMenu();

  // ---- the score ----
  void MovePartitureTo(int notaIdx);
  void CreateSong(const TextAsset& notasAsset, const TextAsset& durationAsset);
  void ResizePool(int newSize);
  void DestroySong();
  engine::Routine EndSong();

  // True while the score strip is shown.
  bool isPlayingSong() const;
  int songCount() const;

  // ---- state ----
  std::map<std::string, int, std::less<>> notasDic;  // note name -> key index
  int currentSong = 0;
  int currentNota = 0;
  std::vector<engine::Handle<NotaMusical>> notasPool;
  int notasPoolSize = 0;
  bool _songIsPlaying = false;

 protected:
  void Awake() override;
  void Start() override;

 private:
  void HighlightNone();
  NotaMusical* PoolNote(int index) const;
};

}  // namespace cloudhop
