/*
 * The puzzle's rules as functions without engine objects: reading levels, fitting the board to the
 * screen, choosing edges, scattering, dragging, snapping and draw order. Random numbers come in
 * through a PZ_Range, so a fixed one gives repeatable results. Grids are stored row by row from
 * the bottom left, index y * size + x, and DrawEdges and Scatter both depend on that order.
 */
#include "games/puzzles/pz_rules.h"

#include <algorithm>
#include <cmath>

#include "platform/core/text_fields.h"

namespace cloudhop {
namespace {

// A value that runs in a straight line between two screen shapes: at0 for an aspect of 0.46 or
// less, at1 for 0.75 or more.
struct Blend {
  float at0, at1;
  float At(float t) const { return at0 + (at1 - at0) * t; }
};

struct SizeRow {
  Blend scale, x, top, bottom;
};

// Tuned by eye for each size, from a tall phone to a 4:3 tablet.
SizeRow RowFor(int size) {
  switch (size) {
    case 3:
      return {{1.5f, 1.9f}, {0.035f, 0.04f}, {-1.834f, -3.282f}, {-4.226f, -4.462f}};
    case 4:
      return {{1.135f, 1.49f}, {0.025f, 0.04f}, {-1.707f, -3.144f}, {-4.453f, -4.689f}};
    case 5:
      return {{0.9f, 1.2f}, {0.02f, 0.05f}, {-1.53f, -3.006f}, {-4.571f, -4.65f}};
    case 6:
      return {{0.75f, 0.99f}, {0.02f, 0.025f}, {-1.451f, -2.898f}, {-4.62f, -4.797f}};
    case 7:
      return {{0.645f, 0.854f}, {0.02f, 0.02f}, {-1.402f, -2.75f}, {-4.659f, -4.62f}};
    case 8:
      return {{0.565f, 0.745f}, {0.02f, 0.02f}, {-1.402f, -2.75f}, {-4.709f, -4.62f}};
    default:
      // Sizes 1 and 2, which ParseLevels also accepts, end up here.
      return {{1.52f, 2.0f}, {0.035f, 0.04f}, {-1.844f, -3.292f}, {-4.226f, -4.462f}};
  }
}

// The side facing a neighbour's tab is a blank, and the other way round, so the two always
// interlock.
PZ_Mask Joined(bool neighbourHasTab) { return neighbourHasTab ? PZ_Mask::invertedConnector : PZ_Mask::connector; }

}  // namespace

// Lines with fewer than three fields, a size or time that is not a whole number, or values out of
// range are skipped without stopping the rest. Fields after the third are ignored.
std::vector<PZ_Level> ParseLevels(std::string_view text) {
  std::vector<PZ_Level> levels;
  const auto lines = engine::SplitFields(
      text, [](char c) { return c == '\r' || c == '\n'; }, true);
  for (size_t i = 1; i < lines.size(); ++i) {  // the first line is the header
    const auto fields = engine::SplitFields(
        lines[i], [](char c) { return c == ','; }, false);
    if (fields.size() < 3) continue;
    const auto size = engine::WholeNumber<int>(fields[1]), time = engine::WholeNumber<int>(fields[2]);
    if (!size || !time) continue;
    PZ_Level level;
    level.size_ = *size;
    level.time_ = *time;
    // 8 is the largest size with its own row in RowFor.
    if (level.size_ < 1 || level.size_ > 8 || level.time_ <= 0) continue;
    level.code_ = std::string(engine::TrimBlanks(fields[0]));
    levels.push_back(std::move(level));
  }
  return levels;
}

// Maps width over height to 0..1 and holds it there: 0.605 gives 0.145 / 0.29 = 0.5.
float NormalizedAspect(float aspect) {
  if (!(aspect >= 0.46f)) return 0;  // NaN too
  return (std::min(aspect, 0.75f) - 0.46f) / 0.29f;
}

PZ_Layout LayoutFor(int size, float aspect) {
  const float t = NormalizedAspect(aspect);
  const SizeRow row = RowFor(size);
  // For size 3 at aspect 0.46, t is 0: the scale is 1.5, topY -1.834 and bottomY -4.226 + 1.5 =
  // -2.726.
  return {.scale = row.scale.At(t),
          .x = row.x.At(t),
          .containerY = 1.2f - 0.7f * t,
          .borderSize = 4.5f + 1.7f * t,
          .borderY = 1.2f - 0.731f * t,
          .topY = row.top.At(t),
          .bottomY = row.bottom.At(t) + 1.5f};
}

// With a start of 0.2 and a level of 60 seconds, the guide stays at 0.2 for 12 seconds, reaches
// 0.5 at 30 and is opaque at 60. A level time of zero or less gives an opaque guide.
float GuideAlpha(float elapsed, float levelTime, float startAlpha) {
  if (!(levelTime > 0)) return 1;
  return std::clamp(std::max(startAlpha, elapsed / levelTime), 0.0f, 1.0f);
}

// Each inner edge is drawn once, by the cell to its left or below it; the cell on the other side
// takes the matching half. Going left to right and upwards ensures that the neighbour has been
// decided first.
PZ_Edges DrawEdges(int size, const PZ_Range& range) {
  PZ_Edges e;
  if (size < 1) return e;
  const size_t n = static_cast<size_t>(size) * static_cast<size_t>(size);
  e.rightConnector.assign(n, false);
  e.topConnector.assign(n, false);
  e.masks.assign(n, {});
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const size_t i = static_cast<size_t>(y * size + x);
      PZ_EdgeMasks& m = e.masks[i];
      if (x > 0) m.left = Joined(e.rightConnector[i - 1]);
      if (x < size - 1) {
        // 0 puts the tab on this cell and 1 puts it on the neighbour.
        const int c = range(0, 2);
        m.right = c == 1 ? PZ_Mask::invertedConnector : PZ_Mask::connector;
        e.rightConnector[i] = c == 0;
      }
      if (y < size - 1) {
        const int c = range(0, 2);
        m.top = c == 1 ? PZ_Mask::invertedConnector : PZ_Mask::connector;
        e.topConnector[i] = c == 0;
      }
      if (y > 0) m.bottom = Joined(e.topConnector[i - static_cast<size_t>(size)]);
    }
  return e;
}

std::string PieceName(int index) { return "Piece_" + std::to_string(index + 1); }

// For size 3 and offset 0.475 the columns lie at -1.025, -0.025 and 0.975.
engine::Vec2 HomeCell(int x, int y, int size, float offset) {
  const float half = static_cast<float>(size) / 2;
  return {offset - half + static_cast<float>(x), offset - half + static_cast<float>(y)};
}

// Shuffles the homes so that no two pieces draw the same one. A piece keeps the x of the home it
// drew, while its y is squeezed into the band according to that home's row.
std::vector<PZ_Start> Scatter(const std::vector<engine::Vec2>& homes, int size, float topY, float bottomY,
                              const PZ_Range& range) {
  const int n = static_cast<int>(homes.size());
  std::vector<PZ_Start> starts(homes.size());
  std::vector<engine::Vec2> pool = homes;
  for (int i = 0; i < n; ++i) starts[static_cast<size_t>(i)].row = size > 0 ? i / size : 0;
  for (int i = 0; i < n; ++i) {
    // Drawn from the homes still free, i to n - 1; the next lines move the unused home i into the
    // gap.
    const size_t j = static_cast<size_t>(range(i, n));
    const size_t si = static_cast<size_t>(i);
    starts[si].position = pool[j];
    pool[j] = pool[si];
    std::swap(starts[si].row, starts[j].row);
  }
  // The swaps above follow the pool: piece i ends with the row of the home it drew.
  for (int i = 0; i < n; ++i) {
    PZ_Start& s = starts[static_cast<size_t>(i)];
    // In a 3 x 3 puzzle with the band from -3 to -2, rows 0, 1 and 2 land at -3, -2.5 and -2. Size
    // 1 would divide by zero, so it takes the bottom.
    const float t = size > 1 ? std::clamp(static_cast<float>(s.row) / static_cast<float>(size - 1), 0.0f, 1.0f) : 0;
    s.position.y = bottomY + (topY - bottomY) * t;
  }
  return starts;
}

bool Snaps(float distance, float snapToPositionOffset) {
  // A release exactly at the offset counts, whatever the float sums left over.
  return distance <= snapToPositionOffset + 1e-4f;
}

// Only the top is limited: with the barrier at 1, a touch at y 3 held 0.3 above the piece's centre
// gives 1, not 2.7, while x still follows the finger.
engine::Vec2 DragTo(engine::Vec2 touch, engine::Vec2 offsetToCenter, float barrierY) {
  engine::Vec2 p = touch - offsetToCenter;
  p.y = std::min(p.y, barrierY);
  return p;
}

// Loose pieces step 0.1 nearer and one queue higher in list order, while placed ones share a slot
// and use up no step. Loose, placed, loose from 0 gives depths 0, kPlacedZ and -0.1.
std::vector<PZ_DrawSlot> DrawOrder(const std::vector<bool>& placed, float startingZOrder) {
  std::vector<PZ_DrawSlot> slots;
  float z = startingZOrder;
  int q = kFirstQueue;
  for (bool p : placed) {
    if (p) {
      slots.push_back({kPlacedZ, kPlacedQueue, kPlacedQueue});
      continue;
    }
    slots.push_back({z, q, q - 1});
    ++q;
    z -= 0.1f;
  }
  return slots;
}

}  // namespace cloudhop
