/*
 * Turns rectangles and picture windows into vertices and triangle indices for UI graphics. The
 * wrapped, tiled, sliced and straight-fill shapes cut their area into smaller rectangles and hand
 * them to AddQuad, which drops the empty ones, so the callers need not filter out collapsed
 * pieces. Radial fills instead build a fan of triangles around a centre point through AddTriangle.
 * The shape builders append to the mesh they are given and keep no state between calls, so the
 * drawing order within a mesh is the order of the calls.
 */
#include "platform/ui/mesh.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

// The base index is read before the vertices go in, so the three indices point at the ones just
// added. Vertices are not shared with earlier triangles.
void UiMesh::AddTriangle(UiVertex a, UiVertex b, UiVertex c) {
  int base = static_cast<int>(vertices.size());
  vertices.push_back(a);
  vertices.push_back(b);
  vertices.push_back(c);
  indices.insert(indices.end(), {base, base + 1, base + 2});
}

// Looks at the last mesh alone: textures A, B, A give three meshes, because merging the second A
// into the first would draw it beneath B. The returned reference points into the vector, so a
// later call that adds a mesh can invalidate it.
UiMesh& UiMeshList::For(const std::shared_ptr<Texture>& texture) {
  if (meshes.empty() || meshes.back().texture != texture) meshes.push_back(UiMesh{texture, {}, {}});
  return meshes.back();
}

// Judged by indices, so a list with no meshes and a list of meshes without triangles both count as
// empty.
bool UiMeshList::empty() const {
  return std::all_of(meshes.begin(), meshes.end(), [](const UiMesh& m) { return m.indices.empty(); });
}

// Not clamped: a point outside `pos` maps outside `uv`. An axis of zero size maps to the start of
// the window instead of dividing by zero.
Vec2 MapUv(const Rect& pos, const Rect& uv, Vec2 p) {
  float tx = pos.width != 0 ? (p.x - pos.x) / pos.width : 0;
  float ty = pos.height != 0 ? (p.y - pos.y) / pos.height : 0;
  return {uv.x + tx * uv.width, uv.y + ty * uv.height};
}

// Corners go bottom-left, top-left, top-right, bottom-right, and the two triangles share the
// diagonal from the first to the third. A negative uv width or height is allowed and mirrors the
// picture; a position rectangle without area adds nothing.
void AddQuad(UiMesh& mesh, const Rect& pos, const Rect& uv, Color color) {
  if (pos.width <= 0 || pos.height <= 0) return;
  int base = static_cast<int>(mesh.vertices.size());
  mesh.vertices.push_back({{pos.x, pos.y}, {uv.x, uv.y}, color});
  mesh.vertices.push_back({{pos.x, pos.y + pos.height}, {uv.x, uv.y + uv.height}, color});
  mesh.vertices.push_back({{pos.x + pos.width, pos.y + pos.height}, {uv.x + uv.width, uv.y + uv.height}, color});
  mesh.vertices.push_back({{pos.x + pos.width, pos.y}, {uv.x + uv.width, uv.y}, color});
  mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

namespace {

// Splits [start, start + length) at whole numbers: pieces as (from, to) in
// that range, each inside one repeat of the picture.
std::vector<std::pair<float, float>> RepeatPieces(float start, float length) {
  // For start 0.75 and length 1.5 the pieces are (0.75, 1), (1, 2) and (2, 2.25). A negative
  // length gives the same ascending pieces as the range it covers, and the small tolerance keeps
  // rounding from adding a sliver at the end.
  std::vector<std::pair<float, float>> pieces;
  if (length == 0) return pieces;
  float lo = std::min(start, start + length), hi = std::max(start, start + length);
  for (float a = lo; a < hi - 1e-6f;) {
    float b = std::min(hi, std::floor(a) + 1);
    pieces.emplace_back(a, b);
    a = b;
  }
  return pieces;
}

}  // namespace

void AddWrappedQuad(UiMesh& mesh, const Rect& pos, const Rect& uv, Color color) {
  if (pos.width <= 0 || pos.height <= 0 || uv.width == 0 || uv.height == 0) return;
  // Too many repeats would only draw noise; sample it as one stretched quad then.
  if (std::abs(uv.width) > 64 || std::abs(uv.height) > 64) return AddQuad(mesh, pos, uv, color);
  for (auto [u0, u1] : RepeatPieces(uv.x, uv.width)) {
    for (auto [v0, v1] : RepeatPieces(uv.y, uv.height)) {
      // Maps the piece's share of the uv window onto the rectangle. With uv.x 0.75, uv.width 1.5
      // and a width of 300, the piece 0.75 to 1 covers the first 50 units.
      float x0 = pos.x + (u0 - uv.x) / uv.width * pos.width, x1 = pos.x + (u1 - uv.x) / uv.width * pos.width;
      float y0 = pos.y + (v0 - uv.y) / uv.height * pos.height, y1 = pos.y + (v1 - uv.y) / uv.height * pos.height;
      // The whole number below the piece is the repeat it lies in; the nudge puts a start that
      // rounding left just under a whole number into the next repeat.
      float cu = std::floor(std::min(u0, u1) + 1e-6f), cv = std::floor(std::min(v0, v1) + 1e-6f);
      // With a negative uv width or height the ascending pieces run backwards across the
      // rectangle, so the ends are put in order here to keep the size positive for AddQuad.
      Rect piece{std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0)};
      // Local uv within this repeat, keeping the direction of the window.
      float pu0 = (uv.width > 0 ? u0 : u1) - cu, pu1 = (uv.width > 0 ? u1 : u0) - cu;
      float pv0 = (uv.height > 0 ? v0 : v1) - cv, pv1 = (uv.height > 0 ? v1 : v0) - cv;
      AddQuad(mesh, piece, {pu0, pv0, pu1 - pu0, pv1 - pv0}, color);
    }
  }
}

void AddTiled(UiMesh& mesh, const Rect& pos, const Rect& uv, Vec2 tile, Color color) {
  if (pos.width <= 0 || pos.height <= 0) return;
  // Beyond this many repeats each would be a speck; draw the picture stretched instead.
  constexpr float kMaxTiles = 4096;
  // The size test comes first, so the divisions that estimate the repeat count see positive tiles.
  if (tile.x <= 0 || tile.y <= 0 || (pos.width / tile.x) * (pos.height / tile.y) > kMaxTiles)
    return AddQuad(mesh, pos, uv, color);
  const float xEnd = pos.x + pos.width, yEnd = pos.y + pos.height;
  constexpr float kSliver = 1e-4f;  // of a tile: rounding, not a repeat
  // A width of 250 with tiles of 100 gives columns of 100, 100 and 50, the last showing half of
  // the uv window's width. Without the tolerance, accumulated rounding in the additions could
  // start one more hair-thin tile at the far edge.
  for (float y = pos.y; y < yEnd - tile.y * kSliver; y += tile.y) {
    const float h = std::min(tile.y, yEnd - y);
    for (float x = pos.x; x < xEnd - tile.x * kSliver; x += tile.x) {
      const float w = std::min(tile.x, xEnd - x);
      AddQuad(mesh, {x, y, w, h}, {uv.x, uv.y, uv.width * w / tile.x, uv.height * h / tile.y}, color);
    }
  }
}

void AddSliced(UiMesh& mesh, const Rect& pos, const Rect& uv, Padding border, Padding uvBorder, bool fillCenter,
               Color color) {
  if (pos.width <= 0 || pos.height <= 0) return;
  // Borders of 30 and 30 in a width of 40 scale by 40/60 to 20 each, leaving practically nothing
  // for the middle column. The uv borders are not scaled, so a shrunken corner still shows its
  // whole picture.
  float sx = border.horizontal() > pos.width ? pos.width / border.horizontal() : 1;
  float sy = border.vertical() > pos.height ? pos.height / border.vertical() : 1;
  float xs[4] = {pos.x, pos.x + border.left * sx, pos.x + pos.width - border.right * sx, pos.x + pos.width};
  float ys[4] = {pos.y, pos.y + border.bottom * sy, pos.y + pos.height - border.top * sy, pos.y + pos.height};
  float us[4] = {uv.x, uv.x + uvBorder.left, uv.x + uv.width - uvBorder.right, uv.x + uv.width};
  float vs[4] = {uv.y, uv.y + uvBorder.bottom, uv.y + uv.height - uvBorder.top, uv.y + uv.height};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      if (i == 1 && j == 1 && !fillCenter) continue;
      AddQuad(mesh, {xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]},
              {us[i], vs[j], us[i + 1] - us[i], vs[j + 1] - vs[j]}, color);
    }
}

namespace {

// Where a ray from `c` (inside or on the edge of `r`) at `degrees` leaves `r`.
Vec2 RayExit(const Rect& r, Vec2 c, float degrees) {
  // Takes the nearest side the ray is heading for. Directions close to parallel with a side skip
  // it to avoid a huge quotient, and a slightly negative distance from rounding is held at zero so
  // that the point does not move backwards.
  Vec2 d{std::cos(degrees * kDeg2Rad), std::sin(degrees * kDeg2Rad)};
  float t = std::numeric_limits<float>::max();
  if (d.x > 1e-6f) t = std::min(t, (r.x + r.width - c.x) / d.x);
  if (d.x < -1e-6f) t = std::min(t, (r.x - c.x) / d.x);
  if (d.y > 1e-6f) t = std::min(t, (r.y + r.height - c.y) / d.y);
  if (d.y < -1e-6f) t = std::min(t, (r.y - c.y) / d.y);
  return c + d * std::max(t, 0.0f);
}

float Wrap360(float a) {
  a = std::fmod(a, 360.0f);
  return a < 0 ? a + 360 : a;
}

struct Sweep {
  Vec2 center;
  float start;  // degrees, counter-clockwise from +x
  float range;  // 90, 180 or 360
};

Sweep RadialSweep(const Rect& r, const FillSettings& f) {
  // Wraps any origin into 0..3, negative ones too: -1 becomes 3.
  int o = ((f.origin % 4) + 4) % 4;
  Vec2 bl = r.Min(), tr = r.Max();
  if (f.method == FillMethod::Radial90) {
    // Clockwise from the edge that runs up (or across) from the corner.
    const Vec2 corners[4] = {bl, {bl.x, tr.y}, tr, {tr.x, bl.y}};
    const float cw[4] = {90, 0, 270, 180};
    // Both directions cover the same quadrant from opposite sides. From the bottom-left corner,
    // clockwise runs from 90 down to 0 and counter-clockwise from 0 up to 90.
    return {corners[o], f.clockwise ? cw[o] : cw[o] - 90, 90};
  }
  const Vec2 edges[4] = {{r.Center().x, bl.y}, {bl.x, r.Center().y}, {r.Center().x, tr.y}, {tr.x, r.Center().y}};
  if (f.method == FillMethod::Radial180) {
    const float cw[4] = {180, 90, 0, 270};
    return {edges[o], f.clockwise ? cw[o] : cw[o] - 180, 180};
  }
  const float toward[4] = {270, 180, 90, 0};
  return {r.Center(), toward[o], 360};
}

// Splits the sweep at the rectangle's corners that lie inside it, since a triangle spanning a
// corner would cut it off. On a square, a full-circle method from the bottom, clockwise, at amount
// 0.5 sweeps 180 degrees and passes corners at 45 and 135, giving three triangles.
void AddRadial(UiMesh& mesh, const Rect& pos, const Rect& uv, const FillSettings& f, Color color) {
  Sweep s = RadialSweep(pos, f);
  float amount = Clamp01(f.amount) * s.range;
  if (amount <= 0) return;
  // Angles are measured along the sweep from its start, in its direction.
  auto angleAt = [&](float along) { return f.clockwise ? s.start - along : s.start + along; };
  std::vector<float> alongs{0, amount};
  const Vec2 corners[4] = {pos.Min(), {pos.x, pos.y + pos.height}, pos.Max(), {pos.x + pos.width, pos.y}};
  for (Vec2 corner : corners) {
    Vec2 d = corner - s.center;
    // A corner that is itself the centre, as in Radial90, has no direction from it.
    if (d.SqrLength() < 1e-8f) continue;
    float a = std::atan2(d.y, d.x) * kRad2Deg;
    float along = f.clockwise ? Wrap360(s.start - a) : Wrap360(a - s.start);
    if (along > 1e-4f && along < amount - 1e-4f) alongs.push_back(along);
  }
  std::sort(alongs.begin(), alongs.end());
  UiVertex c{s.center, MapUv(pos, uv, s.center), color};
  for (size_t i = 0; i + 1 < alongs.size(); ++i) {
    Vec2 p0 = RayExit(pos, s.center, angleAt(alongs[i]));
    Vec2 p1 = RayExit(pos, s.center, angleAt(alongs[i + 1]));
    mesh.AddTriangle(c, {p0, MapUv(pos, uv, p0), color}, {p1, MapUv(pos, uv, p1), color});
  }
}

}  // namespace

void AddFilled(UiMesh& mesh, const Rect& pos, const Rect& uv, const FillSettings& f, Color color) {
  float amount = Clamp01(f.amount);
  if (amount <= 0 || pos.width <= 0 || pos.height <= 0) return;
  if (f.method == FillMethod::Horizontal || f.method == FillMethod::Vertical) {
    // The uv window is cut together with the rectangle, so the picture is uncovered and not
    // squeezed. At width 200, amount 0.25 and origin 1, the part is the last 50 units and shows
    // the last quarter of the window.
    Rect part = pos;
    if (f.method == FillMethod::Horizontal) {
      part.width = pos.width * amount;
      if (f.origin == 1) part.x = pos.x + pos.width - part.width;
    } else {
      part.height = pos.height * amount;
      if (f.origin == 1) part.y = pos.y + pos.height - part.height;
    }
    Vec2 uv0 = MapUv(pos, uv, part.Min()), uv1 = MapUv(pos, uv, part.Max());
    AddQuad(mesh, part, {uv0.x, uv0.y, uv1.x - uv0.x, uv1.y - uv0.y}, color);
    return;
  }
  AddRadial(mesh, pos, uv, f, color);
}

Rect FitAspect(const Rect& pos, float aspect, Vec2 pivot) {
  if (aspect <= 0 || pos.width <= 0 || pos.height <= 0) return pos;
  Rect out = pos;
  // A 200 x 100 area with aspect 1 is too wide, so the width becomes 100; a pivot of 0.5 then
  // moves it 50 to the right. Unusable sizes or aspects return `pos` unchanged.
  if (pos.width / pos.height > aspect)
    out.width = pos.height * aspect;
  else
    out.height = pos.width / aspect;
  out.x = pos.x + (pos.width - out.width) * pivot.x;
  out.y = pos.y + (pos.height - out.height) * pivot.y;
  return out;
}

float MeshArea(const UiMesh& mesh) {
  float area = 0;
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    Vec2 a = mesh.vertices[mesh.indices[i]].position, b = mesh.vertices[mesh.indices[i + 1]].position,
         c = mesh.vertices[mesh.indices[i + 2]].position;
    // Half the cross product of two sides. The absolute value makes winding irrelevant, and
    // overlapping triangles are counted separately.
    area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
  }
  return area;
}

}  // namespace engine
