#pragma once
// Test worlds for the piano: a headless engine with input, UI, tweens, the
// audio service on a virtual device and in-memory preferences; a small piano
// of plain rectangles (five white keys stacked from the bottom, a score strip,
// the song buttons and the celebration) around a Partitura; and fingers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "games/piano/partitura.h"
#include "platform/input/input.h"
#include "platform/ui/ui.h"
#include "services/audio/testing.h"
#include "services/minigame/testing.h"

namespace cloudhop::testing {

inline constexpr float kFrame = 1.0f / 60.0f;

// The kit's test world, with the piano's fingers.
struct PianoWorld : MinigameWorld {
  void Down(engine::Vec2 at, int finger = 0) {
    input.InjectTouch(finger, at, engine::TouchPhase::Began);
    Frames(1);
  }
  void Up(engine::Vec2 at, int finger = 0) {
    input.InjectTouch(finger, at, engine::TouchPhase::Ended);
    Frames(1);
  }
  void Tap(engine::Vec2 at, int finger = 0) {
    Down(at, finger);
    Up(at, finger);
  }

  static engine::Vec2 Centre(engine::RectTransform& rect) {
    auto c = rect.GetWorldCorners();
    return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
  }
};

struct SongText {
  std::string notes, durations;
};

// Five keys C4 .. G4 of 400 x 100 stacked from y = 100, their tips (their
// positions) at x = 400; a viewport from x = 400 holding the score strip,
// whose width (the notes' spacing) is 150; the first note starts at x = 740.
struct MiniPiano : PianoWorld {
  static constexpr float kKeyHeight = 100, kKeyLength = 400, kBottom = 100, kSpacing = 150;
  static constexpr int kPictures = 18;

  std::vector<std::string> names{"C4", "D4", "E4", "F4", "G4"};
  std::vector<engine::AudioClipPtr> clips;
  std::vector<TeclaPiano*> keys;
  std::vector<Sprite> pictures;  // the texture of pictures[i] is named i
  engine::GameObject *canvas = nullptr, *strip = nullptr, *start = nullptr, *stop = nullptr;
  engine::CanvasGroup* celebration = nullptr;
  engine::AudioClipPtr click = Tone(0.2, "click");
  Partitura* piano = nullptr;

  const engine::Color pressed{1, 0.8f, 0.2f, 1};
  const engine::Color highlight{0.2f, 0.5f, 1, 1};

  void Build(const std::vector<SongText>& songs, float delay = 0.25f) {
    engine::BuildScope build(e);
    canvas = e.CreateObject("Canvas");
    engine::EnsureRectTransform(*canvas);
    canvas->AddComponent<engine::Canvas>();
    for (size_t k = 0; k < names.size(); ++k) {
      // Pivot first: a key's position is its tip.
      engine::GameObject* o = engine::CreateUiObject(names[k], canvas, e);
      engine::RectTransform& key = engine::EnsureRectTransform(*o);
      key.SetAnchors({0, 0}, {0, 0});
      key.SetPivot({1, 0.5f});
      key.SetSizeDelta({kKeyLength, kKeyHeight});
      key.SetAnchoredPosition({kKeyLength, KeyY(static_cast<int>(k))});
      auto* image = o->AddComponent<engine::Image>();
      clips.push_back(Tone(2, names[k].c_str()));
      keys.push_back(o->AddComponent<TeclaPiano>(TeclaSettings{.image = image,
                                                               .audioClip = clips.back(),
                                                               .delay = delay,
                                                               .notaIdx = static_cast<int>(k),
                                                               .keyPressedColor = pressed},
                                                 TeclaPianoSettings{.highlightColor = highlight}));
    }
    // The strip rests at the viewport's middle, not at its pivot: starting a song moves it down there.
    engine::GameObject* viewport = Box("Viewport", {kKeyLength, 0, 680, 1700}, canvas);
    engine::RectTransform& view = engine::EnsureRectTransform(*viewport);
    view.SetPivot({0.5f, 0});
    view.SetAnchoredPosition({kKeyLength + 340, 0});
    strip = engine::CreateUiObject("Strip", viewport, e);
    engine::RectTransform& rt = engine::EnsureRectTransform(*strip);
    rt.SetAnchors({0.5f, 0}, {0.5f, 1});
    rt.SetPivot({0, 0.5f});
    rt.SetSizeDelta({kSpacing, 0});
    start = Box("Start", {900, 1750, 150, 150}, canvas);
    stop = Box("Stop", {900, 1750, 150, 150}, canvas);
    stop->SetActive(false);
    engine::GameObject* layer = Box("Celebration", {0, 0, 1080, 1920}, canvas);
    celebration = layer->AddComponent<engine::CanvasGroup>(0.0f);
    layer->SetActive(false);
    const uint8_t white[4] = {255, 255, 255, 255};
    for (int i = 0; i < kPictures; ++i) {
      std::string name = std::to_string(i);
      pictures.push_back(Sprite{name, engine::Texture::FromRGBA(1, 1, white, name), {}});
    }

    PartituraSettings s;
    for (size_t i = 0; i < songs.size(); ++i) {
      s.notasAssets.push_back({"notes" + std::to_string(i), songs[i].notes});
      s.durationAssets.push_back({"durations" + std::to_string(i), songs[i].durations});
    }
    s.durationSprites = pictures;
    s.notaMusical = [](engine::GameObject* parent) {
      engine::GameObject* o = engine::CreateUiObject("Nota", parent, parent->engine());
      engine::RectTransform& r = engine::EnsureRectTransform(*o);
      r.SetAnchors({0, 0.5f}, {0, 0.5f});
      r.SetSizeDelta({100, 150});
      auto* image = o->AddComponent<engine::Image>();
      o->AddComponent<NotaMusical>(NotaMusicalSettings{.rect = &r, .image = image});
      return o;
    };
    for (auto* k : keys) s.teclas.emplace_back(k);
    s.notas = names;
    s.notasSongHolder = &rt;
    s._startSongButton = start;
    s._stopSongButton = stop;
    s._celebrationCanvasGroup = celebration;
    s._buttonSound = click;
    piano = e.CreateObject("Piano")->AddComponent<Partitura>(std::move(s));
  }

  // Builds and lets one frame lay the rectangles out.
  void BuildAndSettle(const std::vector<SongText>& songs, float delay = 0.25f) {
    Build(songs, delay);
    Frames(1);
  }

  engine::Vec2 KeyCentre(int k) const { return {kKeyLength / 2, kBottom + kKeyHeight * (k + 0.5f)}; }
  float KeyY(int k) const { return kBottom + kKeyHeight * (k + 0.5f); }
  void Press(int k, int finger = 0) { Tap(KeyCentre(k), finger); }

  // Which keys show as the next one to play.
  std::vector<int> Highlighted() const {
    std::vector<int> out;
    for (size_t k = 0; k < keys.size(); ++k)
      if (keys[k]->highlighted()) out.push_back(static_cast<int>(k));
    return out;
  }
  // The key index of each note of the score, in order.
  std::vector<int> ScoreKeys() const {
    std::vector<int> out;
    for (int i = 0; i < piano->notasPoolSize; ++i) out.push_back(piano->notasPool[i]->notaIdx);
    return out;
  }
  // The index in `pictures` that note i shows.
  int PictureOf(int i) const { return std::stoi(piano->notasPool[i]->picture()->texture->name()); }
  int CurrentKey() const { return piano->notasPool[piano->currentNota]->notaIdx; }
  engine::Vec3 NotePosition(int i) const { return piano->notasPool[i]->transform().position(); }

  // Presses every note of the current song, waiting for a key still pressed from the note before.
  void PlayToTheEnd() {
    for (int guard = 0; piano->isPlayingSong() && guard < 2000; ++guard) {
      TeclaPiano* key = keys[CurrentKey()];
      if (key->isOn)
        Frames(1);
      else
        Press(CurrentKey());
    }
  }

 private:
  engine::GameObject* Box(const std::string& name, engine::Rect r, engine::GameObject* parent) {
    engine::GameObject* o = engine::CreateUiObject(name, parent, e);
    engine::RectTransform& rt = engine::EnsureRectTransform(*o);
    rt.SetAnchors({0, 0}, {0, 0});
    rt.SetPivot({0, 0});
    rt.SetSizeDelta({r.width, r.height});
    rt.SetAnchoredPosition({r.x, r.y});
    return o;
  }
};

}  // namespace cloudhop::testing
