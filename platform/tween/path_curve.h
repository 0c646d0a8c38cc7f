#pragma once
// Internal to platform/tween: a polyline or Catmull-Rom curve through points, sampled
// by arc length so a fraction of the length maps to a point at constant speed.
#include <vector>

#include "platform/core/math.h"
#include "platform/tween/tween.h"

namespace engine::detail {

class PathCurve {
 public:
  PathCurve() = default;
  PathCurve(std::vector<Vec3> points, PathSettings settings);

  float Length() const { return lengths_.empty() ? 0 : lengths_.back(); }
  // Point at `fraction` (clamped to 0..1) of the length; exactly the last point at 1.
  Vec3 At(float fraction) const;

 private:
  Vec3 Evaluate(int segment, float u) const;
  int Segments() const { return static_cast<int>(points_.size()) - 1; }

  std::vector<Vec3> points_;
  PathType type_ = PathType::Linear;
  int samples_ = 1;             // per segment
  std::vector<float> lengths_;  // cumulative length at each sample, from 0
};

}  // namespace engine::detail
