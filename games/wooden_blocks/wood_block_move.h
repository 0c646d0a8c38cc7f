#pragma once
// One wooden block: it follows the finger that drags it, snaps into its hole
// when let go within the catch square, and otherwise takes the two-leg trip
// back to the start point. Positions are world units through the main camera,
// so the block lives under a camera canvas.
#include "games/wooden_blocks/wb_rules.h"
#include "platform/core/engine.h"
#include "platform/ui/events.h"
#include "platform/ui/graphic.h"

namespace cloudhop {

struct WoodBlockMoveSettings {
  engine::Prefab particle;                                    // the burst made on the block when it snaps
  float speed = 1000;                                         // world units per second on the way home
  engine::Handle<engine::GameObject> shadowMask, borderMask;  // objects with images
  engine::Handle<engine::Image> animalImage;                  // shows the block's picture
  float offsetX = 0, offsetY = 0;                             // where the block rests from its hole's position
};

class WoodBlockMove : public engine::Behaviour,
                      public WoodBlockMoveSettings,
                      public engine::IDragHandler,
                      public engine::IPointerUpHandler {
 public:
  explicit WoodBlockMove(WoodBlockMoveSettings settings = {}) : WoodBlockMoveSettings(std::move(settings)) {}

  // Every drag event, with the pointer on the world plane.
  void Dragging(engine::Vec2 pointerWorld);
  // The pointer lets go of the block.
  void Release();

  engine::Handle<engine::GameObject> startingPoint, targetPoint;
  bool locked = false, dragging = false, found = false;
  int bounces = wb::kFirstLeg;
  engine::Vec2 lastMousPos;

  void OnDrag(const engine::PointerEventData& e) override { Dragging(e.worldPosition.xy()); }
  void OnPointerUp(const engine::PointerEventData&) override { Release(); }

 protected:
  void Update() override;

 private:
  void SnapToLocked();
  void ReturnToOriginalPos();
};

}  // namespace cloudhop
