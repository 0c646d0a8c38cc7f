#include "platform/render/piece_cut.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>

namespace engine {
namespace {

// A piece's outline as a signed distance in cells (negative inside): the
// cell's square joined with its tabs and less its blanks, smoothly at the neck.
// A tab and the blank facing it use the same circle, so neighbours fit exactly.
struct Knob {
  float cx, cy;
  float sign;  // +1 a tab (joined), -1 a blank (cut away)
};

struct Shape {
  std::array<Knob, 4> knobs;
  int count = 0;
  float radius, neck, reach;  // reach: beyond it a knob changes nothing we draw
};

float SmoothMin(float a, float b, float k) {
  if (k <= 0) return std::min(a, b);
  float h = std::clamp(0.5f + 0.5f * (b - a) / k, 0.0f, 1.0f);
  return b + (a - b) * h - k * h * (1 - h);
}

// The field's blend weight of `a` in SmoothMin(a, b, k) (1: all a).
float Weight(float a, float b, float k) {
  return k <= 0 ? (a < b ? 1.f : 0.f) : std::clamp(0.5f + 0.5f * (b - a) / k, 0.0f, 1.0f);
}

inline float Field(const Shape& s, float u, float v) {
  float qx = std::fabs(u - 0.5f) - 0.5f, qy = std::fabs(v - 0.5f) - 0.5f;
  float d = qx > 0 && qy > 0 ? std::sqrt(qx * qx + qy * qy) : std::max(qx, qy);
  for (int i = 0; i < s.count; ++i) {
    const Knob& k = s.knobs[size_t(i)];
    float dx = u - k.cx, dy = v - k.cy;
    if (std::fabs(dx) > s.reach || std::fabs(dy) > s.reach) continue;
    float circle = std::sqrt(dx * dx + dy * dy) - s.radius;
    d = k.sign > 0 ? SmoothMin(d, circle, s.neck) : -SmoothMin(-d, circle, s.neck);
  }
  return d;
}

// The field's gradient (outward, not normalised), worked out alongside it: a
// smooth minimum's slope is its inputs' slopes blended by the same weight.
Vec2 Slope(const Shape& s, float u, float v) {
  const float sx = u < 0.5f ? -1.f : 1.f, sy = v < 0.5f ? -1.f : 1.f;
  const float qx = std::fabs(u - 0.5f) - 0.5f, qy = std::fabs(v - 0.5f) - 0.5f;
  float d;
  Vec2 g;
  if (qx > 0 && qy > 0) {
    d = std::sqrt(qx * qx + qy * qy);
    g = {sx * qx / d, sy * qy / d};
  } else {
    d = std::max(qx, qy);
    g = qx > qy ? Vec2{sx, 0} : Vec2{0, sy};
  }
  for (int i = 0; i < s.count; ++i) {
    const Knob& k = s.knobs[size_t(i)];
    const float dx = u - k.cx, dy = v - k.cy;
    if (std::fabs(dx) > s.reach || std::fabs(dy) > s.reach) continue;
    const float r = std::sqrt(dx * dx + dy * dy);
    const float circle = r - s.radius;
    const Vec2 gc = r > 0 ? Vec2{dx / r, dy / r} : Vec2{};
    if (k.sign > 0) {
      const float h = Weight(d, circle, s.neck);
      g = gc + (g - gc) * h;
      d = SmoothMin(d, circle, s.neck);
    } else {
      const float h = Weight(-d, circle, s.neck);
      g = -(gc + (-g - gc) * h);
      d = -SmoothMin(-d, circle, s.neck);
    }
  }
  return g;
}

Shape ShapeOf(const PieceEdges& e, const PieceLook& look) {
  Shape s;
  s.radius = look.tabRadius;
  s.neck = look.neck;
  s.reach = look.tabRadius + look.neck + std::max(look.shadowBlur, look.bevelWidth) + 0.05f;
  struct Side {
    EdgeShape shape;
    float mx, my, nx, ny;  // the edge's midpoint and outward normal
  };
  const Side sides[] = {
      {e.left, 0, 0.5f, -1, 0}, {e.right, 1, 0.5f, 1, 0}, {e.top, 0.5f, 1, 0, 1}, {e.bottom, 0.5f, 0, 0, -1}};
  for (const Side& side : sides) {
    if (side.shape == EdgeShape::Straight) continue;
    float out = side.shape == EdgeShape::Tab ? 1.0f : -1.0f;
    s.knobs[size_t(s.count++)] = {side.mx + side.nx * look.tabOffset * out, side.my + side.ny * look.tabOffset * out,
                                  out};
  }
  return s;
}

uint8_t Byte(float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

float Mix(float a, float b, float t) { return a + (b - a) * t; }

struct Span {
  float lo = 1e9f, hi = -1e9f;  // cells
  bool empty() const { return lo > hi; }
};

// Everything about one piece that stays the same across its pixels.
struct Cutter {
  const Pixels& source;
  const PieceLook& look;
  Shape shape;
  float cellPixels;       // pixels per cell, for the pixel-sized parts of the look
  float outside, inside;  // beyond these distances (cells) a pixel is plain
  float lightX = -0.70710678f, lightY = 0.70710678f;

  // The part of row v (in cells) where anything is drawn: the cell and its tabs, widened by the fade.
  Span Drawn(float v) const {
    const float knob = shape.radius + shape.neck + outside;
    const bool inRows = v >= -outside && v <= 1 + outside;
    Span span = inRows ? Span{-outside, 1 + outside} : Span{};
    for (int i = 0; i < shape.count; ++i) {
      const Knob& k = shape.knobs[size_t(i)];
      if (k.sign < 0 || std::fabs(v - k.cy) > knob) continue;
      span.lo = std::min(span.lo, k.cx - knob);
      span.hi = std::max(span.hi, k.cx + knob);
    }
    return span;
  }

  // The parts of row v well inside the piece, where it is the picture as it
  // is (tabs only add to the shape; a blank takes its reach out of the row).
  // A blank in the top or bottom edge splits the row in two.
  std::array<Span, 2> Plain(float v) const {
    if (v < inside || v > 1 - inside) return {};
    Span row{inside, 1 - inside}, hole;
    const float blank = shape.radius + shape.neck + inside;
    for (int i = 0; i < shape.count; ++i) {
      const Knob& k = shape.knobs[size_t(i)];
      if (k.sign > 0 || std::fabs(v - k.cy) > blank) continue;
      if (k.cx < 0.25f)
        row.lo = std::max(row.lo, k.cx + blank);
      else if (k.cx > 0.75f)
        row.hi = std::min(row.hi, k.cx - blank);
      else
        hole = {k.cx - blank, k.cx + blank};
    }
    if (hole.empty()) return {row, Span{}};
    return {Span{row.lo, std::min(row.hi, hole.lo)}, Span{std::max(row.lo, hole.hi), row.hi}};
  }

  const uint8_t* SourceAt(int x, int y) const {
    x = std::clamp(x, 0, source.width - 1);
    y = std::clamp(y, 0, source.height - 1);
    return &source.rgba[(size_t(y) * size_t(source.width) + size_t(x)) * 4];
  }

  // A pixel near the edge: anti-aliased, bevelled, outlined; and its silhouette's alpha.
  void EdgePixel(float u, float v, float d, const uint8_t* src, uint8_t* out, uint8_t* shadow) const {
    const float dp = d * cellPixels;
    const float coverage = look.softEdge > 0 ? std::clamp(0.5f - dp / look.softEdge, 0.0f, 1.0f) : (dp < 0 ? 1.f : 0.f);
    float rgb[3] = {src[0] / 255.0f, src[1] / 255.0f, src[2] / 255.0f};
    if (d < 0 && -d < look.bevelWidth && look.bevelStrength > 0) Bevel(u, v, d, rgb);
    if (look.outlineWidth > 0) {
      float ring = std::clamp(look.outlineWidth + 0.5f + dp, 0.0f, 1.0f) * look.outlineColor.a;
      rgb[0] = Mix(rgb[0], look.outlineColor.r, ring);
      rgb[1] = Mix(rgb[1], look.outlineColor.g, ring);
      rgb[2] = Mix(rgb[2], look.outlineColor.b, ring);
    }
    out[0] = Byte(rgb[0]);
    out[1] = Byte(rgb[1]);
    out[2] = Byte(rgb[2]);
    out[3] = Byte(coverage * (src[3] / 255.0f));
    std::memset(shadow, 255, 3);
    shadow[3] = Byte(look.shadowBlur > 0 ? SmoothFade(d) : coverage);
  }

  // Lights the rim by how its outward slope faces the light, fading inward.
  void Bevel(float u, float v, float d, float rgb[3]) const {
    const Vec2 g = Slope(shape, u, v);
    const float length = g.Length();
    if (length <= 0) return;
    const float facing = (g.x * lightX + g.y * lightY) / length;
    float depth = 1 + d / look.bevelWidth;  // 1 at the edge, 0 at the bevel's inner side
    float amount = std::clamp(look.bevelStrength * facing * depth * depth, -1.0f, 1.0f);
    float target = amount > 0 ? 1.0f : 0.0f;
    for (int c = 0; c < 3; ++c) rgb[c] = Mix(rgb[c], target, std::fabs(amount));
  }

  float SmoothFade(float d) const {
    float t = std::clamp((look.shadowBlur - d) / (2 * look.shadowBlur), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
  }
};

Piece CutOne(const Pixels& source, int x, int y, const PieceEdges& edges, float cellW, float cellH,
             const PieceLook& look) {
  const float m = look.margin();
  const float cellPixels = std::min(cellW, cellH);
  Cutter cut{source, look, ShapeOf(edges, look), cellPixels, 0, 0};
  cut.outside = std::max(look.shadowBlur, look.softEdge / cellPixels);
  cut.inside = std::max({look.bevelWidth, (look.outlineWidth + look.softEdge + 1) / cellPixels, look.shadowBlur});

  Piece p;
  p.x = x;
  p.y = y;
  const float H = float(source.height);
  p.originX = int(std::floor(float(x) * cellW - m * cellW));
  p.originY = int(std::floor(H - float(y + 1) * cellH - m * cellH));
  const int w = int(std::ceil(cellW * (1 + 2 * m))) + 1, h = int(std::ceil(cellH * (1 + 2 * m))) + 1;
  p.cellPivot = {((float(x) + 0.5f) * cellW - float(p.originX)) / float(w),
                 1 - ((H - (float(y) + 0.5f) * cellH) - float(p.originY)) / float(h)};
  p.picture = {w, h, std::vector<uint8_t>(size_t(w) * size_t(h) * 4, 0)};
  p.silhouette = {w, h, std::vector<uint8_t>(size_t(w) * size_t(h) * 4, 0)};

  for (int py = 0; py < h; ++py) {
    const float v = (H - (float(p.originY + py) + 0.5f)) / cellH - float(y);
    const Span span = cut.Drawn(v);
    if (span.empty()) continue;
    const int first = std::max(0, int(std::floor((float(x) + span.lo) * cellW)) - p.originX);
    const int last = std::min(w - 1, int(std::ceil((float(x) + span.hi) * cellW)) - p.originX);
    // Pixels whose centres lie in a plain span are copied as a run.
    std::array<int, 2> runFirst{w, w}, runLast{-1, -1};
    const std::array<Span, 2> plain = cut.Plain(v);
    for (size_t k = 0; k < 2; ++k) {
      if (plain[k].empty()) continue;
      runFirst[k] = int(std::ceil((float(x) + plain[k].lo) * cellW - 0.5f)) - p.originX;
      runLast[k] = int(std::floor((float(x) + plain[k].hi) * cellW - 0.5f)) - p.originX;
    }
    size_t run = 0;
    uint8_t* out = &p.picture.rgba[(size_t(py) * size_t(w) + size_t(first)) * 4];
    uint8_t* shadow = &p.silhouette.rgba[(size_t(py) * size_t(w) + size_t(first)) * 4];
    for (int px = first; px <= last; ++px, out += 4, shadow += 4) {
      while (run < 2 && (runLast[run] < runFirst[run] || runLast[run] < px)) ++run;
      if (run < 2 && px == runFirst[run]) {
        const size_t length = size_t(runLast[run] - px + 1);
        std::memcpy(out, cut.SourceAt(p.originX + px, p.originY + py), length * 4);
        std::memset(shadow, 255, length * 4);
        px += int(length) - 1;
        out += (length - 1) * 4;
        shadow += (length - 1) * 4;
        continue;
      }
      const float u = (float(p.originX + px) + 0.5f) / cellW - float(x);
      const float d = Field(cut.shape, u, v);
      if (d > cut.outside) continue;  // left transparent
      const uint8_t* src = cut.SourceAt(p.originX + px, p.originY + py);
      if (d < -cut.inside) {
        std::memcpy(out, src, 4);
        std::memset(shadow, 255, 4);
        continue;
      }
      cut.EdgePixel(u, v, d, src, out, shadow);
    }
  }
  return p;
}

EdgeShape Own(bool tab) { return tab ? EdgeShape::Tab : EdgeShape::Blank; }
EdgeShape Neighbours(bool theirTab) { return theirTab ? EdgeShape::Blank : EdgeShape::Tab; }

}  // namespace

std::vector<PieceEdges> JoinEdges(int size, const std::vector<bool>& rightTab, const std::vector<bool>& topTab) {
  const size_t n = size > 0 ? size_t(size) * size_t(size) : 0;
  std::vector<PieceEdges> edges(n);
  if (rightTab.size() < n || topTab.size() < n) return {};
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const size_t i = size_t(y * size + x);
      PieceEdges& e = edges[i];
      if (x > 0) e.left = Neighbours(rightTab[i - 1]);
      if (x < size - 1) e.right = Own(rightTab[i]);
      if (y < size - 1) e.top = Own(topTab[i]);
      if (y > 0) e.bottom = Neighbours(topTab[i - size_t(size)]);
    }
  return edges;
}

PuzzleCut CutPuzzle(const Pixels& picture, int size, const std::vector<PieceEdges>& edges, const PieceLook& look) {
  PuzzleCut cut;
  if (picture.empty() || size < 1 || edges.size() != size_t(size) * size_t(size) ||
      picture.rgba.size() < size_t(picture.width) * size_t(picture.height) * 4)
    return cut;
  cut.size = size;
  cut.cellWidth = float(picture.width) / float(size);
  cut.cellHeight = float(picture.height) / float(size);
  cut.pieces.resize(edges.size());
  // Pieces are independent: cut them on a few threads, each taking the next piece left.
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i = next++; i < cut.pieces.size(); i = next++)
      cut.pieces[i] = CutOne(picture, int(i) % size, int(i) / size, edges[i], cut.cellWidth, cut.cellHeight, look);
  };
  const size_t helpers = std::min<size_t>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u), edges.size()) - 1;
  std::vector<std::thread> threads;
  for (size_t t = 0; t < helpers; ++t) threads.emplace_back(work);
  work();
  for (std::thread& t : threads) t.join();
  return cut;
}

}  // namespace engine
