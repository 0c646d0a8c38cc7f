/*
 * Builds animator controllers from code: PoseClip makes the clips, ReactionController wires them
 * around a resting state, and ShakeController is a ready-made pair of the two.
 */
#include "services/behaviours/reactions.h"

#include <string>

namespace cloudhop::kit {

std::shared_ptr<engine::AnimationClip> PoseClip(const char* name, float length, bool loop,
                                                std::vector<std::pair<float, engine::Vec3>> scale,
                                                std::vector<std::pair<float, float>> rotation) {
  auto c = std::make_shared<engine::AnimationClip>(name, length, loop);
  c->AddTrack(engine::PropertyTrack::Scale("", std::move(scale), engine::Interpolation::Smooth));
  c->AddTrack(engine::PropertyTrack::Rotation("", std::move(rotation), engine::Interpolation::Smooth));
  return c;
}

std::shared_ptr<engine::AnimatorController> ReactionController(
    const char* rest, std::shared_ptr<engine::AnimationClip> restClip,
    std::vector<std::pair<const char*, std::shared_ptr<engine::AnimationClip>>> reactions) {
  auto controller = std::make_shared<engine::AnimatorController>();
  controller->AddState(rest, std::move(restClip));
  for (auto& [trigger, clip] : reactions) {
    // The clip's name is the state's key, so the clips need names that differ from each other and
    // from `rest`.
    const std::string state = clip->name;
    controller->AddState(state, clip);
    controller->AddTrigger(trigger);
    // Leaving from any state lets a trigger cut into another reaction as well as into rest; the
    // short blend hides the jump in pose.
    controller->AddTransition({.fromAnyState = true, .to = state, .conditions = {{trigger}}, .duration = 0.05f});
    // No condition here: an exit time of 1 is the clip's end, so the return to rest follows by
    // itself.
    controller->AddTransition({.from = state, .to = rest, .exitTime = 1.0f, .duration = 0.1f});
  }
  controller->SetDefaultState(rest);
  return controller;
}

std::shared_ptr<const engine::AnimatorController> ShakeController() {
  auto still = PoseClip("Still", 1, true, {{0, {1, 1, 1}}, {1, {1, 1, 1}}}, {{0, 0}, {1, 0}});
  // The swings alternate in sign and shrink to 0, and the scale ends at 1, so the last pose
  // matches "Still" and the blend back shows no step.
  auto shake = PoseClip("Shaking", 0.4f, false, {{0, {1, 1, 1}}, {0.1f, {1.03f, 1.03f, 1}}, {0.4f, {1, 1, 1}}},
                        {{0, 0}, {0.07f, 1.6f}, {0.15f, -1.4f}, {0.24f, 0.9f}, {0.32f, -0.4f}, {0.4f, 0}});
  return ReactionController("Still", still, {{"Shake", shake}});
}

}  // namespace cloudhop::kit
