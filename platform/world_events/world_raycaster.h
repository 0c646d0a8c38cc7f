#pragma once
// Pointer events for world objects. A WorldRaycaster (normally on the camera
// object) makes the event system hit-test the scene's sprites and 2D
// colliders beside the UI, so they receive the same down, up, click, enter,
// exit, drag and drop events as UI graphics (see platform/ui/events.h), with
// the world point in PointerEventData::worldPosition.
//
// Order under a finger follows drawing: sorting layer, then order in layer,
// then depth (smaller z on top), then creation. A collider sorts as the
// sprite on its object or the nearest one above it; a collider with no sprite
// sorts at layer 0, order 0, by its z, over sprites drawn at the same place.
// Overlay canvases are above every world object; camera and world-space
// canvases sort among sprites by their own layer and order.
#include <cstdint>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/ui/events.h"

namespace engine {

struct WorldRaycasterSettings {
  uint32_t eventMask = 0xFFFFFFFFu;  // bit n: objects on layer n take touches
  bool sprites = true;               // sprites with raycastTarget (and their alpha threshold)
  bool colliders = true;             // enabled 2D colliders, triggers included
};

class WorldRaycaster : public Behaviour, public PointerRaycaster, public WorldRaycasterSettings {
 public:
  WorldRaycaster() = default;
  explicit WorldRaycaster(WorldRaycasterSettings settings) : WorldRaycasterSettings(settings) {}

  // The camera on this object, else the main camera.
  Camera* eventCamera() const;
  void RaycastAll(Vec2 screen, std::vector<RaycastResult>& out) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
