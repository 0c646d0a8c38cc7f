#pragma once
// A note of the score: which key it asks for, its rectangle in the score
// strip and its picture (chosen by the note's duration).
#include "platform/core/engine.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace cloudhop {

struct NotaMusicalSettings {
  engine::Handle<engine::RectTransform> rect;  // empty: its own
  engine::Handle<engine::Image> image;         // empty: the image on its own object
};

class NotaMusical : public engine::Behaviour, public NotaMusicalSettings {
 public:
  NotaMusical() = default;
  explicit NotaMusical(NotaMusicalSettings settings) : NotaMusicalSettings(std::move(settings)) {}

  int notaIdx = -1;  // key index, -1 until the song sets it

  engine::RectTransform& rectTransform() const { return rect ? *rect : engine::EnsureRectTransform(gameObject()); }
  engine::Image* picture() const { return image ? image.get() : gameObject().GetComponent<engine::Image>(); }
};

}  // namespace cloudhop
