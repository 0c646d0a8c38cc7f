#pragma once
// Private to platform/anim: a clip's tracks bound to the objects of one
// animated tree, and poses (sampled values) written to them or blended.
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/animation_clip.h"
#include "platform/anim/color_target.h"
#include "platform/core/engine.h"

namespace engine::anim_detail {

struct TrackTarget {
  Handle<GameObject> object;
  ColorAccess color;  // for Color and Alpha tracks
  bool missing = false;
};

struct PoseValue {
  const TrackTarget* target;
  AnimProperty property;
  uint8_t channels;
  AnimValue value;
};
using Pose = std::vector<PoseValue>;

class ClipBinding {
 public:
  // Finds each track's object (and colour) under `root`; a path or colour that
  // is not there gives one warning and its track does nothing.
  void Bind(GameObject& root, const AnimationClip& clip);
  const AnimationClip* clip() const { return clip_; }

  // Appends the clip's values at `clipTime` seconds for the targets still alive.
  void Sample(float clipTime, Pose& out) const;

 private:
  const AnimationClip* clip_ = nullptr;
  std::vector<TrackTarget> targets_;  // one per track of clip_
};

// The bindings of every clip an animated object plays, made on first use.
class BindingCache {
 public:
  const ClipBinding& For(GameObject& root, const AnimationClip& clip);
  void Clear() { bindings_.clear(); }

 private:
  std::vector<std::unique_ptr<ClipBinding>> bindings_;
};

// Writes each value to its target; later values for the same target win.
void ApplyPose(const Pose& pose);
// `from` blended toward `to` by `weight` (0..1) into `out`. A value that only
// one side has keeps that side's value; active flags follow `to` at once.
void BlendPoses(const Pose& from, const Pose& to, float weight, Pose& out);

}  // namespace engine::anim_detail
