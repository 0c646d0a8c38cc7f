/*
 * Converts points between world, screen and viewport, and tracks the cameras that exist. The maths
 * is in CameraView; Camera builds a new view from its transform and target on each call, so a move
 * or resize shows at once. Viewport conversions go through the screen ones. The constructor and
 * destructor keep a shared list, which Active narrows to the current engine.
 */
#include "platform/render/camera.h"

#include "platform/render/live_list.h"
#include "platform/render/renderer.h"

namespace engine {

// Both axes use one scale: at the default size 5 on 1080 x 1920 it is 192, so one unit right of
// the centre lands at (732, 960).
Vec2 CameraView::WorldToScreen(Vec2 world) const { return (world - center) * pixelsPerUnit() + screenSize / 2; }

Vec2 CameraView::ScreenToWorld(Vec2 screen) const { return (screen - screenSize / 2) / pixelsPerUnit() + center; }

Vec2 CameraView::WorldToViewport(Vec2 world) const {
  Vec2 s = WorldToScreen(world);
  return {s.x / screenSize.x, s.y / screenSize.y};
}

Vec2 CameraView::ViewportToWorld(Vec2 viewport) const {
  return ScreenToWorld({viewport.x * screenSize.x, viewport.y * screenSize.y});
}

Rect CameraView::worldRect() const {
  Vec2 half = screenSize / (2 * pixelsPerUnit());
  return {center.x - half.x, center.y - half.y, 2 * half.x, 2 * half.y};
}

namespace {
std::vector<Camera*>& AllCameras() {
  static std::vector<Camera*> all;
  return all;
}
}  // namespace

Camera::Camera() { AllCameras().push_back(this); }
Camera::~Camera() { std::erase(AllCameras(), this); }

std::vector<Camera*> Camera::Active() { return ActiveOfCurrentEngine(AllCameras()); }

Camera* Camera::main() {
  if (!Engine::HasCurrent()) return nullptr;
  Camera* first = nullptr;
  for (Camera* c : Active()) {
    // Tested before the tag, so a camera drawing to a texture is never main, even when tagged.
    if (c->targetTexture) continue;
    if (c->CompareTag("MainCamera")) return c;
    if (!first) first = c;
  }
  return first;
}

bool Camera::Sees(const GameObject& object) const {
  int layer = object.layer();
  // A layer outside 0..31 has no mask bit and is always seen; testing the range first also keeps
  // the shift defined.
  return layer < 0 || layer > 31 || ((cullingMask >> layer) & 1u) != 0;
}

Vec2 Camera::pixelSize() const {
  if (targetTexture) return {float(targetTexture->width()), float(targetTexture->height())};
  return ScreenSize();
}

CameraView Camera::view() const { return {transform().position().xy(), orthographicSize, pixelSize()}; }

Vec2 Camera::WorldToScreenPoint(Vec3 world) const { return view().WorldToScreen(world.xy()); }

Vec3 Camera::ScreenToWorldPoint(Vec2 screen) const { return Vec3(view().ScreenToWorld(screen), 0); }

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
  return Vec3(view().ScreenToWorld(screen.xy()), transform().position().z + screen.z);
}

Vec2 Camera::WorldToViewportPoint(Vec3 world) const { return view().WorldToViewport(world.xy()); }

Vec3 Camera::ViewportToWorldPoint(Vec2 viewport) const { return Vec3(view().ViewportToWorld(viewport), 0); }

}  // namespace engine
