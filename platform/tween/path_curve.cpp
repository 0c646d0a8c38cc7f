/*
 * Turns a list of points into a curve that can be read by travelled distance. The constructor
 * walks the curve once and records the running length at each sample; At() searches that table and
 * converts the hit back into a segment and a local parameter for Evaluate().
 */
#include "platform/tween/path_curve.h"

#include <algorithm>
#include <cassert>

namespace engine::detail {

PathCurve::PathCurve(std::vector<Vec3> points, PathSettings settings)
    : points_(std::move(points)), type_(settings.type) {
  assert(!points_.empty());
  // A straight segment needs no inner samples, as its length is exact. The minimum of 1 avoids
  // dividing by zero below.
  samples_ = type_ == PathType::Linear ? 1 : std::max(settings.samplesPerSegment, 1);
  lengths_.push_back(0);
  Vec3 previous = points_.front();
  for (int s = 0; s < Segments(); ++s) {
    for (int i = 1; i <= samples_; ++i) {
      Vec3 p = Evaluate(s, static_cast<float>(i) / static_cast<float>(samples_));
      lengths_.push_back(lengths_.back() + Vec3::Distance(previous, p));
      previous = p;
    }
  }
}

Vec3 PathCurve::Evaluate(int segment, float u) const {
  const Vec3& p1 = points_[segment];
  const Vec3& p2 = points_[segment + 1];
  if (type_ == PathType::Linear) return Vec3::Lerp(p1, p2, u);
  // The ends are mirrored so the curve leaves the first point and reaches the last one
  // heading along their segments.
  Vec3 p0 = segment > 0 ? points_[segment - 1] : p1 * 2 - p2;
  Vec3 p3 = segment + 2 < static_cast<int>(points_.size()) ? points_[segment + 2] : p2 * 2 - p1;
  float u2 = u * u, u3 = u2 * u;
  // At u = 0 this reduces to p1 and at u = 1 to p2, so the curve passes through the given points.
  return (p1 * 2 + (p2 - p0) * u + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * u2 + (p1 * 3 - p0 - p2 * 3 + p3) * u3) * 0.5f;
}

Vec3 PathCurve::At(float fraction) const {
  if (points_.empty()) return {};
  // A single point has length 0 and returns here, before Evaluate() could read a second point.
  if (fraction >= 1 || Length() <= 0) return points_.back();
  if (!(fraction > 0)) return points_.front();
  float target = fraction * Length();
  auto it = std::upper_bound(lengths_.begin(), lengths_.end(), target);
  auto index = static_cast<int>(it - lengths_.begin()) - 1;  // sample at or before target
  // Rounding can put target at the full length and index on the last entry; the clamp keeps index
  // + 1 inside the table.
  index = std::clamp(index, 0, static_cast<int>(lengths_.size()) - 2);
  float span = lengths_[index + 1] - lengths_[index];
  float within = span > 0 ? (target - lengths_[index]) / span : 0;
  // With 4 samples per segment, index 6 and within 0.5 give segment 1 and u = (2 + 0.5) / 4 =
  // 0.625.
  int segment = index / samples_;
  float u = (static_cast<float>(index % samples_) + within) / static_cast<float>(samples_);
  return Evaluate(segment, u);
}

}  // namespace engine::detail
