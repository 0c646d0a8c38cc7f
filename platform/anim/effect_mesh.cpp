/*
 * Builds effect triangles and submits them to the renderer each frame. Registered drawables append
 * their commands in OnRender, world effects first and then screen effects, while the sort keys
 * carry the layering. Meshes stay in effect space until ToDrawCommand maps them to pixels. The
 * system keeps plain pointers to its drawables, so each must be removed before it is destroyed.
 */
#include "platform/anim/effect_mesh.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
// Screen effects go above the canvas's own elements, whose draw indices stay far below.
constexpr int64_t kOverCanvasElements = int64_t(1) << 39;
constexpr float kHair = 1e-5f;

// A quarter turn anticlockwise: (1, 0) becomes (0, 1), which is left of the direction of travel
// with y up.
Vec2 Perpendicular(Vec2 v) { return {-v.y, v.x}; }

// Direction of travel at point i: through its neighbours, one-sided at the ends.
Vec2 Tangent(const std::vector<StripPoint>& pts, const std::vector<size_t>& kept, size_t k) {
  Vec2 prev = pts[kept[k > 0 ? k - 1 : k]].position;
  Vec2 next = pts[kept[k + 1 < kept.size() ? k + 1 : k]].position;
  Vec2 dir = (next - prev).Normalized();
  // The neighbours coincide when a strip doubles straight back (A, B, A); the x axis then stands
  // in, so the point keeps its width.
  return dir.SqrLength() > 0 ? dir : Vec2{1, 0};
}
}  // namespace

int64_t EffectSortKey(EffectSpace space, EffectSorting sorting) {
  if (space == EffectSpace::Screen) return UiSortKey(sorting.layer, kOverCanvasElements + sorting.order);
  return WorldSortKey(sorting.layer, sorting.order);
}

Vec2 Projection::ToPixels(Vec2 point) const {
  Vec2 screen = space == EffectSpace::World ? view.WorldToScreen(point) : point;
  // Flips y up to y down: on a screen 600 high, y = 100 becomes 500.
  return {screen.x, view.screenSize.y - screen.y};
}

Projection Projection::ForCamera(const Camera& camera) { return {EffectSpace::World, camera.view()}; }

Projection Projection::ForScreen(Vec2 screenSize) {
  Projection p;
  p.space = EffectSpace::Screen;
  p.view.screenSize = screenSize;
  return p;
}

// ---- EffectMesh ----

void EffectMesh::Clear() {
  vertices.clear();
  indices.clear();
}

void EffectMesh::AddQuad(Vec2 center, float size, float degrees, Color color) {
  // Indices count from the vertices already present, so many quads can share one mesh.
  const int base = vertexCount();
  const float h = size * 0.5f;
  float c = 1, s = 0;
  if (degrees != 0) {
    c = std::cos(degrees * kDeg2Rad);
    s = std::sin(degrees * kDeg2Rad);
  }
  // Half-extent axes after the turn: size 2 at 90 degrees gives right (0, 1) and up (-1, 0).
  const Vec2 right{c * h, s * h}, up{-s * h, c * h};
  vertices.resize(vertices.size() + 4);
  // Taken after the resize, which may move the storage.
  Vertex* v = &vertices[static_cast<size_t>(base)];
  v[0] = {center - right - up, {0, 1}, color};
  v[1] = {center + right - up, {1, 1}, color};
  v[2] = {center + right + up, {1, 0}, color};
  v[3] = {center - right + up, {0, 0}, color};
  indices.resize(indices.size() + 6);
  int* i = &indices[indices.size() - 6];
  i[0] = base, i[1] = base + 1, i[2] = base + 2, i[3] = base, i[4] = base + 2, i[5] = base + 3;
}

void AddStrip(EffectMesh& mesh, const std::vector<StripPoint>& points) {
  // Distance is measured from the last point kept, so a run of tiny steps still adds a point once
  // it has moved far enough.
  std::vector<size_t> kept;
  for (size_t i = 0; i < points.size(); ++i)
    if (kept.empty() || (points[i].position - points[kept.back()].position).SqrLength() > kHair * kHair)
      kept.push_back(i);
  // A single point has no direction to build a ribbon along, so nothing is added.
  if (kept.size() < 2) return;
  const int base = mesh.vertexCount();
  for (size_t k = 0; k < kept.size(); ++k) {
    const StripPoint& p = points[kept[k]];
    Vec2 side = Perpendicular(Tangent(points, kept, k)) * (p.width * 0.5f);
    // Spread by point count, not by distance: with five kept points the second gets 0.25 however
    // uneven the spacing.
    float u = static_cast<float>(k) / static_cast<float>(kept.size() - 1);
    mesh.vertices.push_back({p.position + side, {u, 0}, p.color});
    mesh.vertices.push_back({p.position - side, {u, 1}, p.color});
  }
  for (size_t k = 0; k + 1 < kept.size(); ++k) {
    // Two triangles join each pair of points to the next: for base 0 and k = 1 they are (2, 3, 5)
    // and (2, 5, 4).
    int a = base + static_cast<int>(2 * k);
    mesh.indices.insert(mesh.indices.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
  }
}

DrawCommand ToDrawCommand(const EffectMesh& mesh, const Projection& projection, std::shared_ptr<Texture> texture,
                          int64_t sortKey) {
  // The projection is a scale and an offset per axis; worked out once for all vertices.
  const Vec2 origin = projection.ToPixels({0, 0});
  // On a screen 600 high the origin is (0, 600) and the unit (1, -1), so point (10, 20) lands at
  // (10, 580). This holds only while the projection has no rotation.
  const Vec2 unit = projection.ToPixels({1, 1}) - origin;
  DrawCommand command;
  command.texture = std::move(texture);
  command.sortKey = sortKey;
  command.vertices = mesh.vertices;
  for (Vertex& v : command.vertices) v.position = {origin.x + v.position.x * unit.x, origin.y + v.position.y * unit.y};
  command.indices = mesh.indices;
  return command;
}

// ---- EffectsSystem ----

EffectsSystem& EffectsSystem::For(Engine& engine) {
  if (EffectsSystem* found = engine.FindSystem<EffectsSystem>()) return *found;
  return engine.AddSystem<EffectsSystem>();
}

void EffectsSystem::OnRender() {
  Renderer* renderer = Renderer::Current();
  if (!renderer || !renderer->ok() || drawables_.empty()) return;
  commands_.clear();
  // Without a main camera the world effects are skipped, but screen effects are still drawn.
  if (const Camera* camera = Camera::main()) AppendWorld(*camera, commands_);
  AppendScreen(renderer->windowSize(), commands_);
  for (DrawCommand& c : commands_) renderer->Submit(std::move(c));
  commands_.clear();
}

void EffectsSystem::AppendWorld(const Camera& camera, std::vector<DrawCommand>& out) {
  const Projection projection = Projection::ForCamera(camera);
  for (EffectDrawable* d : drawables_)
    if (d->drawSpace() == EffectSpace::World && camera.Sees(d->drawnObject())) d->AppendDraw(projection, out);
}

void EffectsSystem::AppendScreen(Vec2 screenSize, std::vector<DrawCommand>& out) {
  const Projection projection = Projection::ForScreen(screenSize);
  for (EffectDrawable* d : drawables_)
    if (d->drawSpace() == EffectSpace::Screen) d->AppendDraw(projection, out);
}

void EffectsSystem::Add(EffectDrawable* drawable) {
  // Adding twice has no effect, so a drawable is not drawn twice in a frame.
  if (std::find(drawables_.begin(), drawables_.end(), drawable) == drawables_.end()) drawables_.push_back(drawable);
}

void EffectsSystem::Remove(EffectDrawable* drawable) { std::erase(drawables_, drawable); }

int EffectsSystem::drawableCount() const { return static_cast<int>(drawables_.size()); }

uint64_t EffectsSystem::NextSeed(Engine& engine) {
  RandomSource copy = engine.random();
  // The copy gives the same number until the engine's source is next drawn from, so a running
  // count is mixed in to make successive seeds differ.
  return copy.NextU64() ^ (++seeds_ * 0x9E3779B97F4A7C15ull);
}

}  // namespace engine
