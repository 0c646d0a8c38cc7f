#pragma once
// The things of the scene a child touches or sees move: a findable spot in
// the picture, a clue in the bar (a masked close-up of the same picture) and a
// level selector button.
#include <functional>
#include <memory>

#include "platform/core/engine.h"
#include "platform/render/texture.h"
#include "platform/tween/ease.h"
#include "platform/ui/ui.h"

namespace cloudhop {

// Tweens the object's scale to 0 over `seconds` with `ease`, then removes it.
float ShrinkAway(engine::GameObject& object, float seconds, engine::Ease ease);

// A findable spot: a clear tap area over the picture; its first child is the
// marker that pops up round the thing once it is found.
class FindInImageObject : public engine::Behaviour, public engine::IPointerDownHandler {
 public:
  engine::Handle<engine::GameObject> Particle;  // a hidden effect shown on the find
  bool _destroyOnShrink = true;
  float _shrinkDuration = 0.5f;

  void SetId(int id) { _id = id; }
  int id() const { return _id; }
  // Active: its clue shows, so a tap finds it. An inactive spot lets the touch
  // through to the picture below, which answers it.
  void SetActive(bool active);
  bool isActive() const { return _isActive; }
  float Shrink(bool destroyOnFinish);
  void OnPointerDown(const engine::PointerEventData& e) override;

 private:
  bool _isActive = false;
  int _id = -1;
};

// A clue in the bar: a mask showing the level picture around its spot.
class FindInImageClue : public engine::Behaviour {
 public:
  engine::Handle<engine::Image> _image;  // the whole picture, under the mask
  int Id = -1;
  bool _destroyOnShrink = true;
  float _shrinkDuration = 0.2f;

  void SetId(int id) { Id = id; }
  // The picture at `scaleFactor`, placed so the point -coordinates (x right,
  // y down) of it is at the mask's centre; only the part under the mask is drawn.
  void SetClue(std::shared_ptr<engine::Texture> sprite, engine::Vec2 coordinates, float scaleFactor);
  float Shrink(bool destroyOnFinish);
};

// A button of the level selector showing its level's picture.
class FindInImageLevelSelectorButton : public engine::Behaviour {
 public:
  engine::Handle<engine::Image> bgImage;
  engine::Handle<engine::Button> button;
  std::function<std::shared_ptr<engine::Texture>(int)> picture;  // the level's picture by index
  std::function<void(int)> onPress;                              // LevelSelectButton

  void Setup(int _index);
  int index() const { return index_; }

 private:
  int index_ = -1;
};

}  // namespace cloudhop
