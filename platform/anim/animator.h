#pragma once
// The animator: a state machine of clips driven by named parameters.
//
// An AnimatorController is shared data (hold it by std::shared_ptr<const
// AnimatorController>): states, each playing one clip at a speed; parameters
// (triggers, bools, ints, floats); transitions from one state or from any
// state, taken when all their conditions hold (and, with an exit time, once
// the state has played that far); and a default state (the first added
// unless set). The Animator behaviour plays a controller on its object:
//
//   auto card = std::make_shared<AnimatorController>();
//   card->AddState("Idle", idleClip);
//   card->AddState("PC_CardTurn", turnClip);
//   card->AddTrigger("Shake");
//   card->AddTransition({.fromAnyState = true, .to = "Shake", .conditions = {{"Shake"}}});
//   card->AddTransition({.from = "Shake", .to = "Idle", .exitTime = 1.0f});
//   object->AddComponent<Animator>(AnimatorSettings{.controller = card});
//
// Each frame (in Update, with scaled time unless asked otherwise) the animator
// takes at most one transition, advances its state, sends the events its
// clips passed (GameObject::SendMessage on the animated object, each once per
// pass, also when a long frame jumps past several) and writes the pose.
// A trigger stays set until a transition that tests it is taken; taking it
// clears the trigger. An unknown parameter or state name gives one warning
// per name and is otherwise ignored.
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animation_clip.h"
#include "platform/anim/clip_binding.h"
#include "platform/core/engine.h"

namespace engine {

enum class ParameterType { Trigger, Bool, Int, Float };

enum class ConditionMode {
  If,        // trigger set / bool true
  IfNot,     // bool false
  Greater,   // int or float above threshold
  Less,      // int or float below threshold
  Equals,    // int equal to threshold
  NotEqual,  // int not equal to threshold
};

struct AnimatorCondition {
  std::string parameter;
  ConditionMode mode = ConditionMode::If;
  float threshold = 0;
};

struct AnimatorTransition {
  std::string from;           // source state (ignored when fromAnyState)
  bool fromAnyState = false;  // tested before the current state's own transitions
  std::string to;
  std::vector<AnimatorCondition> conditions;
  // Normalized time of the source state (1 = one pass) from which the
  // transition may be taken. On a looping state a value below 1 is met once
  // per pass, as the pass goes by it; otherwise it stays met once reached.
  std::optional<float> exitTime;
  float duration = 0;               // seconds of cross-fade; 0 switches at once
  float offset = 0;                 // normalized time the destination starts at
  bool canTransitionToSelf = true;  // any-state only: may restart the current state
};

struct AnimatorState {
  std::string name;
  std::shared_ptr<const AnimationClip> clip;  // nullptr: an empty state one second long
  float speed = 1;                            // below 0 is taken as 0
};

struct AnimatorParameter {
  std::string name;
  ParameterType type = ParameterType::Trigger;
  float defaultValue = 0;  // bools: 0 or 1
};

class AnimatorController {
 public:
  void AddState(std::string name, std::shared_ptr<const AnimationClip> clip, float speed = 1);
  void AddTrigger(std::string name);
  void AddBool(std::string name, bool defaultValue = false);
  void AddInt(std::string name, int defaultValue = 0);
  void AddFloat(std::string name, float defaultValue = 0);
  void AddTransition(AnimatorTransition transition);
  void SetDefaultState(std::string name) { defaultState_ = std::move(name); }

  const std::vector<AnimatorState>& states() const { return states_; }
  const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
  const std::vector<AnimatorTransition>& transitions() const { return transitions_; }
  // The default state's name ("" when there are no states).
  const std::string& defaultState() const;
  int FindState(std::string_view name) const;      // -1 when missing
  int FindParameter(std::string_view name) const;  // -1 when missing

 private:
  std::vector<AnimatorState> states_;
  std::vector<AnimatorParameter> parameters_;
  std::vector<AnimatorTransition> transitions_;
  std::string defaultState_;
};

struct AnimatorSettings {
  std::shared_ptr<const AnimatorController> controller;
  bool unscaledTime = false;  // keep playing while the game's time is paused
  // Off: becoming active again restarts the default state (parameters keep their values).
  bool keepStateOnDisable = false;
};

class Animator : public Behaviour {
 public:
  explicit Animator(AnimatorSettings settings = {});

  // ---- parameters ----
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetInteger(std::string_view name, int value);
  int GetInteger(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  bool GetTrigger(std::string_view name) const;  // still set, not yet taken
  bool HasParameter(std::string_view name) const;

  // ---- states ----
  // Switches to `state` now (no fade), `normalizedTime` into it; it plays from
  // the next update, sending the events it starts on.
  void Play(std::string_view state, float normalizedTime = 0);
  // Back to the default state, parameters at their defaults, children found again.
  void Rebind();
  const std::string& currentStateName() const;  // "" with no controller
  bool IsInState(std::string_view state) const { return currentStateName() == state; }
  // Passes of the current state so far (1.5: half way into the second pass).
  float normalizedTime() const;
  // Seconds one pass of the current state takes at its speed (0 for a single pose).
  float currentStateLength() const;
  bool isInTransition() const { return fade_.has_value(); }
  const std::string& nextStateName() const;  // the fade's destination, "" when none

  // Multiplies every state's speed.
  float speed = 1;
  bool unscaledTime() const { return settings_.unscaledTime; }
  const AnimatorController* controller() const { return settings_.controller.get(); }
  void SetController(std::shared_ptr<const AnimatorController> controller);

  // Runs the animator for `seconds` as Update does (tests and tools).
  void Advance(float seconds);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  struct Playing {
    int state = -1;
    double time = 0;    // seconds into the state, over all its passes
    bool fresh = true;  // events at its start time are still due
  };
  // A transition with its names resolved; copied, so the controller may grow meanwhile.
  struct Transition {
    int from = -1;  // -1: any state
    int to = -1;
    std::vector<std::pair<int, AnimatorCondition>> conditions;  // parameter index
    std::optional<float> exitTime;
    float duration = 0, offset = 0;
    bool canTransitionToSelf = true;
  };
  struct Fade {
    Playing to;
    const Transition* transition = nullptr;
    float elapsed = 0;
  };
  struct Choice {
    const Transition* transition = nullptr;
    double at = 0;  // state time it is taken at
  };

  void Compile();
  void CompileTransition(const AnimatorTransition& transition);
  void ResetState();
  void Enter(Playing& playing, int state, float normalizedTime);
  int Parameter(std::string_view name, ParameterType type) const;
  int Writable(std::string_view name, ParameterType type);
  float Value(std::string_view name, ParameterType type) const;
  bool ConditionsHold(const Transition& t) const;
  std::optional<double> ExitPoint(const Transition& t, double to) const;
  std::optional<Choice> ChooseTransition(double to) const;
  bool Take(const Choice& choice, float leftoverSeconds);
  bool Step(float seconds);
  bool Run(Playing& playing, float seconds);
  bool RunFade(float seconds);
  bool SendEvents(int state, double from, double to, bool includeFrom);
  void Sample(const Playing& playing, anim_detail::Pose& pose);
  void ApplyCurrentPose();
  float StateSpeed(int state) const;
  const AnimationClip* Clip(int state) const;
  double StateLength(int state) const;
  void WarnOnce(const std::string& what) const;

  AnimatorSettings settings_;
  std::vector<Transition> transitions_;
  std::vector<float> values_;  // one per controller parameter
  Playing current_;
  std::optional<Fade> fade_;
  anim_detail::BindingCache bindings_;
  anim_detail::Pose poseFrom_, poseTo_, poseOut_;
  uint64_t generation_ = 0;  // moves when the state is replaced from outside an update
  bool wasDisabled_ = false;
  bool compiled_ = false;
  mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace engine
