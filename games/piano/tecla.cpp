#include "games/piano/tecla.h"

#include "games/piano/partitura.h"
#include "services/audio/audio_manager.h"
#include "services/celebration/particles_manager.h"

namespace cloudhop {

using engine::Color;

engine::RectTransform& Tecla::rectTransform() const { return engine::EnsureRectTransform(gameObject()); }

void Tecla::Awake() {
  if (!image) image = GetComponent<engine::Image>();
}

void Tecla::OnDisable() {
  // Its press routine stops with the object; a key must not stay stuck down.
  isOn = false;
  if (image) image->color = Color::White();
}

void Tecla::Play() {
  if (isOn) return;
  StartRoutine(PlaySound());
}

void Tecla::Highlight(bool) {}

engine::Routine Tecla::PlaySound() {
  isOn = true;
  if (image) image->color = keyPressedColor;
  if (audioClip) {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(audioClip, 1, true);
  }
  if (Partitura* score = Partitura::Instance()) score->PlayNota(notaIdx);
  co_await engine::WaitSeconds(delay);
  if (image) image->color = Color::White();
  isOn = false;
}

void TeclaPiano::Highlight(bool doHighlight) {
  highlighted_ = doHighlight;
  if (!image) return;
  if (doHighlight)
    image->color = highlightColor;
  else
    image->color = isOn ? keyPressedColor : Color::White();
}

engine::Routine TeclaPiano::PlaySound() {
  if (ParticlesManager* particles = ParticlesManager::Instance())
    particles->EmitSecondaryBurstAt(transform().position());
  co_await Tecla::PlaySound();
  // The next note may be on this very key: it stays the key to play after its press.
  if (highlighted_ && image) image->color = highlightColor;
}

}  // namespace cloudhop
