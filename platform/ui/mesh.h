#pragma once
// Triangles of UI graphics, local to their rectangle (canvas units, y up).
// Texture coordinates here run 0..1 with v = 0 at the picture's bottom; the
// UI system flips them into the renderer's top-down convention.
#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/ui/ui_math.h"

namespace engine {

class Texture;

struct UiVertex {
  Vec2 position;
  Vec2 uv;
  Color color;
};

struct UiMesh {
  std::shared_ptr<Texture> texture;  // nullptr: plain colour
  std::vector<UiVertex> vertices;
  std::vector<int> indices;
  void AddTriangle(UiVertex a, UiVertex b, UiVertex c);
};

// Meshes of one graphic, one per texture in drawing order.
struct UiMeshList {
  std::vector<UiMesh> meshes;
  // The mesh to append to for `texture` (the last one if it has that texture).
  UiMesh& For(const std::shared_ptr<Texture>& texture);
  bool empty() const;
};

enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

// Fill origins: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top;
// Radial90 the corner 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right;
// Radial180 and Radial360 the edge 0 bottom, 1 left, 2 top, 3 right.
struct FillSettings {
  FillMethod method = FillMethod::Radial360;
  int origin = 0;
  float amount = 1;
  bool clockwise = true;
};

// A point of `uv` at the same place as `p` is in `pos`.
Vec2 MapUv(const Rect& pos, const Rect& uv, Vec2 p);

void AddQuad(UiMesh& mesh, const Rect& pos, const Rect& uv, Color color);
// Repeats the picture where uv leaves 0..1 (a scrolling texture window).
void AddWrappedQuad(UiMesh& mesh, const Rect& pos, const Rect& uv, Color color);
// Repeats the `uv` window every `tile` (canvas units) from the bottom-left;
// the last repeat along each axis is cut where the rectangle ends.
void AddTiled(UiMesh& mesh, const Rect& pos, const Rect& uv, Vec2 tile, Color color);
// Nine-slice: corners keep their size, edges stretch along one axis, the
// centre along both. Borders larger than the rectangle shrink to fit.
void AddSliced(UiMesh& mesh, const Rect& pos, const Rect& uv, Padding border, Padding uvBorder, bool fillCenter,
               Color color);
void AddFilled(UiMesh& mesh, const Rect& pos, const Rect& uv, const FillSettings& fill, Color color);

// The largest rectangle of `aspect` (width / height) inside `pos`, placed by `pivot`.
Rect FitAspect(const Rect& pos, float aspect, Vec2 pivot);

// Area covered by a mesh's triangles (tests and sanity checks).
float MeshArea(const UiMesh& mesh);

}  // namespace engine
