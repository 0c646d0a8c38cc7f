#include "platform/render/damage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {
namespace {

// As the colour channel drawn: alpha rounds to 0..255.
bool FullAlpha(const Vertex& v) { return std::clamp(v.color.a, 0.0f, 1.0f) * 255.0f >= 254.5f; }
bool SomeAlpha(const Vertex& v) { return std::clamp(v.color.a, 0.0f, 1.0f) * 255.0f >= 0.5f; }

struct Box {
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  void Add(Vec2 p) { x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y); }
};

Box BoxOf(const Vertex* v, size_t n) {
  Box b;
  for (size_t i = 0; i < n; ++i) b.Add(v[i].position);
  return b;
}

// Whole pixels, kept far inside int's range.
int Pixel(float v) { return int(std::clamp(v, -1e9f, 1e9f)); }
int FloorPixel(float v) { return Pixel(std::floor(v)); }
int CeilPixel(float v) { return Pixel(std::ceil(v)); }

// Nothing see-through: an opaque picture (or plain colour) at full alpha.
bool Opaque(const DrawCommand& c) {
  if (c.mask || (c.texture && !c.texture->opaque())) return false;
  return std::all_of(c.vertices.begin(), c.vertices.end(), FullAlpha);
}

// Quad `q` of a command (vertices 4q..4q+3, indices 6q..6q+5) is an
// axis-aligned rectangle filled by two triangles of its own corners: its box.
bool QuadRect(const DrawCommand& c, size_t q, Box& out) {
  const Vertex* v = &c.vertices[q * 4];
  const Box b = BoxOf(v, 4);
  int corners = 0;  // a bit per corner: each of the four once
  for (int k = 0; k < 4; ++k) {
    const Vec2 p = v[k].position;
    if ((p.x != b.x0 && p.x != b.x1) || (p.y != b.y0 && p.y != b.y1)) return false;
    corners |= 1 << ((p.x == b.x1 ? 1 : 0) + (p.y == b.y1 ? 2 : 0));
  }
  if (corners != 0xF || b.x0 == b.x1 || b.y0 == b.y1) return false;
  // A triangle over three of the four corners leaves out the fourth; two
  // triangles fill the rectangle when they leave out opposite corners.
  const int base = int(q * 4);
  int missing[2];
  for (int t = 0; t < 2; ++t) {
    const int* i = &c.indices[q * 6 + size_t(t) * 3];
    for (int k = 0; k < 3; ++k)
      if (i[k] < base || i[k] >= base + 4) return false;
    if (i[0] == i[1] || i[1] == i[2] || i[0] == i[2]) return false;
    missing[t] = base * 3 + 6 - (i[0] + i[1] + i[2]);
  }
  const Vec2 p = c.vertices[size_t(missing[0])].position, q2 = c.vertices[size_t(missing[1])].position;
  if (p.x == q2.x || p.y == q2.y) return false;
  out = b;
  return true;
}

// The rectangle a command's quads fill without a gap (a picture, or one
// tiled or sliced over a rectangle), if they do.
bool FilledRect(const DrawCommand& c, Box& out) {
  const size_t quads = c.vertices.size() / 4;
  if (quads == 0 || c.vertices.size() % 4 != 0 || c.indices.size() != quads * 6) return false;
  if (quads == 1) return QuadRect(c, 0, out);
  std::vector<Box> boxes(quads);
  Box all;
  for (size_t q = 0; q < quads; ++q) {
    if (!QuadRect(c, q, boxes[q])) return false;
    all.Add({boxes[q].x0, boxes[q].y0}), all.Add({boxes[q].x1, boxes[q].y1});
  }
  out = all;
  // The quads' edges cut the box into cells; every cell must be inside a quad.
  std::vector<float> xs, ys;
  for (const Box& b : boxes) xs.insert(xs.end(), {b.x0, b.x1}), ys.insert(ys.end(), {b.y0, b.y1});
  std::sort(xs.begin(), xs.end()), std::sort(ys.begin(), ys.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end()), ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  const size_t columns = xs.size() - 1, rows = ys.size() - 1;
  constexpr size_t kMostCells = 4096;  // past this, not worth the check
  if (columns * rows > kMostCells) return false;
  std::vector<uint8_t> filled(columns * rows, 0);
  auto at = [](const std::vector<float>& edges, float v) {
    return size_t(std::lower_bound(edges.begin(), edges.end(), v) - edges.begin());
  };
  for (const Box& b : boxes)
    for (size_t row = at(ys, b.y0); row < at(ys, b.y1); ++row)
      std::fill_n(filled.begin() + long(row * columns + at(xs, b.x0)), at(xs, b.x1) - at(xs, b.x0), uint8_t(1));
  return std::all_of(filled.begin(), filled.end(), [](uint8_t f) { return f != 0; });
}

// SDL reads an empty clip as "no clip": such a command must draw nothing.
bool EmptyClip(const DrawCommand& c) { return c.clip && (c.clip->w <= 0 || c.clip->h <= 0); }

int64_t Area(const SDL_Rect& r) { return int64_t(r.w) * r.h; }

SDL_Rect Joined(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect out;
  SDL_UnionRect(&a, &b, &out);
  return out;
}

// Adds `r`, joined with every region it overlaps (and those with theirs).
void Join(std::vector<SDL_Rect>& regions, SDL_Rect r) {
  for (size_t i = 0; i < regions.size();) {
    if (SDL_HasIntersection(&regions[i], &r)) {
      r = Joined(regions[i], r);
      regions.erase(regions.begin() + long(i));
      i = 0;
    } else {
      ++i;
    }
  }
  regions.push_back(r);
}

}  // namespace

SDL_Rect IntersectRects(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect out{};
  if (!SDL_IntersectRect(&a, &b, &out)) return {a.x, a.y, 0, 0};
  return out;
}

bool SameClip(const std::optional<SDL_Rect>& a, const std::optional<SDL_Rect>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || (a->x == b->x && a->y == b->y && a->w == b->w && a->h == b->h);
}

namespace {

// Where a command may draw, and whether it shows anything: all that finding
// what changed needs (the cover test is the costly part of a shape).
CommandShape OutlineOf(const DrawCommand& c) {
  CommandShape s;
  const Box b = BoxOf(c.vertices.data(), c.vertices.size());
  // One pixel of margin for edges that round outwards.
  const int x0 = FloorPixel(b.x0) - 1, y0 = FloorPixel(b.y0) - 1;
  s.footprint = {x0, y0, CeilPixel(b.x1) + 1 - x0, CeilPixel(b.y1) + 1 - y0};
  if (c.clip) s.footprint = IntersectRects(s.footprint, *c.clip);
  s.visible = !EmptyClip(c) && std::any_of(c.vertices.begin(), c.vertices.end(), SomeAlpha);
  return s;
}

}  // namespace

CommandShape ShapeOf(const DrawCommand& c) {
  CommandShape s = OutlineOf(c);
  s.opaque = Opaque(c);
  Box filled;
  if (s.opaque && !EmptyClip(c) && FilledRect(c, filled)) {
    // The whole pixels inside the rectangle.
    const int fx0 = CeilPixel(filled.x0), fy0 = CeilPixel(filled.y0);
    const SDL_Rect inside{fx0, fy0, FloorPixel(filled.x1) - fx0, FloorPixel(filled.y1) - fy0};
    if (inside.w > 0 && inside.h > 0) s.cover = c.clip ? IntersectRects(inside, *c.clip) : inside;
  }
  return s;
}

void ShapesOf(const std::vector<DrawCommand>& commands, std::vector<CommandShape>& out) {
  out.clear();
  out.reserve(commands.size());
  for (const DrawCommand& c : commands) out.push_back(ShapeOf(c));
}

void ShapesOf(const std::vector<DrawCommand>& commands, const std::vector<CommandShape>& before, size_t head,
              size_t tail, std::vector<CommandShape>& out) {
  if (head + tail > commands.size() || head + tail > before.size()) return ShapesOf(commands, out);
  out.assign(before.begin(), before.begin() + long(head));
  for (size_t i = head; i < commands.size() - tail; ++i) out.push_back(ShapeOf(commands[i]));
  out.insert(out.end(), before.end() - long(tail), before.end());
}

bool ShowsNothing(const CommandShape& s, const SDL_Rect& region) {
  if (!s.visible) return true;
  const SDL_Rect r = IntersectRects(s.footprint, region);
  return r.w <= 0 || r.h <= 0;
}

bool Covers(const CommandShape& s, const SDL_Rect& region) {
  return s.cover.w > 0 && s.cover.h > 0 && region.x >= s.cover.x && region.y >= s.cover.y &&
         region.x + region.w <= s.cover.x + s.cover.w && region.y + region.h <= s.cover.y + s.cover.h;
}

void AddRegion(std::vector<SDL_Rect>& regions, SDL_Rect r) {
  if (r.w <= 0 || r.h <= 0) return;
  Join(regions, r);
  while (regions.size() > kMostRegions) {
    // Regions do not overlap: what joining two adds is their box less their own areas.
    size_t bestA = 0, bestB = 1;
    int64_t bestAdded = INT64_MAX;
    for (size_t a = 0; a < regions.size(); ++a)
      for (size_t b = a + 1; b < regions.size(); ++b) {
        const int64_t added = Area(Joined(regions[a], regions[b])) - Area(regions[a]) - Area(regions[b]);
        if (added < bestAdded) bestA = a, bestB = b, bestAdded = added;
      }
    const SDL_Rect joined = Joined(regions[bestA], regions[bestB]);
    regions.erase(regions.begin() + long(bestB));
    regions.erase(regions.begin() + long(bestA));
    Join(regions, joined);
  }
}

namespace {

bool SameMask(const DrawMask* a, const DrawMask* b) {
  if (!a || !b) return a == b;
  return a->texture == b->texture && a->indices == b->indices && a->vertices.size() == b->vertices.size() &&
         std::memcmp(a->vertices.data(), b->vertices.data(), a->vertices.size() * sizeof(Vertex)) == 0;
}

uint64_t HashOf(const DrawCommand& c) {
  uint64_t h = 0x9E3779B97F4A7C15ull;
  auto mixWord = [&h](uint64_t w) {
    h ^= w + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    h *= 0xFF51AFD7ED558CCDull;
  };
  auto mix = [&](const void* data, size_t bytes) {
    const auto* p = static_cast<const uint8_t*>(data);
    uint64_t w = 0;
    for (; bytes >= 8; bytes -= 8, p += 8) {
      std::memcpy(&w, p, 8);
      mixWord(w);
    }
    w = 0;
    std::memcpy(&w, p, bytes);
    mixWord(w ^ bytes);
  };
  mixWord(reinterpret_cast<uintptr_t>(c.texture.get()));
  if (c.clip) mix(&*c.clip, sizeof(SDL_Rect));
  mix(c.vertices.data(), c.vertices.size() * sizeof(Vertex));
  mix(c.indices.data(), c.indices.size() * sizeof(int));
  if (c.mask) {  // masks are made anew each frame: their shape counts, not their address
    mixWord(reinterpret_cast<uintptr_t>(c.mask->texture.get()));
    mix(c.mask->vertices.data(), c.mask->vertices.size() * sizeof(Vertex));
    mix(c.mask->indices.data(), c.mask->indices.size() * sizeof(int));
  }
  return h;
}

}  // namespace

bool SameCommand(const DrawCommand& a, const DrawCommand& b) {
  return a.texture == b.texture && SameClip(a.clip, b.clip) && SameMask(a.mask.get(), b.mask.get()) &&
         a.indices == b.indices && a.vertices.size() == b.vertices.size() &&
         std::memcmp(a.vertices.data(), b.vertices.data(), a.vertices.size() * sizeof(Vertex)) == 0;
}

void FrameDiff::Hash(const std::vector<DrawCommand>& frame, size_t first, size_t end, Side& side) {
  side.byHash.clear();
  side.hashes.clear();
  for (size_t i = first; i < end; ++i) {
    side.hashes.push_back(HashOf(frame[i]));
    side.byHash.emplace_back(side.hashes.back(), uint32_t(i - first));
  }
  std::sort(side.byHash.begin(), side.byHash.end());
  side.kept.assign(side.hashes.size(), 0);
}

// Pairs commands of equal hash, the first of one frame with the first of the other.
void FrameDiff::Match() {
  auto a = before_.byHash.begin(), b = after_.byHash.begin();
  while (a != before_.byHash.end() && b != after_.byHash.end()) {
    if (a->first < b->first) {
      ++a;
    } else if (b->first < a->first) {
      ++b;
    } else {
      before_.kept[a++->second] = 1;
      after_.kept[b++->second] = 1;
    }
  }
  for (Side* side : {&before_, &after_}) {
    side->keptOrder.clear();
    for (size_t i = 0; i < side->hashes.size(); ++i)
      if (side->kept[i]) side->keptOrder.push_back(side->hashes[i]);
  }
}

std::vector<SDL_Rect> FrameDiff::Changed(const std::vector<DrawCommand>& before, const std::vector<DrawCommand>& after,
                                         const SDL_Rect& whole) {
  // What leads and ends both frames alike stays; only the rest is matched.
  const size_t most = std::min(before.size(), after.size());
  size_t& head = head_;
  size_t& tail = tail_;
  head = tail = 0;
  while (head < most && SameCommand(before[head], after[head])) ++head;
  if (head == before.size() && head == after.size()) return {};
  while (tail < most - head && SameCommand(before[before.size() - 1 - tail], after[after.size() - 1 - tail])) ++tail;
  Hash(before, head, before.size() - tail, before_);
  Hash(after, head, after.size() - tail, after_);
  Match();
  // Commands in both must keep their order, or what overlaps them may have changed too.
  if (before_.keptOrder != after_.keptOrder) return {whole};
  std::vector<SDL_Rect> regions;
  auto add = [&](const std::vector<DrawCommand>& frame, const Side& side) {
    for (size_t i = 0; i < side.kept.size(); ++i) {
      if (side.kept[i]) continue;
      const CommandShape shape = OutlineOf(frame[head + i]);
      if (!ShowsNothing(shape, whole)) AddRegion(regions, IntersectRects(shape.footprint, whole));
    }
  };
  add(before, before_);
  add(after, after_);
  return regions;
}

}  // namespace engine
