#pragma once
// The piano's keys. A key sounds its note when a finger goes down on it or
// slides onto it, stays pressed (tinted) for `delay` seconds, during which it
// does not sound again, and tells the score which key was played.
// A TeclaPiano also bursts at its position and can show that it is the next
// key of a song. Colours are image tints; times are seconds of the game clock.
#include "platform/audio/audio_clip.h"
#include "platform/core/engine.h"
#include "platform/ui/events.h"
#include "platform/ui/graphic.h"

namespace cloudhop {

struct TeclaSettings {
  engine::Handle<engine::Image> image;  // empty: the image on the key's own object
  engine::AudioClipPtr audioClip;
  float delay = 0.25f;
  int notaIdx = 0;  // its index in Partitura::teclas
  engine::Color keyPressedColor{0.78f, 0.78f, 0.78f, 1};
};

class Tecla : public engine::Behaviour,
              public TeclaSettings,
              public engine::IPointerDownHandler,
              public engine::IPointerEnterHandler {
 public:
  Tecla() = default;
  explicit Tecla(TeclaSettings settings) : TeclaSettings(std::move(settings)) {}

  bool isOn = false;  // pressed

  void OnPointerDown(const engine::PointerEventData&) override { Play(); }
  void OnPointerEnter(const engine::PointerEventData&) override { Play(); }
  // Sounds the key unless it is still pressed.
  void Play();
  virtual void Highlight(bool doHighlight);
  virtual engine::Routine PlaySound();

  engine::RectTransform& rectTransform() const;

 protected:
  void Awake() override;
  void OnDisable() override;
};

struct TeclaPianoSettings {
  engine::Color highlightColor{0, 0, 1, 1};
};

class TeclaPiano : public Tecla, public TeclaPianoSettings {
 public:
  TeclaPiano() = default;
  TeclaPiano(TeclaSettings key, TeclaPianoSettings piano) : Tecla(std::move(key)), TeclaPianoSettings(piano) {}

  // Shows (or stops showing) that this is the next key to play. A key that
  // is pressed when its highlight goes keeps its pressed tint until released.
  void Highlight(bool doHighlight) override;
  engine::Routine PlaySound() override;
  bool highlighted() const { return highlighted_; }

 private:
  bool highlighted_ = false;
};

}  // namespace cloudhop
