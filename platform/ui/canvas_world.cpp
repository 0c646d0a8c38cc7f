/*
 * Builds the pixel-to-world map from the main camera's pixels per unit and the world point at
 * screen (0, 0), or from a fixed view when there is no main camera.
 */
#include "platform/ui/canvas_world.h"

#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/ui/canvas.h"

namespace engine {

std::optional<Affine2> CanvasToWorld(const GameObject& object) {
  Canvas* canvas = FindCanvas(object);
  if (!canvas || canvas->rootCanvas()->usesCamera()) return std::nullopt;
  const Camera* camera = Camera::main();
  const CameraView view = camera ? camera->view() : CameraView{{0, 0}, 5, ScreenSize()};
  const float unitsPerPixel = 1 / view.pixelsPerUnit();
  const Vec2 origin = view.ScreenToWorld({0, 0});
  Affine2 map;
  // At 100 pixels per unit and origin (-5, -10), pixel (200, 100) maps to (-3, -9).
  map.a = map.d = unitsPerPixel;
  map.tx = origin.x;
  map.ty = origin.y;
  return map;
}

}  // namespace engine
