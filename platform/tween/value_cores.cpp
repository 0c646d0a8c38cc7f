/*
 * Turns a loop's position into eased progress and writes the matching value through a setter.
 * Render does the easing and passes the result to each core's Apply. Begin must run first, because
 * it reads the live value that Apply then works from. Value and alpha cores blend towards an end,
 * a punch swings around its start, and a path follows a curve.
 */
#include "platform/tween/value_cores.h"

#include <algorithm>
#include <cmath>

namespace engine::detail {
namespace {

float Mix(float a, float b, float t) { return Lerp(a, b, t); }
Vec2 Mix(Vec2 a, Vec2 b, float t) { return Vec2::Lerp(a, b, t); }
Vec3 Mix(Vec3 a, Vec3 b, float t) { return Vec3::Lerp(a, b, t); }
// Overshooting eases must not push a colour outside what can be drawn.
Color Mix(Color a, Color b, float t) {
  Color c = Color::Lerp(a, b, t);
  return {Clamp01(c.r), Clamp01(c.g), Clamp01(c.b), Clamp01(c.a)};
}

float Offset(float a, float b) { return a + b; }
Vec2 Offset(Vec2 a, Vec2 b) { return a + b; }
Vec3 Offset(Vec3 a, Vec3 b) { return a + b; }
Color Offset(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }

}  // namespace

void EasedCore::Render(const LoopPoint& at, bool) {
  // On a mirrored loop 0.25 becomes 0.75, so the same ease is run backwards.
  double fraction = Mirrored(at.loop) ? 1 - at.fraction : at.fraction;
  Apply(EaseValue(ease, static_cast<float>(fraction), overshoot, period));
}

// For a current value of 10 and a relative 3, the tween runs 10 to 13, or 13 to 10 with from_.
template <class T>
void ValueCore<T>::Begin() {
  T current = get_();
  T given = relative_ ? Offset(current, given_) : given_;
  start_ = from_ ? given : current;
  end_ = from_ ? current : given;
}

template <class T>
void ValueCore<T>::Apply(float progress) {
  // Writes end_ itself at the finish, so rounding in the blend cannot leave the value slightly
  // off.
  set_(progress >= 1 ? end_ : Mix(start_, end_, progress));
}

void AlphaCore::Apply(float progress) {
  // Reads the colour afresh each time, so changes others make to r, g and b survive.
  Color c = get_();
  c.a = progress >= 1 ? end_ : Clamp01(Lerp(start_, end_, progress));
  set_(c);
}

// A vibrato of 10 over 0.5 seconds gives 5 swings; at least one is kept.
template <class T>
PunchCore<T>::PunchCore(TweenGetter<T> get, TweenSetter<T> set, T punch, float duration, int vibrato, float elasticity)
    : EasedCore(duration),
      get_(std::move(get)),
      set_(std::move(set)),
      punch_(punch),
      swings_(std::max(1, static_cast<int>(std::lround(vibrato * duration)))),
      elasticity_(Clamp01(elasticity)) {}

template <class T>
void PunchCore<T>::Apply(float progress) {
  if (progress >= 1 || progress <= 0) {
    set_(start_);
    return;
  }
  // Each swing is half a sine wave. Swings to the far side are scaled by elasticity_, and the
  // factor (1 - progress) below fades them all out.
  float wave = std::sin(kPi * static_cast<float>(swings_) * progress);
  if (wave < 0) wave *= elasticity_;
  set_(start_ + punch_ * (wave * (1 - progress)));
}

void PathCore::Begin() {
  // Works on a copy, so points_ never gains the start point and another Begin would not add it
  // twice.
  std::vector<Vec3> points = points_;
  points.insert(points.begin(), get_());
  curve_ = PathCurve(std::move(points), settings_);
}

void PathCore::Apply(float progress) { set_(curve_.At(progress)); }

template class ValueCore<float>;
template class ValueCore<Vec2>;
template class ValueCore<Vec3>;
template class ValueCore<Color>;
template class PunchCore<float>;
template class PunchCore<Vec3>;

}  // namespace engine::detail
