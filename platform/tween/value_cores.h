/*
 * Defines the cores that animate a value reached only through a getter and a setter. EasedCore
 * supplies the duration and the easing, and its subclasses supply Begin, which captures the
 * starting state, and Apply, which writes the value for a given progress. Nothing here holds the
 * animated object itself, so the getter and setter must stay callable for as long as the core
 * runs.
 */
#pragma once
// Internal to platform/tween: cores that write a value through a setter.
#include <vector>

#include "platform/core/math.h"
#include "platform/tween/path_curve.h"
#include "platform/tween/tween_core.h"

namespace engine::detail {

// Eases a loop's progress, then hands it to Apply.
class EasedCore : public TweenCore {
 public:
  explicit EasedCore(float duration) : duration_(duration) {}
  double LoopDuration() const override { return duration_; }

 protected:
  // Progress has already been eased, so it can go below 0 or above 1 and need not grow steadily.
  virtual void Apply(float progress) = 0;
  void Render(const LoopPoint& at, bool fire) override;

 private:
  double duration_;
};

template <class T>
class ValueCore final : public EasedCore {
 public:
  ValueCore(TweenGetter<T> get, TweenSetter<T> set, T end, float duration)
      : EasedCore(duration), get_(std::move(get)), set_(std::move(set)), given_(end) {}
  // Only sets a flag that Begin reads, so it has to be called before Begin to have an effect. The
  // same holds for SetFrom.
  void SetRelative(bool relative) override { relative_ = relative; }
  void SetFrom() override { from_ = true; }

 protected:
  void Begin() override;
  void Apply(float progress) override;

 private:
  TweenGetter<T> get_;
  TweenSetter<T> set_;
  // given_ stays as the caller passed it; start_ and end_ are worked out from it in Begin.
  T given_, start_{}, end_{};
  bool relative_ = false, from_ = false;
};

class AlphaCore final : public EasedCore {
 public:
  AlphaCore(TweenGetter<Color> get, TweenSetter<Color> set, float endAlpha, float duration)
      : EasedCore(duration), get_(std::move(get)), set_(std::move(set)), end_(endAlpha) {}

 protected:
  void Begin() override { start_ = get_().a; }
  void Apply(float progress) override;

 private:
  TweenGetter<Color> get_;
  TweenSetter<Color> set_;
  float start_ = 1, end_;
};

template <class T>
class PunchCore final : public EasedCore {
 public:
  PunchCore(TweenGetter<T> get, TweenSetter<T> set, T punch, float duration, int vibrato, float elasticity);

 protected:
  void Begin() override { start_ = get_(); }
  void Apply(float progress) override;

 private:
  TweenGetter<T> get_;
  TweenSetter<T> set_;
  T punch_, start_{};
  // Number of half sine waves over the whole duration, never below 1.
  int swings_;
  // Share of the punch that swings back past the start, from 0 (none) to 1 (full).
  float elasticity_;
};

class PathCore final : public EasedCore {
 public:
  PathCore(TweenGetter<Vec3> get, TweenSetter<Vec3> set, std::vector<Vec3> points, float duration,
           PathSettings settings)
      : EasedCore(duration),
        get_(std::move(get)),
        set_(std::move(set)),
        points_(std::move(points)),
        settings_(settings) {}

 protected:
  void Begin() override;
  void Apply(float progress) override;

 private:
  TweenGetter<Vec3> get_;
  TweenSetter<Vec3> set_;
  // Excludes the starting position, which Begin puts in front when it builds curve_.
  std::vector<Vec3> points_;
  PathSettings settings_;
  PathCurve curve_;
};

// The larger template bodies live in the .cpp, so a new value type needs a line here and a
// matching instantiation there.
extern template class ValueCore<float>;
extern template class ValueCore<Vec2>;
extern template class ValueCore<Vec3>;
extern template class ValueCore<Color>;
extern template class PunchCore<float>;
extern template class PunchCore<Vec3>;

}  // namespace engine::detail
