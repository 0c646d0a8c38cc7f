#pragma once
// The plain animation component: a list of clips on an object, one of them
// playing at a time, picked by name.
//
//   game->AddComponent<Animation>(AnimationSettings{.clips = {win, winReset}, .playAutomatically = false});
//   game->GetComponent<Animation>()->Play("PZ_WinAnimation");
//
// It plays in Update with scaled time (unless asked otherwise), sends the
// events it passes (GameObject::SendMessage on its object, once per pass) and
// writes the pose. A clip that does not loop stops on its last pose.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animation_clip.h"
#include "platform/anim/clip_binding.h"
#include "platform/core/engine.h"

namespace engine {

struct AnimationSettings {
  std::vector<std::shared_ptr<const AnimationClip>> clips;
  std::string defaultClip;        // "": the first clip
  bool playAutomatically = true;  // play the default clip whenever the object becomes active
  bool unscaledTime = false;
  // Above 0: the pose is written only on the beats of this rate, which every
  // animation of the same rate shares (time is still kept every frame). For
  // decorations that need not move every frame: frames between beats are left
  // as they were and need not be drawn again.
  float posesPerSecond = 0;
};

// The beat a moment (seconds of game time) falls in at `perSecond` beats a
// second: things posed on beats of one rate change on the same frames.
int64_t PoseBeat(double seconds, float perSecond);

class Animation : public Behaviour {
 public:
  explicit Animation(AnimationSettings settings = {});

  // Plays the default clip; false when there is none.
  bool Play();
  // Plays the named clip from its start, stopping any other. The clip already
  // playing carries on without rewinding. False (one warning) for an unknown name.
  bool Play(std::string_view clipName);
  // Stops where it is; the pose stays as last written.
  void Stop();
  bool isPlaying() const { return playing_ != nullptr; }
  bool IsPlaying(std::string_view clipName) const;
  // Seconds into the playing clip over its passes (0 when none plays).
  double time() const { return playing_ ? time_ : 0; }

  void AddClip(std::shared_ptr<const AnimationClip> clip);
  const AnimationClip* GetClip(std::string_view clipName) const;

  // Plays on for `seconds` as Update does (tests and tools).
  void Advance(float seconds);

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  AnimationSettings settings_;
  const AnimationClip* playing_ = nullptr;
  double time_ = 0;
  bool fresh_ = false;
  uint64_t generation_ = 0;
  int64_t lastBeat_ = INT64_MIN;
  float owed_ = 0;  // seconds played since the last beat
  anim_detail::BindingCache bindings_;
  anim_detail::Pose pose_;
};

}  // namespace engine
