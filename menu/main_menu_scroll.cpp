/*
 * Turns a drag into canvas units and applies them in MoveWorld, which shifts the background's
 * texture window by a fraction of the picture's width and the movable objects by the units
 * themselves, so both keep pace. Start measures the width that fraction needs, so it must run
 * before the first move for the ratio to match the scene. movementDelta keeps the latest drag
 * step, and the glide begins from it when the finger lifts.
 */
#include "menu/main_menu_scroll.h"

#include <algorithm>
#include <cmath>

#include "menu/main_menu_data.h"
#include "platform/core/log.h"
#include "platform/render/renderer.h"
#include "platform/ui/canvas.h"

namespace cloudhop {

void MainMenuScrollMovement::Start() {
  if (background) {
    // The scale counts because the width is wanted as displayed: 1080 units at scale 2 give 2160
    // and a multiplier of 2.
    float width = background->rectTransform().rect().width * background->transform().localScale().x;
    MainMenuStaticData::mainMenuBackgroudWidth = width;
    buttonsMovementMultiplier = width / 1080;
  } else {
    engine::Log::Warning("the menu world has no background picture to scroll");
  }
  engine::Renderer* renderer = engine::Renderer::Current();
  int rate = renderer ? renderer->refreshRate() : 0;
  // With no renderer, or a rate of 0, 30 frames a second are assumed. At 60 and a stopTime of 0.5
  // the glide gets 30 steps; at 45 the product 22.5 rounds to 22.
  refreshRate = rate > 0 ? static_cast<float>(rate) : 30.0f;
  stopSteps = static_cast<int>(std::nearbyint(refreshRate * stopTime));  // halves to even
}

void MainMenuScrollMovement::Update() {
  if (engine::Time::time() - lastTimeDragged > kRestBeforeLift && movementDelta != 0) movementDelta = 0;
}

bool MainMenuScrollMovement::TakesDrags() const {
  engine::EventSystem* events = engine::EventSystem::Find(gameObject().engine());
  engine::GameObject* selected = events ? events->selected() : nullptr;
  if (!selected) return false;
  if (MainMenuStaticData::inMainMenu && selected == &gameObject()) return true;  // the sky or the ground
  // selected is not null here, so an empty handle cannot match.
  return std::any_of(movableMenuButtons.begin(), movableMenuButtons.end(),
                     [&](const engine::Handle<engine::GameObject>& o) { return o.get() == selected; });
}

float MainMenuScrollMovement::ToCanvasUnits(float screenPixels) const {
  engine::Canvas* canvas = engine::FindCanvas(gameObject());
  float scale = canvas ? canvas->rootCanvas()->scaleFactor() : 1;
  return scale > 0 ? screenPixels / scale : screenPixels;
}

void MainMenuScrollMovement::OnBeginDrag(const engine::PointerEventData&) {
  // A finger on the world catches it: the last glide must not run under the new drag.
  gameObject().engine().StopRoutine(glide_);
}

void MainMenuScrollMovement::OnDrag(const engine::PointerEventData& e) {
  if (!TakesDrags()) return;
  movementDelta = ToCanvasUnits(e.delta.x);
  MoveWorld(movementDelta);
  lastTimeDragged = engine::Time::time();
}

void MainMenuScrollMovement::OnEndDrag(const engine::PointerEventData&) { glide_ = StartRoutine(Glide()); }

void MainMenuScrollMovement::MoveWorld(float delta) {
  if (engine::RawImage* bg = background.get()) {
    // Subtracting moves the window against the finger, so the picture follows it: with a width of
    // 2160, a drag of 108 turns 0 into -0.05, which wraps to 0.95.
    float x = bg->uvRect.x - delta / (buttonsMovementMultiplier * 1080);
    // The picture repeats, so a whole repeat changes nothing; keeping the
    // window near 0 keeps its precision through a long session.
    x -= std::floor(x);
    bg->uvRect = {x, bg->uvRect.y, backgroundWidthandHeight.x, backgroundWidthandHeight.y};
    for (const auto& layer : alsoScrolled)
      if (layer) layer->uvRect = bg->uvRect;
  }
  for (const auto& object : movableMenuButtons) {
    engine::RectTransform* rt = object ? engine::AsRectTransform(&object->transform()) : nullptr;
    if (!rt) continue;
    engine::Vec2 p = rt->anchoredPosition();
    rt->SetAnchoredPosition({p.x + delta, p.y});
  }
}

engine::Routine MainMenuScrollMovement::Glide() {
  if (stopSteps <= 0) co_return;
  // Fixed before the loop, because movementDelta itself changes there; the check above keeps the
  // division from a zero count.
  const float step = movementDelta / static_cast<float>(stopSteps);
  for (int left = stopSteps; left > 0; --left) {
    MoveWorld(movementDelta);
    movementDelta -= step;
    co_await engine::EndOfFrame();
  }
}

}  // namespace cloudhop
