/*
 * Answers taps on the findable spots, frames the close-up of a clue and wires the level buttons. A
 * tap on a spot goes to the manager, and only when that accepts it does the spot pop its marker,
 * switch itself off and show its effect. A clue asks ClueWindow which part of the picture to draw,
 * then places that part by the corner it gets back. Spots and clues both leave through ShrinkAway.
 */
#include "games/find_in_image/find_in_image_objects.h"

#include "games/find_in_image/find_in_image_manager.h"
#include "games/find_in_image/find_in_image_rules.h"
#include "platform/tween/engine_tweens.h"

namespace cloudhop {

float ShrinkAway(engine::GameObject& object, float seconds, engine::Ease ease) {
  // Tweens already running on the object are ended first, so none fights the shrink over the
  // scale.
  engine::tweens::Kill(object);
  engine::GameObject* target = &object;
  engine::tweens::Scale(object.transform(), 0.0f, seconds).SetEase(ease).OnComplete([target] {
    engine::Engine::Current().Destroy(target);
  });
  // Returned at once, while the tween still runs, so a caller can wait this long for the object to
  // go.
  return seconds;
}

void FindInImageObject::SetActive(bool active) {
  _isActive = active;
  if (auto* area = GetComponent<engine::Image>()) area->raycastTarget = active;
}

// The argument is kept for the callers' sake: a shrunk spot always goes.
float FindInImageObject::Shrink(bool) { return ShrinkAway(gameObject(), _shrinkDuration, engine::Ease::InOutSine); }

void FindInImageObject::OnPointerDown(const engine::PointerEventData&) {
  FindInImageManager* manager = FindInImageManager::Instance();
  if (!_isActive || !manager || !manager->ObjectFound(_id)) return;
  if (transform().childCount() > 0) {
    engine::Transform& marker = *transform().GetChild(0);
    engine::tweens::Scale(marker, 0.8f, 0.5f).SetEase(engine::Ease::OutBack);
  }
  SetActive(false);
  if (Particle) Particle->SetActive(true);
}

// Only the window of the picture round the spot is drawn: the mask would hide the rest.
void FindInImageClue::SetClue(std::shared_ptr<engine::Texture> sprite, engine::Vec2 coordinates, float scaleFactor) {
  if (!_image || !sprite) return;
  const engine::Vec2 spot = -coordinates;
  const engine::Vec2 picture{static_cast<float>(sprite->width()), static_cast<float>(sprite->height())};
  const engine::Rect mask = engine::EnsureRectTransform(gameObject()).rect();
  const ClueWindowPixels w = ClueWindow(spot, picture, {mask.width, mask.height}, scaleFactor);
  _image->SetTexture(std::move(sprite), SDL_Rect{w.x, w.y, w.width, w.height});
  _image->SetNativeSize();
  _image->transform().SetLocalScale({scaleFactor, scaleFactor, 1});
  const engine::Vec2 corner{static_cast<float>(w.x), static_cast<float>(w.y)};
  // The corner comes from the window after it was cut at the picture's edges, so a spot near an
  // edge still lands right: spot x 50 with corner x 0 at scale 0.5 gives -25. The y sign flips
  // because picture y runs down.
  _image->rectTransform().SetAnchoredPosition({(corner.x - spot.x) * scaleFactor, -(corner.y - spot.y) * scaleFactor});
}

float FindInImageClue::Shrink(bool) { return ShrinkAway(gameObject(), _shrinkDuration, engine::Ease::InBack); }

void FindInImageLevelSelectorButton::Setup(int _index) {
  index_ = _index;
  if (bgImage && picture) bgImage->SetTexture(picture(_index));
  if (!button) return;
  const int chosen = _index;
  // The listener holds copies, so picture and onPress must be set before Setup; a later change to
  // onPress does not reach it. A second Setup would add a second listener.
  std::function<void(int)> press = onPress;
  button->onClick.Add([press, chosen] {
    if (press) press(chosen);
  });
}

}  // namespace cloudhop
