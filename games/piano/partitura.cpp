/*
 * Builds a song as a strip of note objects from two parallel texts, names and durations, and
 * slides it one note along for each right key. StartSong fills the pool through CreateSong and
 * brings up note 0; PlayNota then advances currentNota, and after the last note EndSong runs the
 * celebration and calls StopSong, which destroys the notes. Two flags tell the phases apart:
 * _songIsPlaying holds from StartSong to StopSong, while the strip's active state, read by
 * isPlayingSong, drops as soon as the celebration begins.
 */
#include "games/piano/partitura.h"

#include <algorithm>
#include <cassert>

#include "games/piano/song_text.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/resources/resources.h"
#include "platform/tween/engine_tweens.h"
#include "services/audio/audio_manager.h"
#include "services/behaviours/scene_kit.h"
#include "services/minigame/minigame_link.h"

namespace cloudhop {

using engine::GameObject;
using engine::Handle;
using engine::Vec2;
using engine::Vec3;

namespace {

void Show(const Handle<GameObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}

}  // namespace

TextAsset TextAsset::Load(std::string_view resourceName) {
  return {std::string(resourceName), engine::Resources::LoadText(resourceName).value_or("")};
}

// ---- lifecycle ----

void Partitura::Awake() {
  assert(notasSongHolder && notaMusical && "the score needs its strip and its note template");
  assert(notas.size() == teclas.size() && "one note name per key");
  notasDic.clear();
  // emplace keeps the first entry, so a repeated name still leads to its lower key index and the
  // later key can't be named by a song.
  for (int k = 0; k < static_cast<int>(notas.size()); ++k)
    if (!notasDic.emplace(notas[k], k).second)
      engine::Log::Warning("piano: note name \"" + notas[k] + "\" given twice");
  if (notasAssets.size() != durationAssets.size())
    engine::Log::Warning("piano: " + std::to_string(notasAssets.size()) + " notes files but " +
                         std::to_string(durationAssets.size()) + " durations files");
  // PlayNota reads the strip's active state, so hiding it here is what makes the scene begin in
  // free play.
  notasSongHolder->gameObject().SetActive(false);
  // The piano rests (disabled) during the celebration, and so does its back key.
  gameObject().AddComponent<minigame::BackKey>([this] {
    if (isActiveAndEnabled()) GoToMainMenu();
  });
}

void Partitura::Start() {
  // The piano is the music here.
  if (AudioManager* audio = AudioManager::Instance()) audio->StopMusic(true);
}

// ---- songs ----

int Partitura::songCount() const { return static_cast<int>(std::min(notasAssets.size(), durationAssets.size())); }

// During the celebration this is false while _songIsPlaying is still true: keys no longer advance
// the score, yet StartSong still refuses a new song.
bool Partitura::isPlayingSong() const { return notasSongHolder && notasSongHolder->gameObject().activeSelf(); }

void Partitura::StartSong() {
  if (_songIsPlaying) return;
  const int songs = songCount();
  if (songs == 0) {
    engine::Log::Warning("piano: there are no songs to play");
    return;
  }
  _songIsPlaying = true;
  Show(_startSongButton, false);
  Show(_stopSongButton, true);
  notasSongHolder->gameObject().SetActive(true);
  HighlightNone();

  // The strip goes home first, so the notes placed level with their keys stay there.
  notasSongHolder->SetLocalPosition({0, 0, 0});
  // Wraps any index, negative ones too, into 0..songs-1: with 8 songs, -1 gives -1 + 8 = 7, and 8
  // gives 0.
  currentSong = ((currentSong % songs) + songs) % songs;
  CreateSong(notasAssets[currentSong], durationAssets[currentSong]);
  const std::string& played = notasAssets[currentSong].name;
  // The queue moves on at the start, not at the end, so only an early stop has to correct it.
  currentSong = (currentSong + 1) % songs;
  currentNota = 0;

  if (notasPoolSize == 0) {
    // Nothing to play would leave the child before an empty score.
    engine::Log::Warning("piano: song \"" + played + "\" has no notes to play");
    StopSong(true);
    return;
  }
  MovePartitureTo(0);
}

// Returns to free play. The guard matters for the index as well as the buttons: a second
// StopSong(false) would step currentSong back twice.
void Partitura::StopSong(bool songFinished) {
  if (!_songIsPlaying) return;
  _songIsPlaying = false;
  Show(_stopSongButton, false);
  Show(_startSongButton, true);
  HighlightNone();
  DestroySong();
  if (!songFinished) {
    const int songs = songCount();
    // Undoes the advance made by StartSong. With 8 songs, starting song 7 sets currentSong to 0,
    // and stopping early gives (0 - 1 + 8) % 8 = 7.
    if (songs > 0) currentSong = (currentSong - 1 + songs) % songs;
  }
  notasSongHolder->gameObject().SetActive(false);
}

void Partitura::StopSongButtonPressed() {
  // The behaviour is off while a finished song is celebrated: that song is not stopped early.
  if (!enabled()) return;
  StopSong(false);
}

void Partitura::CreateSong(const TextAsset& notasAsset, const TextAsset& durationAsset) {
  const std::vector<std::string> durations = SplitSongEntries(durationAsset.text);
  const std::vector<std::string> names = SplitSongEntries(notasAsset.text);
  if (durations.size() != names.size())
    engine::Log::Warning("piano: \"" + notasAsset.name + "\" has " + std::to_string(names.size()) + " notes but \"" +
                         durationAsset.name + "\" has " + std::to_string(durations.size()) + " durations");
  struct Note {
    int key;
    float duration;
  };
  std::vector<Note> song;
  // Entries pair up by position and the longer list's surplus is dropped. An unknown name skips
  // its duration too, so later pairs stay matched and the strip shows no gap.
  for (size_t i = 0; i < std::min(durations.size(), names.size()); ++i) {
    auto key = notasDic.find(names[i]);
    if (key == notasDic.end()) {
      engine::Log::Warning("piano: \"" + notasAsset.name + "\" names no key \"" + names[i] +
                           "\"; the note is left out");
      continue;
    }
    std::optional<float> d = ParseDuration(durations[i]);
    if (!d) {
      engine::Log::Warning("piano: \"" + durationAsset.name + "\" has a duration \"" + durations[i] +
                           "\" that is not N or N/M; the note is drawn as a quarter");
      d = 4;
    }
    song.push_back({key->second, *d});
  }

  const int count = static_cast<int>(song.size());
  // Must come before the loops below, since PoolNote returns null for indexes at or past
  // notasPoolSize.
  ResizePool(count);
  const int pictures = static_cast<int>(durationSprites.size());
  for (int i = 0; i < count; ++i) {
    NotaMusical* nota = PoolNote(i);
    const int picture = DurationSpriteIndex(song[i].duration, pictures, engine::Random::Source());
    if (nota && picture >= 0 && nota->picture()) ShowSprite(*nota->picture(), durationSprites[picture]);
  }
  const float w = notasSongHolder->rect().width;
  for (int i = 0; i < count; ++i) {
    NotaMusical* nota = PoolNote(i);
    if (!nota) continue;
    nota->notaIdx = song[i].key;
    Tecla* key = teclas[song[i].key].get();
    if (!key) continue;
    engine::RectTransform& rect = nota->rectTransform();
    // The key's world position sets the note's height; the x it brings is then replaced by the
    // note's place in the song. With a strip 150 wide and a factor of 1, note 3 lands at x = 450.
    rect.SetPosition(key->transform().position());
    Vec2 anchored = rect.anchoredPosition();
    anchored.x = static_cast<float>(i) * w * notasSeparationFactor;
    rect.SetAnchoredPosition(anchored);
  }
}

// Sets how many notes are in use. The pool only grows here: notes past newSize are hidden and kept
// for a later call, and those between the old and new size are shown again.
void Partitura::ResizePool(int newSize) {
  newSize = std::max(newSize, 0);
  while (static_cast<int>(notasPool.size()) < newSize) {
    GameObject* object = gameObject().engine().Instantiate(notaMusical, &notasSongHolder->gameObject());
    NotaMusical* nota = object ? object->GetComponentInChildren<NotaMusical>(true) : nullptr;
    assert(nota && "the note template makes a NotaMusical");
    // Appended even when null, so the loop still ends and pool indexes keep matching song indexes.
    notasPool.emplace_back(nota);
  }
  for (int i = newSize; i < static_cast<int>(notasPool.size()); ++i)
    if (notasPool[i]) notasPool[i]->gameObject().SetActive(false);
  for (int i = std::max(notasPoolSize, 0); i < newSize; ++i)
    if (notasPool[i]) notasPool[i]->gameObject().SetActive(true);
  notasPoolSize = newSize;
}

void Partitura::DestroySong() {
  engine::Transform& strip = *notasSongHolder;
  engine::Engine& e = gameObject().engine();
  // Removes every child of the strip, last first. The count n bounds the loop to the number of
  // children at the start, even if a child were to stay.
  for (int n = strip.childCount(); n > 0; n = std::min(n - 1, strip.childCount()))
    e.DestroyImmediate(&strip.GetChild(strip.childCount() - 1)->gameObject());
  notasPool.clear();
  notasPoolSize = 0;
}

// ---- playing ----

NotaMusical* Partitura::PoolNote(int index) const {
  // Checks against notasPoolSize as well as the vector, because the pool may hold hidden notes
  // beyond the song's end.
  if (index < 0 || index >= notasPoolSize || index >= static_cast<int>(notasPool.size())) return nullptr;
  return notasPool[index].get();
}

void Partitura::HighlightNone() {
  for (auto& key : teclas)
    if (key) key->Highlight(false);
}

void Partitura::MovePartitureTo(int notaIdx) {
  NotaMusical* nota = PoolNote(notaIdx);
  if (!nota || teclas.empty() || !teclas[0]) return;
  // Only the next key shows; the one just played lets go of its highlight.
  for (int k = 0; k < static_cast<int>(teclas.size()); ++k)
    if (teclas[k]) teclas[k]->Highlight(k == nota->notaIdx);
  engine::Transform& strip = *notasSongHolder;
  // A quick player can press the next key while the strip still slides. The old move must end
  // first, or two would drive the same position; dx is measured from where the strip is now, so
  // the note still arrives at the key.
  engine::tweens::Kill(strip.gameObject());
  const float dx = teclas[0]->transform().position().x - nota->transform().position().x;
  const Vec3 from = strip.position();
  engine::tweens::Move(strip, {from.x + dx, from.y, from.z}, notaMoveDuration).SetEase(engine::Ease::OutQuad);
}

// A wrong key changes nothing: the score waits on the same note. After the last right key
// currentNota equals notasPoolSize, so PoolNote gives null and further presses can't start EndSong
// twice.
void Partitura::PlayNota(int notaIdx) {
  if (!isPlayingSong()) return;
  NotaMusical* current = PoolNote(currentNota);
  if (!current || current->notaIdx != notaIdx) return;
  ++currentNota;
  if (currentNota < notasPoolSize)
    MovePartitureTo(currentNota);
  else
    StartRoutine(EndSong());
}

engine::Routine Partitura::EndSong() {
  notasSongHolder->gameObject().SetActive(false);
  HighlightNone();  // the last key's press must not bring its highlight back
  // Being disabled is what blocks the stop button and the back key. This routine must keep running
  // meanwhile, as it is what enables the behaviour again.
  SetEnabled(false);
  if (engine::CanvasGroup* group = _celebrationCanvasGroup.get()) {
    group->gameObject().SetActive(true);
    group->alpha = 0;
    kit::FadeAlpha(*group, 1, kCelebrationFadeIn);
  }
  // The fade-in isn't awaited, so its 0.5 s counts within these 4 s; with the 0.7 s fade-out the
  // celebration lasts about 4.7 s. The group is fetched anew after each wait, as it may have gone
  // in between.
  co_await engine::WaitSeconds(kCelebrationShown);
  if (engine::CanvasGroup* group = _celebrationCanvasGroup.get()) kit::FadeAlpha(*group, 0, kCelebrationFadeOut);
  co_await engine::WaitSeconds(kCelebrationFadeOut);
  if (engine::CanvasGroup* group = _celebrationCanvasGroup.get()) {
    engine::tweens::Kill(group->gameObject());
    group->gameObject().SetActive(false);
  }
  minigame::ShowInterstitial();
  SetEnabled(true);
  // _songIsPlaying is still true here, so the guard in StopSong lets this through; passing true
  // leaves currentSong on the next song.
  StopSong(true);
  co_await engine::NextFrame();
}

// ---- home ----

void Partitura::GoToMainMenu() { minigame::GoHome(gameObject().engine(), _buttonSound); }

}  // namespace cloudhop
