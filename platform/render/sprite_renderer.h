#pragma once
// A picture in the world. Its size is the texture (or source rectangle) in
// pixels divided by pixelsPerUnit, in world units, before the transform's
// scale; the pivot (0..1 from the bottom-left) sits at the transform's
// position. The renderer draws every visible sprite each frame through the
// main camera, ordered by sorting layer, then order in layer, then depth
// (greater z further back), then creation.
#include <SDL.h>

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/render/texture.h"

namespace engine {

class SpriteRenderer : public Component {
 public:
  SpriteRenderer();
  explicit SpriteRenderer(std::shared_ptr<Texture> tex);
  ~SpriteRenderer() override;
  // The current engine's sprites active in the hierarchy, in creation order.
  static std::vector<SpriteRenderer*> Active();

  std::shared_ptr<Texture> texture;
  std::optional<SDL_Rect> sourceRect;  // texture pixels, origin top-left (an atlas window)
  Vec2 pivot{0.5f, 0.5f};
  float pixelsPerUnit = 100;
  Color color;  // tint, multiplied with the picture
  bool flipX = false, flipY = false;
  int sortingLayer = 0;
  int sortingOrder = 0;
  bool enabled = true;
  // Touches (with a WorldRaycaster in the scene): whether the sprite takes
  // them, and, above 0, the picture alpha (0..1) a touched pixel must reach.
  bool raycastTarget = true;
  float alphaHitTestMinimumThreshold = 0;

  // Width and height in world units, before the transform's scale.
  Vec2 size() const;
  // The sprite's corners in world space, bottom-left, bottom-right, top-right, top-left.
  std::array<Vec2, 4> worldCorners() const;
  // Axis-aligned world box around the corners.
  Rect bounds() const;
  // Drawn this frame: enabled, active in the hierarchy, with a texture.
  bool visible() const;

  // Whether a world point lands on the sprite (its quad, then the alpha threshold).
  bool HitTest(Vec2 world) const;

  // The quad as the renderer draws it into `view` (game-area pixels, y down).
  std::array<Vertex, 4> ScreenQuad(const CameraView& view) const;
};

}  // namespace engine
