#pragma once
// Small animator controllers for things that answer a touch: a resting
// state that each trigger interrupts with a short reaction before going back
// to rest, and the short shake a game's world gives at a bump. The clips
// pose the object the animator is on (scale and rotation, smooth keys).
#include <memory>
#include <utility>
#include <vector>

#include "platform/anim/anim.h"

namespace cloudhop::kit {

// A clip of scale and rotation keys (seconds, value) on the animator's own object.
std::shared_ptr<engine::AnimationClip> PoseClip(const char* name, float length, bool loop,
                                                std::vector<std::pair<float, engine::Vec3>> scale,
                                                std::vector<std::pair<float, float>> rotation);

// `rest` loops; each trigger plays its clip once (the state takes the clip's
// name), then the controller goes back to `rest`.
std::shared_ptr<engine::AnimatorController> ReactionController(
    const char* rest, std::shared_ptr<engine::AnimationClip> restClip,
    std::vector<std::pair<const char*, std::shared_ptr<engine::AnimationClip>>> reactions);

// "Still", and "Shaking" for 0.4 s at the trigger "Shake".
std::shared_ptr<const engine::AnimatorController> ShakeController();

}  // namespace cloudhop::kit
