#pragma once
// Drawing for particles, trails and lines: triangles built in the effect's
// own space, projected to game-area pixels and handed to the renderer.
//
// Space: World effects are in world units and drawn through the main camera.
// Screen effects live under a screen-overlay canvas, whose world positions
// are screen points (pixels, origin bottom-left, y up); they are drawn as they are.
//
// Sorting: a World effect sorts like a sprite of the same sorting layer and
// order (beneath sprites with equal layer and order). A Screen effect draws over
// every element of the canvas whose sort order is `layer`, and beneath the
// canvases above it; `order` sorts such effects among themselves.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"

namespace engine {

enum class EffectSpace { World, Screen };

struct EffectSorting {
  int layer = 0;
  int order = 0;
};

int64_t EffectSortKey(EffectSpace space, EffectSorting sorting);

// Maps effect-space points to the pixels of what is drawn into (the game
// area, or a camera's render target), origin top-left, y down.
struct Projection {
  EffectSpace space = EffectSpace::World;
  CameraView view;  // World: the camera's view; Screen: only screenSize is used
  Vec2 ToPixels(Vec2 point) const;
  // Through `camera` into its pixels (its target's when it has one).
  static Projection ForCamera(const Camera& camera);
  // Screen points onto a game area of `screenSize` pixels.
  static Projection ForScreen(Vec2 screenSize);
};

// Triangles in effect space: vertex positions are effect-space points until
// ToDrawCommand projects them.
struct EffectMesh {
  std::vector<Vertex> vertices;
  std::vector<int> indices;  // three per triangle

  void Clear();
  bool empty() const { return indices.empty(); }
  int vertexCount() const { return static_cast<int>(vertices.size()); }
  // A square `size` across centred on `center`, turned `degrees` anticlockwise.
  void AddQuad(Vec2 center, float size, float degrees, Color color);
};

struct StripPoint {
  Vec2 position;
  float width = 1;
  Color color;
};

// A ribbon through the points, `width` across at each: two vertices per point
// (left, then right of the direction of travel), u running 0..1 along it.
// Points closer than a hair to the one before are skipped.
void AddStrip(EffectMesh& mesh, const std::vector<StripPoint>& points);

// The mesh as the renderer takes it (texture nullptr: plain colour).
DrawCommand ToDrawCommand(const EffectMesh& mesh, const Projection& projection, std::shared_ptr<Texture> texture,
                          int64_t sortKey);

// A component the effects system draws each frame.
class EffectDrawable {
 public:
  virtual ~EffectDrawable() = default;
  virtual EffectSpace drawSpace() const = 0;
  // The object whose layer cameras cull by.
  virtual const GameObject& drawnObject() const = 0;
  // Appends this frame's triangles as seen through `projection`.
  virtual void AppendDraw(const Projection& projection, std::vector<DrawCommand>& out) = 0;
};

// Draws the registered effects in the render phase, before the renderer
// flushes: world effects through the main camera (culled by its layers),
// screen effects as they are. Effects add themselves while enabled; the
// system is added to the engine the first time one needs it, so adding it
// when the engine is set up keeps the system list fixed during frames.
// Render-target cameras (painting) draw the world effects they see too, with
// their sprites, in sort order.
class EffectsSystem : public EngineSystem, public CameraTargetSource {
 public:
  static EffectsSystem& For(Engine& engine);
  int order() const override { return 900; }
  void OnRender() override;
  void AppendForTarget(const Camera& camera, std::vector<DrawCommand>& out) override { AppendWorld(camera, out); }

  // The world effects `camera` sees, as commands into its pixels: what a
  // render-target camera needs to show them (painting) beside its sprites.
  void AppendWorld(const Camera& camera, std::vector<DrawCommand>& out);
  // The screen effects, onto a game area of `screenSize` pixels.
  void AppendScreen(Vec2 screenSize, std::vector<DrawCommand>& out);

  void Add(EffectDrawable* drawable);
  void Remove(EffectDrawable* drawable);
  int drawableCount() const;

  // A fresh seed for an effect's own random source, derived from the engine's
  // source without drawing from it (effects never shift the game's random numbers).
  uint64_t NextSeed(Engine& engine);

 private:
  std::vector<EffectDrawable*> drawables_;  // in the order they were enabled
  std::vector<DrawCommand> commands_;
  uint64_t seeds_ = 0;
};

}  // namespace engine
