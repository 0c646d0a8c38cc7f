/*
 * Connects a clip's tracks to the objects of one tree and moves sampled values onto them. Bind
 * resolves every track once, Sample turns the tracks into a pose at a given time, BlendPoses can
 * merge two poses, and ApplyPose writes the result. Pose values point into the binding's target
 * list, so a pose may be used only while its binding exists and has not been bound again.
 * BindingCache holds each binding on the heap so that these pointers survive the cache growing.
 */
#include "platform/anim/clip_binding.h"

#include <algorithm>

#include "platform/core/log.h"

namespace engine::anim_detail {
namespace {

bool UsesColor(AnimProperty p) { return p == AnimProperty::Color || p == AnimProperty::Alpha; }

GameObject* FindTarget(GameObject& root, const std::string& path) {
  if (path.empty()) return &root;
  Transform* t = root.transform().Find(path);
  return t ? &t->gameObject() : nullptr;
}

// Channels outside the mask keep the object's current value: with kChannelX alone, current (1, 2,
// 3) and v[0] = 5 give (5, 2, 3).
Vec3 Masked(Vec3 current, const AnimValue& v, uint8_t channels) {
  if (channels & kChannelX) current.x = v[0];
  if (channels & kChannelY) current.y = v[1];
  if (channels & kChannelZ) current.z = v[2];
  return current;
}

Color Masked(Color current, const AnimValue& v, uint8_t channels) {
  if (channels & kChannelX) current.r = v[0];
  if (channels & kChannelY) current.g = v[1];
  if (channels & kChannelZ) current.b = v[2];
  if (channels & kChannelW) current.a = v[3];
  return current;
}

void Write(const PoseValue& pv) {
  // The handle is resolved again here because the object may have been destroyed since the pose
  // was sampled.
  GameObject* object = pv.target->object.get();
  if (!object) return;
  Transform& t = object->transform();
  switch (pv.property) {
    case AnimProperty::LocalPosition:
      t.SetLocalPosition(Masked(t.localPosition(), pv.value, pv.channels));
      break;
    case AnimProperty::LocalScale:
      t.SetLocalScale(Masked(t.localScale(), pv.value, pv.channels));
      break;
    case AnimProperty::LocalRotation:
      t.SetLocalRotation(pv.value[0]);
      break;
    case AnimProperty::Color:
      pv.target->color.set(Masked(pv.target->color.get(), pv.value, pv.channels));
      break;
    case AnimProperty::Alpha: {
      Color c = pv.target->color.get();
      c.a = pv.value[0];
      pv.target->color.set(c);
      break;
    }
    case AnimProperty::Active: {
      // Poses carry numbers, so 0.5 and above counts as on. SetActive is called only on a change,
      // not for every pose written.
      bool on = pv.value[0] >= 0.5f;
      if (object->activeSelf() != on) object->SetActive(on);
      break;
    }
  }
}

}  // namespace

void ClipBinding::Bind(GameObject& root, const AnimationClip& clip) {
  // Only the address is kept, so the clip must outlive this binding.
  clip_ = &clip;
  targets_.clear();
  for (const PropertyTrack& track : clip.tracks()) {
    TrackTarget target;
    GameObject* object = FindTarget(root, track.path);
    if (!object) {
      Log::Warning("animation \"" + clip.name + "\" on \"" + root.name() + "\": no child \"" + track.path + "\"");
      target.missing = true;
    } else if (UsesColor(track.property)) {
      target.color = FindColorTarget(*object);
      if (!target.color) {
        Log::Warning("animation \"" + clip.name + "\": \"" + object->name() + "\" has no colour to animate");
        target.missing = true;
      }
    }
    if (!target.missing) target.object = Handle<GameObject>(object);
    // Pushed for a missing track too, because Sample pairs targets and tracks by index.
    targets_.push_back(std::move(target));
  }
}

void ClipBinding::Sample(float clipTime, Pose& out) const {
  const auto& tracks = clip_->tracks();
  for (size_t i = 0; i < tracks.size(); ++i) {
    const TrackTarget& target = targets_[i];
    if (target.missing || !target.object) continue;
    out.push_back({&target, tracks[i].property, tracks[i].channels, tracks[i].Evaluate(clipTime)});
  }
}

// The lookup compares clip addresses only and root matters just on the first call, so a cache
// serves one root until it is cleared.
const ClipBinding& BindingCache::For(GameObject& root, const AnimationClip& clip) {
  for (const auto& b : bindings_)
    if (b->clip() == &clip) return *b;
  bindings_.push_back(std::make_unique<ClipBinding>());
  bindings_.back()->Bind(root, clip);
  return *bindings_.back();
}

void ApplyPose(const Pose& pose) {
  for (const PoseValue& pv : pose) Write(pv);
}

void BlendPoses(const Pose& from, const Pose& to, float weight, Pose& out) {
  // Cleared before the inputs are read, so out must not be one of them.
  out.clear();
  auto same = [](const PoseValue& a, const PoseValue& b) {
    // Compares objects, not TrackTarget pointers, since each clip's binding has its own target for
    // the same object.
    return a.property == b.property && a.target->object.get() == b.target->object.get();
  };
  for (const PoseValue& f : from) {
    bool inTo = std::any_of(to.begin(), to.end(), [&](const PoseValue& t) { return same(f, t); });
    if (!inTo) out.push_back(f);
  }
  for (const PoseValue& t : to) {
    PoseValue blended = t;
    auto match = std::find_if(from.begin(), from.end(), [&](const PoseValue& f) { return same(f, t); });
    if (match != from.end() && t.property != AnimProperty::Active) {
      // A channel both sides drive is mixed: 2 toward 10 at weight 0.25 gives 4. One that only
      // `from` drives is copied over, and one that only `to` drives is already in place.
      for (size_t c = 0; c < blended.value.size(); ++c) {
        const uint8_t bit = static_cast<uint8_t>(1u << c);
        if ((t.channels & bit) && (match->channels & bit))
          blended.value[c] = match->value[c] + (t.value[c] - match->value[c]) * weight;
        else if (match->channels & bit)
          blended.value[c] = match->value[c];
      }
      // The union lets Write set the channels of both sides; if `from` drives x and `to` drives y,
      // both are written.
      blended.channels = static_cast<uint8_t>(t.channels | match->channels);
    }
    out.push_back(blended);
  }
}

}  // namespace engine::anim_detail
