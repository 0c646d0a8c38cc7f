/*
 * Turns keyframed tracks into values at a given time and keeps a clip's tracks and events in time
 * order. The track factories convert vectors, colours, floats and flags to one four-number form,
 * so Evaluate can interpolate them all alike. AddTrack and AddEvent do the sorting that evaluation
 * and event crossing rely on, and record the latest time, which serves as the length when none is
 * set. ClipTime maps a player's running clock into the range that Evaluate is given.
 */
#include "platform/anim/animation_clip.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"

namespace engine {
namespace {

AnimValue Mix(const AnimValue& a, const AnimValue& b, float t) {
  AnimValue out{};
  for (size_t i = 0; i < out.size(); ++i) out[i] = a[i] + (b[i] - a[i]) * t;
  return out;
}

// Catmull-Rom slope at key i, flat at the first and last key.
float Slope(const std::vector<Keyframe>& keys, size_t i, size_t channel) {
  if (i == 0 || i + 1 >= keys.size()) return 0;
  float span = keys[i + 1].time - keys[i - 1].time;
  // Neighbours at 0 s and 2 s with values 0 and 10 give a slope of 5 per second; neighbours
  // sharing one time give 0 instead of a division by zero.
  return span > 0 ? (keys[i + 1].value[channel] - keys[i - 1].value[channel]) / span : 0;
}

// Needs a key after i. Slopes are per second, so they are multiplied by the span to fit t, which
// runs from 0 to 1 between the two keys.
AnimValue Hermite(const std::vector<Keyframe>& keys, size_t i, float t) {
  const Keyframe& k0 = keys[i];
  const Keyframe& k1 = keys[i + 1];
  float span = k1.time - k0.time;
  float t2 = t * t, t3 = t2 * t;
  float h00 = 2 * t3 - 3 * t2 + 1, h10 = t3 - 2 * t2 + t, h01 = -2 * t3 + 3 * t2, h11 = t3 - t2;
  AnimValue out{};
  for (size_t c = 0; c < out.size(); ++c)
    out[c] =
        h00 * k0.value[c] + h10 * span * Slope(keys, i, c) + h01 * k1.value[c] + h11 * span * Slope(keys, i + 1, c);
  return out;
}

template <class T, class ToValue>
PropertyTrack MakeTrack(std::string path, AnimProperty property, Interpolation interpolation,
                        const std::vector<std::pair<float, T>>& keys, ToValue toValue) {
  PropertyTrack track;
  track.path = std::move(path);
  track.property = property;
  track.interpolation = interpolation;
  for (const auto& [time, value] : keys) track.keys.push_back({time, toValue(value)});
  return track;
}

AnimValue FromVec3(Vec3 v) { return {v.x, v.y, v.z, 0}; }
AnimValue FromFloat(float v) { return {v, 0, 0, 0}; }
AnimValue FromColor(Color c) { return {c.r, c.g, c.b, c.a}; }

}  // namespace

// ---- PropertyTrack ----

AnimValue PropertyTrack::Evaluate(float time) const {
  if (keys.empty()) return {};
  // A lone key is caught by this test or the next, so the search below has at least two keys.
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // The last key at or before `time` (keys are few; a clip rarely has more than a dozen).
  size_t i = 0;
  while (i + 2 < keys.size() && keys[i + 1].time <= time) ++i;
  // Of keys sharing a time, the last one wins: with keys at 0, 1, 1 and 2, time 1 stops at the
  // third key, so a doubled key makes a clean jump.
  const Keyframe& k0 = keys[i];
  const Keyframe& k1 = keys[i + 1];
  float span = k1.time - k0.time;
  float t = span > 0 ? (time - k0.time) / span : 1;
  switch (interpolation) {
    case Interpolation::Constant:
      return t >= 1 ? k1.value : k0.value;
    case Interpolation::Smooth:
      return Hermite(keys, i, t);
    case Interpolation::Linear:
      break;
  }
  return Mix(k0.value, k1.value, t);
}

int PropertyTrack::channelCount() const {
  switch (property) {
    case AnimProperty::LocalPosition:
    case AnimProperty::LocalScale:
      return 3;
    case AnimProperty::Color:
      return 4;
    default:
      return 1;
  }
}

PropertyTrack PropertyTrack::Position(std::string path, std::vector<std::pair<float, Vec3>> keys,
                                      Interpolation interpolation) {
  return MakeTrack(std::move(path), AnimProperty::LocalPosition, interpolation, keys, FromVec3);
}
PropertyTrack PropertyTrack::Scale(std::string path, std::vector<std::pair<float, Vec3>> keys,
                                   Interpolation interpolation) {
  return MakeTrack(std::move(path), AnimProperty::LocalScale, interpolation, keys, FromVec3);
}
PropertyTrack PropertyTrack::Rotation(std::string path, std::vector<std::pair<float, float>> keys,
                                      Interpolation interpolation) {
  return MakeTrack(std::move(path), AnimProperty::LocalRotation, interpolation, keys, FromFloat);
}
PropertyTrack PropertyTrack::Tint(std::string path, std::vector<std::pair<float, Color>> keys,
                                  Interpolation interpolation) {
  return MakeTrack(std::move(path), AnimProperty::Color, interpolation, keys, FromColor);
}
PropertyTrack PropertyTrack::Alpha(std::string path, std::vector<std::pair<float, float>> keys,
                                   Interpolation interpolation) {
  return MakeTrack(std::move(path), AnimProperty::Alpha, interpolation, keys, FromFloat);
}
PropertyTrack PropertyTrack::Active(std::string path, std::vector<std::pair<float, bool>> keys) {
  // Flags become 1 or 0 and hold between keys, so no in-between value arises.
  return MakeTrack(std::move(path), AnimProperty::Active, Interpolation::Constant, keys, [](bool on) {
    return AnimValue{on ? 1.0f : 0.0f, 0, 0, 0};
  });
}

// The bits replace the earlier mask instead of narrowing it. The track is moved from, so this is
// called on a temporary or a moved track.
PropertyTrack PropertyTrack::Only(uint8_t channelBits) && {
  channels = channelBits;
  return std::move(*this);
}

// ---- AnimationClip ----

float AnimationClip::length() const { return length_ > 0 ? length_ : lastKeyTime_; }

void AnimationClip::AddTrack(PropertyTrack track) {
  if (track.keys.empty()) {
    Log::Warning("animation clip \"" + name + "\": a track of \"" + track.path + "\" has no keys");
    return;
  }
  // The sort is stable so that keys at the same time keep their given order, which decides the
  // direction of a jump.
  std::stable_sort(track.keys.begin(), track.keys.end(),
                   [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
  lastKeyTime_ = std::max(lastKeyTime_, track.keys.back().time);
  tracks_.push_back(std::move(track));
}

void AnimationClip::AddEvent(float time, std::string message) {
  // upper_bound lands after events of the same time, so they fire in the order they were added.
  auto at = std::upper_bound(events_.begin(), events_.end(), time,
                             [](float t, const AnimationEvent& e) { return t < e.time; });
  events_.insert(at, AnimationEvent{time, std::move(message)});
  lastKeyTime_ = std::max(lastKeyTime_, time);
}

// With a length of 2, an elapsed 5 gives 1 when looping and 2 when not. A looping clip at exactly
// 4 is back at 0, so its end pose is never returned for a whole number of passes.
float AnimationClip::ClipTime(double elapsed) const {
  const double len = length();
  if (len <= 0) return 0;
  if (!loop) return static_cast<float>(std::clamp(elapsed, 0.0, len));
  double t = std::fmod(std::max(elapsed, 0.0), len);
  return static_cast<float>(t);
}

double AnimationClip::NormalizedTime(double elapsed) const {
  const double len = length();
  // Not wrapped or clamped: 5 s into a clip of 2 s reads 2.5, even if the clip does not loop.
  return len > 0 ? elapsed / len : 1.0;
}

}  // namespace engine
