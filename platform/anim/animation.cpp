/*
 * Plays one clip at a time on an object by moving a clock forward, sending the events it crosses
 * and then writing the pose. Update turns frame time into seconds, possibly saved up until a
 * shared beat, and hands them to Advance. Event handlers may call back into Play or Stop, so a
 * generation counter and a life token tell Advance whether its clip is still the current one.
 */
#include "platform/anim/animation.h"

#include <cmath>
#include <utility>

#include "platform/core/log.h"

namespace engine {

// At 12 beats a second, 0.25 s falls in beat 3, and a product rounded down to 2.9995 still counts
// as 3.
int64_t PoseBeat(double seconds, float perSecond) {
  // The margin keeps a beat that falls on a frame on that frame despite rounding.
  return static_cast<int64_t>(std::floor(seconds * perSecond + 1e-3));
}

Animation::Animation(AnimationSettings settings) : settings_(std::move(settings)) {}

void Animation::OnEnable() {
  // A clip interrupted by deactivation is still in playing_, so it carries on from where it was.
  if (settings_.playAutomatically && !playing_) Play();
}

bool Animation::Play() {
  if (!settings_.defaultClip.empty()) return Play(settings_.defaultClip);
  if (settings_.clips.empty() || !settings_.clips.front()) return false;
  return Play(settings_.clips.front()->name);
}

bool Animation::Play(std::string_view clipName) {
  const AnimationClip* clip = GetClip(clipName);
  if (!clip) {
    Log::Warning("Animation on \"" + name() + "\": no clip \"" + std::string(clipName) + "\"");
    return false;
  }
  if (clip == playing_) return true;
  ++generation_;
  playing_ = clip;
  time_ = 0;
  // Makes the first Advance include events at time 0, which the crossing test otherwise excludes.
  fresh_ = true;
  return true;
}

void Animation::Stop() {
  ++generation_;
  playing_ = nullptr;
  time_ = 0;
}

bool Animation::IsPlaying(std::string_view clipName) const { return playing_ && playing_->name == clipName; }

void Animation::AddClip(std::shared_ptr<const AnimationClip> clip) {
  if (clip) settings_.clips.push_back(std::move(clip));
}

const AnimationClip* Animation::GetClip(std::string_view clipName) const {
  for (const auto& clip : settings_.clips)
    if (clip && clip->name == clipName) return clip.get();
  return nullptr;
}

void Animation::Update() {
  const TimeState& time = gameObject().engine().time();
  float seconds = settings_.unscaledTime ? time.unscaledDeltaTime : time.deltaTime;
  if (settings_.posesPerSecond > 0) {
    const int64_t beat = PoseBeat(settings_.unscaledTime ? time.unscaledTime : time.time, settings_.posesPerSecond);
    // Time is saved before the early return so none is lost: at 10 beats and 60 frames a second,
    // about six frames reach Advance as one step of 0.1 s.
    owed_ += seconds;
    if (beat == lastBeat_) return;
    lastBeat_ = beat;
    seconds = std::exchange(owed_, 0.0f);
  }
  Advance(seconds);
}

void Animation::Advance(float seconds) {
  if (!playing_) return;
  const AnimationClip* clip = playing_;
  const double from = time_;
  const bool fresh = std::exchange(fresh_, false);
  time_ += seconds;
  // The token is held locally because a handler may destroy this component; it must be tested
  // before any member is read.
  const LifeTokenPtr token = this->token();
  const uint64_t generation = generation_;
  bool going = true;
  clip->ForEachEventCrossed(from, time_, fresh, [&](const AnimationEvent& e) {
    gameObject().SendMessage(e.message);
    going = token->alive && generation == generation_ && isActiveAndEnabled();
    return going;
  });
  if (!token->alive || generation != generation_) return;  // a handler moved on to another clip
  if (going) {
    pose_.clear();
    bindings_.For(gameObject(), *clip).Sample(clip->ClipTime(time_), pose_);
    anim_detail::ApplyPose(pose_);
  }
  // A clip whose last event hid its object has still ended: showing it again must replay it.
  if (!clip->loops() && time_ >= clip->length()) playing_ = nullptr;
}

}  // namespace engine
