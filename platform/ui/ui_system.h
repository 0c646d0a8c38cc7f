#pragma once
// The UI system: fits root canvases to the screen and runs the layout in
// OnLayout, then draws every canvas in OnRender (order 500, before the
// renderer flushes at 1000). It also answers hit tests for the event system.
//
// Draw order: canvases by sorting order (then creation), inside a canvas
// depth-first in sibling order; later draws on top and takes touches first.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/renderer.h"

namespace engine {

class Canvas;
class Graphic;

struct RaycastResult {
  GameObject* object = nullptr;  // the graphic's (or world object's) object
  Graphic* graphic = nullptr;    // nullptr for world objects
  Canvas* canvas = nullptr;      // the canvas that sorts it; nullptr for world objects
  int64_t sortKey = 0;           // the draw order's key: higher is on top
  Vec2 screenPosition;
  Vec3 worldPosition;  // the point in the hit object's world (canvas world for UI)
};

class UiSystem : public EngineSystem {
 public:
  // The engine's UI system, added on first use.
  static UiSystem& Ensure(Engine& engine = Engine::Current());
  static UiSystem* Find(Engine& engine = Engine::Current());

  int order() const override { return 500; }
  void OnLayout() override;
  void OnRender() override;

  // Engine screen pixels the canvases fit: the renderer's game area, or the
  // reference size with no renderer, unless overridden (tests).
  Vec2 screenSize() const;
  void SetScreenSizeOverride(std::optional<Vec2> size) { screenOverride_ = size; }
  // Screen pixels per reference pixel (for thresholds given in reference pixels).
  float referencePixel() const;

  // Fits the canvases and runs the layout now; `force` re-lays every group.
  void LayoutNow(bool force = false);
  // Draw commands for the current state, in submission order.
  std::vector<DrawCommand> BuildDrawCommands();

  // The topmost graphic taking touches at a screen point.
  std::optional<RaycastResult> Raycast(Vec2 screen);
  // Every graphic taking touches there, topmost first.
  std::vector<RaycastResult> RaycastAll(Vec2 screen);

  // Keeps a copy of each frame's commands (tests look at them).
  bool keepLastFrame = false;
  const std::vector<DrawCommand>& lastFrame() const { return lastFrame_; }
  int graphicsDrawnLastFrame() const { return drawnLastFrame_; }

  // Canvases register themselves while enabled.
  void Register(Canvas& canvas);
  void Unregister(Canvas& canvas);
  // Sorting roots in draw order.
  std::vector<Canvas*> SortedCanvases();
  int64_t layoutPass() const { return layoutPass_; }

 private:
  std::vector<Handle<Canvas>> canvases_;
  std::optional<Vec2> screenOverride_;
  std::vector<DrawCommand> lastFrame_;
  int drawnLastFrame_ = 0;
  int64_t layoutPass_ = 0;
};

// The current engine's UI screen size (see UiSystem::screenSize).
Vec2 UiScreenSize();

}  // namespace engine
