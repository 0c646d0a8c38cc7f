#pragma once
// A world camera: orthographic, centred on its transform's position,
// orthographicSize world units from the centre to the top edge (so the whole
// 10-unit height is visible at any aspect; a wider screen shows more world
// to the sides). Screen points are pixels of the game area with the origin
// at the bottom-left and y up; viewport points run 0..1 over the same area.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/math.h"
#include "platform/render/render_target.h"

namespace engine {

// The view maths on its own: a camera centre and size over a screen.
struct CameraView {
  Vec2 center;
  float orthographicSize = 5;
  Vec2 screenSize = {1080, 1920};

  float pixelsPerUnit() const { return screenSize.y / (2 * orthographicSize); }
  Vec2 WorldToScreen(Vec2 world) const;
  Vec2 ScreenToWorld(Vec2 screen) const;
  Vec2 WorldToViewport(Vec2 world) const;
  Vec2 ViewportToWorld(Vec2 viewport) const;
  // What the camera sees, in world units (x, y = bottom-left).
  Rect worldRect() const;
};

class Camera : public Component {
 public:
  Camera();
  ~Camera() override;

  enum class Clear { SolidColor, Nothing };

  float orthographicSize = 5;
  Color backgroundColor = Color::Hex(0x314D79);
  std::shared_ptr<RenderTarget> targetTexture;  // empty: the screen
  Clear clearFlags = Clear::SolidColor;         // Nothing: strokes pile up in the target
  uint32_t cullingMask = 0xFFFFFFFF;            // bit n: objects on layer n are drawn

  // Of the active cameras drawing to the screen: the one tagged "MainCamera",
  // else the first.
  static Camera* main();
  // The current engine's active cameras, in creation order (without a scan
  // of every component: the renderer asks each frame).
  static std::vector<Camera*> Active();
  bool Sees(const GameObject& object) const;

  // Size in pixels of what the camera draws into: the game area or its target.
  Vec2 pixelSize() const;
  float aspect() const {
    Vec2 s = pixelSize();
    return s.x / s.y;
  }
  CameraView view() const;

  Vec2 WorldToScreenPoint(Vec3 world) const;
  // z of the result is 0 (the plane the game's sprites live on).
  Vec3 ScreenToWorldPoint(Vec2 screen) const;
  // screen.z is a distance in front of the camera, as a z offset from it.
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  Vec2 WorldToViewportPoint(Vec3 world) const;
  Vec3 ViewportToWorldPoint(Vec2 viewport) const;
};

}  // namespace engine
