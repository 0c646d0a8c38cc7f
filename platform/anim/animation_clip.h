#pragma once
// Animation clips: keyframed property tracks and named events over a length
// in seconds. A clip is shared data (hold it by std::shared_ptr<const
// AnimationClip>); the Animator and the Animation component play it on an
// object, reaching the object itself or a child by path.
//
//   auto turn = std::make_shared<AnimationClip>("PC_CardTurn", 0.5f);
//   turn->AddTrack(PropertyTrack::Scale("", {{0, {1, 1, 1}}, {0.25f, {0, 1, 1}}, {0.5f, {1, 1, 1}}}));
//   turn->AddEvent(0.25f, "SetCard");   // GameObject::SendMessage("SetCard")
//   turn->AddEvent(0.5f, "AnimationEnded");
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/math.h"

namespace engine {

// What a track writes on its target object.
enum class AnimProperty {
  LocalPosition,  // Vec3, world units (canvas units under a UI rectangle)
  LocalScale,     // Vec3
  LocalRotation,  // degrees about z
  Color,          // RGBA of the target's colour (see color_target.h)
  Alpha,          // the alpha of that colour only
  Active,         // the object's active flag (on at values >= 0.5)
};

enum class Interpolation {
  Linear,    // straight between keys
  Constant,  // holds each key's value until the next key
  Smooth,    // cubic through the keys (Catmull-Rom slopes, flat at the ends)
};

// Up to four numbers; how many are used depends on the property.
using AnimValue = std::array<float, 4>;

struct Keyframe {
  float time = 0;  // seconds from the clip's start
  AnimValue value{};
};

// Channel bits of PropertyTrack::channels: x/r, y/g, z/b, a.
inline constexpr uint8_t kChannelX = 1, kChannelY = 2, kChannelZ = 4, kChannelW = 8, kAllChannels = 15;

struct PropertyTrack {
  std::string path;  // "" for the animated object itself, else a child path "Hand/Finger"
  AnimProperty property = AnimProperty::LocalPosition;
  Interpolation interpolation = Interpolation::Linear;
  uint8_t channels = kAllChannels;  // the others keep the target's current value
  std::vector<Keyframe> keys;       // sorted by time when added through AnimationClip

  // Value at `time` seconds; before the first key the first value, after the
  // last key the last value; zeros with no keys.
  AnimValue Evaluate(float time) const;
  int channelCount() const;  // 3, 1, 4, 1 or 1 by property

  static PropertyTrack Position(std::string path, std::vector<std::pair<float, Vec3>> keys,
                                Interpolation interpolation = Interpolation::Linear);
  static PropertyTrack Scale(std::string path, std::vector<std::pair<float, Vec3>> keys,
                             Interpolation interpolation = Interpolation::Linear);
  static PropertyTrack Rotation(std::string path, std::vector<std::pair<float, float>> keys,
                                Interpolation interpolation = Interpolation::Linear);
  static PropertyTrack Tint(std::string path, std::vector<std::pair<float, Color>> keys,
                            Interpolation interpolation = Interpolation::Linear);
  static PropertyTrack Alpha(std::string path, std::vector<std::pair<float, float>> keys,
                             Interpolation interpolation = Interpolation::Linear);
  static PropertyTrack Active(std::string path, std::vector<std::pair<float, bool>> keys);

  // The same track writing only the given channels (for example scale x alone).
  PropertyTrack Only(uint8_t channelBits) &&;
};

struct AnimationEvent {
  float time = 0;       // seconds from the clip's start, 0..length
  std::string message;  // sent with GameObject::SendMessage to the animated object
};

class AnimationClip {
 public:
  AnimationClip() = default;
  // `length` 0: the time of the last key or event.
  explicit AnimationClip(std::string clipName, float clipLength = 0, bool looping = false)
      : name(std::move(clipName)), loop(looping), length_(clipLength) {}

  std::string name;
  bool loop = false;

  // Seconds one pass takes; 0 for a clip that is a single pose.
  float length() const;
  void SetLength(float seconds) { length_ = seconds; }

  // Keys are sorted by time; a track with no keys is dropped with a warning.
  void AddTrack(PropertyTrack track);
  // An event outside 0..length fires at the nearer end.
  void AddEvent(float time, std::string message);

  const std::vector<PropertyTrack>& tracks() const { return tracks_; }
  // Sorted by time; equal times keep the order they were added in.
  const std::vector<AnimationEvent>& events() const { return events_; }

  // Where a time that has run on since the start (over loops) falls in the clip.
  float ClipTime(double elapsed) const;
  // Elapsed time over length: 1.5 is half way through a looping clip's second
  // pass; a single-pose clip reads 1 at once.
  double NormalizedTime(double elapsed) const;
  bool loops() const { return loop && length() > 0; }

  // Calls `fire(event)` for every event passed while the elapsed time moves
  // from `from` to `to` (from excluded unless `includeFrom`), in time order,
  // once per loop for looping clips. Stops early when `fire` returns false.
  template <class F>
  void ForEachEventCrossed(double from, double to, bool includeFrom, F&& fire) const;

 private:
  float lastKeyTime_ = 0;
  float length_ = 0;
  std::vector<PropertyTrack> tracks_;
  std::vector<AnimationEvent> events_;
};

// ---- template definitions ----

template <class F>
void AnimationClip::ForEachEventCrossed(double from, double to, bool includeFrom, F&& fire) const {
  if (events_.empty() || to < from) return;
  const double len = length();
  auto crossed = [&](double t) { return (includeFrom ? t >= from : t > from) && t <= to; };
  if (!loops()) {
    for (const AnimationEvent& e : events_)
      if (crossed(std::min<double>(e.time, len)) && !fire(e)) return;
    return;
  }
  // Pass by pass, so a big step over several loops keeps the events in order.
  for (double pass = std::floor(from / len); pass * len <= to; pass += 1) {
    for (const AnimationEvent& e : events_) {
      double t = pass * len + std::clamp<double>(e.time, 0, len);
      if (crossed(t) && !fire(e)) return;
    }
  }
}

}  // namespace engine
