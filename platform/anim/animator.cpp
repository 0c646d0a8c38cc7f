/*
 * Runs a state machine over clips: parameters set by game code decide which transition is taken,
 * and the current state, or two states during a fade, supplies the pose. Compile turns the
 * controller's names into indices and gives this animator its own parameter values, while the
 * controller stays shared and unchanged. Each Advance makes one Step, which either continues a
 * fade or looks for a transition, and then writes the pose. Events are sent during the step, so
 * handlers can replace the state midway; generation_ and the life token detect that, and false is
 * passed up to end the update.
 */
#include "platform/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"

namespace engine {
namespace {
const std::string kNone;

const char* TypeName(ParameterType type) {
  switch (type) {
    case ParameterType::Trigger:
      return "trigger";
    case ParameterType::Bool:
      return "bool";
    case ParameterType::Int:
      return "int";
    case ParameterType::Float:
      return "float";
  }
  return "?";
}
}  // namespace

// ---- AnimatorController ----

void AnimatorController::AddState(std::string name, std::shared_ptr<const AnimationClip> clip, float speed) {
  // States are found by name and the first match wins, so a second one of the same name could
  // never be reached.
  if (FindState(name) >= 0) {
    Log::Warning("animator controller: state \"" + name + "\" added twice; the first is kept");
    return;
  }
  // A negative speed becomes 0, which holds the state still.
  states_.push_back({std::move(name), std::move(clip), std::max(speed, 0.0f)});
}

// All four kinds share one float per parameter: a trigger or bool is 0 or 1, and an int is
// converted.
void AnimatorController::AddTrigger(std::string name) {
  parameters_.push_back({std::move(name), ParameterType::Trigger, 0});
}
void AnimatorController::AddBool(std::string name, bool defaultValue) {
  parameters_.push_back({std::move(name), ParameterType::Bool, defaultValue ? 1.0f : 0.0f});
}
void AnimatorController::AddInt(std::string name, int defaultValue) {
  parameters_.push_back({std::move(name), ParameterType::Int, static_cast<float>(defaultValue)});
}
void AnimatorController::AddFloat(std::string name, float defaultValue) {
  parameters_.push_back({std::move(name), ParameterType::Float, defaultValue});
}
void AnimatorController::AddTransition(AnimatorTransition transition) { transitions_.push_back(std::move(transition)); }

// A default name that matches no state falls back to the first state added; with no states the
// result is empty.
const std::string& AnimatorController::defaultState() const {
  if (!defaultState_.empty() && FindState(defaultState_) >= 0) return defaultState_;
  return states_.empty() ? kNone : states_.front().name;
}

int AnimatorController::FindState(std::string_view name) const {
  for (size_t i = 0; i < states_.size(); ++i)
    if (states_[i].name == name) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindParameter(std::string_view name) const {
  for (size_t i = 0; i < parameters_.size(); ++i)
    if (parameters_[i].name == name) return static_cast<int>(i);
  return -1;
}

// ---- Animator: set-up ----

Animator::Animator(AnimatorSettings settings) : settings_(std::move(settings)) {}

void Animator::Awake() {
  if (!compiled_) Compile();
}

void Animator::OnEnable() {
  // Coming back after a disable restarts the default state but leaves parameter values as they
  // were, since only Compile resets those.
  if (wasDisabled_ && !settings_.keepStateOnDisable) ResetState();
  wasDisabled_ = false;
}

void Animator::OnDisable() { wasDisabled_ = true; }

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  settings_.controller = std::move(controller);
  // Bindings made for the old controller's clips are dropped before the new one is compiled.
  bindings_.Clear();
  Compile();
}

// Besides finding its targets again, this puts parameters back to their defaults and restarts the
// default state, because it goes through Compile.
void Animator::Rebind() {
  bindings_.Clear();
  Compile();
}

// Resolves names to indices once, so frames never look names up.
void Animator::Compile() {
  compiled_ = true;
  transitions_.clear();
  values_.clear();
  const AnimatorController* c = settings_.controller.get();
  if (c) {
    // Values are pushed in the controller's order, so one index serves both parameters() and
    // values_.
    for (const AnimatorParameter& p : c->parameters()) values_.push_back(p.defaultValue);
    for (const AnimatorTransition& t : c->transitions()) CompileTransition(t);
  }
  // This also drops any fade, whose transition pointer refers to the list cleared above.
  ResetState();
}

void Animator::CompileTransition(const AnimatorTransition& t) {
  const AnimatorController& c = *settings_.controller;
  // A from of -1 stands for any state, but FindState returns the same number for a missing one, so
  // the check below asks fromAnyState as well.
  Transition compiled{t.fromAnyState ? -1 : c.FindState(t.from),
                      c.FindState(t.to),
                      {},
                      t.exitTime,
                      t.duration,
                      t.offset,
                      t.canTransitionToSelf};
  std::string what =
      "Animator on \"" + name() + "\": transition " + (t.fromAnyState ? "Any State" : t.from) + " -> " + t.to;
  if ((!t.fromAnyState && compiled.from < 0) || compiled.to < 0) {
    Log::Warning(what + " names a missing state; it is left out");
    return;
  }
  for (const AnimatorCondition& cond : t.conditions) {
    int p = c.FindParameter(cond.parameter);
    if (p < 0) {
      Log::Warning(what + " tests a missing parameter \"" + cond.parameter + "\"; it is left out");
      return;
    }
    compiled.conditions.emplace_back(p, cond);
  }
  // Such a transition would hold on every step and leave its state at once.
  if (compiled.conditions.empty() && !t.exitTime) {
    Log::Warning(what + " has neither conditions nor an exit time; it is left out");
    return;
  }
  transitions_.push_back(std::move(compiled));
}

void Animator::ResetState() {
  // Tells an event loop further up the call stack that the state it was playing has been replaced.
  ++generation_;
  fade_.reset();
  const AnimatorController* c = settings_.controller.get();
  Enter(current_, c ? c->FindState(c->defaultState()) : -1, 0);
}

// The start is a fraction of the length: 0.5 in a clip of 2 s starts at 1 s. Marking it fresh lets
// an event exactly at that point fire.
void Animator::Enter(Playing& playing, int state, float normalizedTime) {
  playing.state = state;
  playing.time = state >= 0 ? normalizedTime * StateLength(state) : 0;
  playing.fresh = true;
}

// ---- parameters ----

void Animator::WarnOnce(const std::string& what) const {
  // insert reports whether the text is new, so a mistake repeated each frame is logged once per
  // animator.
  if (warned_.insert(what).second) Log::Warning("Animator on \"" + name() + "\": " + what);
}

int Animator::Parameter(std::string_view param, ParameterType type) const {
  const AnimatorController* c = settings_.controller.get();
  int index = c ? c->FindParameter(param) : -1;
  if (index < 0) {
    WarnOnce("no parameter \"" + std::string(param) + "\"");
    return -1;
  }
  // The shared controller can grow after Compile. The new parameter has an index but no slot in
  // values_, so using it would read past the end.
  if (compiled_ && index >= static_cast<int>(values_.size())) {
    WarnOnce("parameter \"" + std::string(param) + "\" was added after the animator started");
    return -1;
  }
  if (c->parameters()[index].type != type) {
    WarnOnce("parameter \"" + std::string(param) + "\" is not a " + TypeName(type));
    return -1;
  }
  return index;
}

int Animator::Writable(std::string_view param, ParameterType type) {
  // Compiling before the write keeps it: Awake then sees compiled_ set and does not overwrite the
  // value with its default.
  if (!compiled_) Compile();
  return Parameter(param, type);
}

void Animator::SetTrigger(std::string_view param) {
  if (int i = Writable(param, ParameterType::Trigger); i >= 0) values_[i] = 1;
}
void Animator::ResetTrigger(std::string_view param) {
  if (int i = Writable(param, ParameterType::Trigger); i >= 0) values_[i] = 0;
}
void Animator::SetBool(std::string_view param, bool value) {
  if (int i = Writable(param, ParameterType::Bool); i >= 0) values_[i] = value ? 1.0f : 0.0f;
}
void Animator::SetInteger(std::string_view param, int value) {
  if (int i = Writable(param, ParameterType::Int); i >= 0) values_[i] = static_cast<float>(value);
}
void Animator::SetFloat(std::string_view param, float value) {
  if (int i = Writable(param, ParameterType::Float); i >= 0) values_[i] = value;
}

float Animator::Value(std::string_view param, ParameterType type) const {
  // A const read cannot compile, so until then it answers with the controller's default. Parameter
  // is still called, to check the type and warn.
  if (!compiled_) {
    int i = settings_.controller ? settings_.controller->FindParameter(param) : -1;
    return i >= 0 && Parameter(param, type) >= 0 ? settings_.controller->parameters()[i].defaultValue : 0;
  }
  int i = Parameter(param, type);
  return i >= 0 ? values_[i] : 0;
}

bool Animator::GetBool(std::string_view param) const { return Value(param, ParameterType::Bool) != 0; }
int Animator::GetInteger(std::string_view param) const {
  return static_cast<int>(std::lround(Value(param, ParameterType::Int)));
}
float Animator::GetFloat(std::string_view param) const { return Value(param, ParameterType::Float); }
bool Animator::GetTrigger(std::string_view param) const { return Value(param, ParameterType::Trigger) != 0; }

bool Animator::HasParameter(std::string_view param) const {
  return settings_.controller && settings_.controller->FindParameter(param) >= 0;
}

// ---- states ----

void Animator::Play(std::string_view state, float normalizedTime) {
  if (!compiled_) Compile();
  int index = settings_.controller ? settings_.controller->FindState(state) : -1;
  if (index < 0) {
    WarnOnce("no state \"" + std::string(state) + "\"");
    return;
  }
  // Unlike Animation::Play, naming the state already playing restarts it, and any fade is cut off.
  ++generation_;
  fade_.reset();
  Enter(current_, index, normalizedTime);
}

const std::string& Animator::currentStateName() const {
  if (current_.state < 0) return kNone;
  return settings_.controller->states()[current_.state].name;
}

const std::string& Animator::nextStateName() const {
  if (!fade_) return kNone;
  return settings_.controller->states()[fade_->to.state].name;
}

float Animator::normalizedTime() const {
  if (current_.state < 0) return 0;
  const AnimationClip* clip = Clip(current_.state);
  // A state without a clip counts as 1 s long, so its time in seconds is already its normalized
  // time.
  return static_cast<float>(clip ? clip->NormalizedTime(current_.time) : current_.time);
}

float Animator::currentStateLength() const {
  if (current_.state < 0) return 0;
  float rate = StateSpeed(current_.state);
  // Speed counts here: a clip of 2 s at speed 0.5 takes 4 s. A stopped state gives 0 instead of
  // dividing by zero.
  return rate > 0 ? static_cast<float>(StateLength(current_.state) / rate) : 0;
}

const AnimationClip* Animator::Clip(int state) const {
  return state >= 0 ? settings_.controller->states()[state].clip.get() : nullptr;
}

double Animator::StateLength(int state) const {
  const AnimationClip* clip = Clip(state);
  return clip ? clip->length() : 1.0;
}

float Animator::StateSpeed(int state) const {
  // The animator's own speed is clamped as well, so state time does not run backwards; event
  // crossing fires nothing for a backward step.
  return settings_.controller->states()[state].speed * std::max(speed, 0.0f);
}

// ---- transitions ----

bool Animator::ConditionsHold(const Transition& t) const {
  // All conditions must hold. An empty list passes, which is how a transition with just an exit
  // time works.
  for (const auto& [index, cond] : t.conditions) {
    float v = values_[index];
    bool ok = false;
    switch (cond.mode) {
      case ConditionMode::If:
        ok = v != 0;
        break;
      case ConditionMode::IfNot:
        ok = v == 0;
        break;
      case ConditionMode::Greater:
        ok = v > cond.threshold;
        break;
      case ConditionMode::Less:
        ok = v < cond.threshold;
        break;
      case ConditionMode::Equals:
        ok = v == cond.threshold;
        break;
      case ConditionMode::NotEqual:
        ok = v != cond.threshold;
        break;
    }
    if (!ok) return false;
  }
  return true;
}

// The first state time in this step (from the current time up to `to`) at
// which the exit time is met.
std::optional<double> Animator::ExitPoint(const Transition& t, double to) const {
  const double from = current_.time;
  const double length = StateLength(current_.state);
  const AnimationClip* clip = Clip(current_.state);
  const double exit = *t.exitTime;
  // A single-pose clip has no duration to wait for, so its exit time is met at once.
  if (length <= 0) return from;
  // Here the exit time is counted once from the state's start: 1.5 on a looping clip of 2 s means
  // 3 s. If that moment has passed, the exit is due now.
  if (!(clip && clip->loops()) || exit >= 1) {
    double point = exit * length;
    if (point <= from) return from;
    return point <= to ? std::optional<double>(point) : std::nullopt;
  }
  // Below 1, a looping clip offers the exit point in each pass. With length 2, exit 0.75 and time
  // 3, the formula gives 1.5 and the loop moves it to 3.5. A point exactly at the current time
  // counts only in a fresh state, since otherwise the previous step already covered it.
  double point = (std::floor(from / length - exit) + exit) * length;
  while (point < from || (!current_.fresh && point <= from)) point += length;
  return point <= to ? std::optional<double>(point) : std::nullopt;
}

std::optional<Animator::Choice> Animator::ChooseTransition(double to) const {
  std::optional<Choice> best;
  auto consider = [&](const Transition& t) {
    if (!ConditionsHold(t)) return;
    if (t.from < 0 && t.to == current_.state && !t.canTransitionToSelf) return;
    // Without an exit time the transition is due at the current time, before any of this step is
    // played.
    std::optional<double> at = t.exitTime ? ExitPoint(t, to) : current_.time;
    // The earliest moment wins. The strict comparison leaves ties to the one considered first, so
    // any-state transitions beat those of the current state, and then the order of adding decides.
    if (at && (!best || *at < best->at)) best = Choice{&t, *at};
  };
  for (const Transition& t : transitions_)
    if (t.from < 0) consider(t);
  for (const Transition& t : transitions_)
    if (t.from >= 0 && t.from == current_.state) consider(t);
  return best;
}

bool Animator::Take(const Choice& choice, float leftoverSeconds) {
  const Transition& t = *choice.transition;
  // Triggers are used up only by the transition that is taken, and before the new state's events
  // run, so a handler that sets one again keeps it for a later step.
  for (const auto& [index, cond] : t.conditions)
    if (settings_.controller->parameters()[index].type == ParameterType::Trigger) values_[index] = 0;
  if (t.duration <= 0) {
    Enter(current_, t.to, t.offset);
    return Run(current_, leftoverSeconds);
  }
  fade_ = Fade{};
  // Points into transitions_, so that list must stay unchanged while the fade lasts; Compile is
  // what rebuilds it, and it ends the fade.
  fade_->transition = &t;
  Enter(fade_->to, t.to, t.offset);
  return RunFade(leftoverSeconds);
}

// ---- playing ----

void Animator::Update() {
  const TimeState& time = gameObject().engine().time();
  Advance(settings_.unscaledTime ? time.unscaledDeltaTime : time.deltaTime);
}

void Animator::Advance(float seconds) {
  if (!compiled_) Compile();
  if (current_.state < 0) return;
  // After a false result the animator may be destroyed, so nothing of it is touched and no pose is
  // written.
  if (!Step(seconds)) return;
  ApplyCurrentPose();
}

// False when an event handler replaced the state, disabled or destroyed the
// animator: the rest of this update is left to the next one.
bool Animator::Step(float seconds) {
  // No transition is looked for during a fade; a trigger set meanwhile stays set until a later
  // step can use it.
  if (fade_) return RunFade(seconds);
  const float rate = StateSpeed(current_.state);
  std::optional<Choice> choice = ChooseTransition(current_.time + seconds * rate);
  if (!choice) return Run(current_, seconds);
  const double from = current_.time;
  const bool fresh = current_.fresh;
  // Time is stored before the events go out, so handlers read the exit moment and a Play made by
  // one of them is not overwritten afterwards.
  current_.time = choice->at;
  current_.fresh = false;
  if (!SendEvents(current_.state, from, choice->at, fresh)) return false;
  // Converts state time back to seconds: going from 0.9 to an exit at 1.0 at speed 2 uses 0.05 s,
  // so a step of 0.1 s leaves 0.05 s for the new state.
  float used = rate > 0 ? static_cast<float>((choice->at - from) / rate) : 0;
  return Take(*choice, std::max(seconds - used, 0.0f));
}

bool Animator::Run(Playing& playing, float seconds) {
  const double from = playing.time;
  const bool fresh = playing.fresh;
  playing.time += seconds * StateSpeed(playing.state);
  playing.fresh = false;
  // `playing` may lie inside fade_, which a handler can reset, so it is not used again once the
  // events are sent.
  return SendEvents(playing.state, from, playing.time, fresh);
}

bool Animator::RunFade(float seconds) {
  const uint64_t generation = generation_;
  // Both states keep running and sending events during a fade, the outgoing one first. If a
  // handler interferes, fade_ may be gone, so the function leaves before reading it.
  if (!Run(current_, seconds)) return false;
  if (!Run(fade_->to, seconds)) return false;
  if (generation != generation_) return false;
  fade_->elapsed += seconds;
  if (fade_->elapsed >= fade_->transition->duration) {
    // The new state keeps the time it gained during the fade, so it continues without a jump, and
    // this update's pose is already its own.
    current_ = fade_->to;
    fade_.reset();
  }
  return true;
}

bool Animator::SendEvents(int state, double from, double to, bool includeFrom) {
  const AnimationClip* clip = Clip(state);
  if (!clip) return true;
  // Held locally so that it outlives the component; a handler may destroy the animator, and alive
  // is tested before any member.
  const LifeTokenPtr token = this->token();
  const uint64_t generation = generation_;
  bool going = true;
  clip->ForEachEventCrossed(from, to, includeFrom, [&](const AnimationEvent& e) {
    bool handled = gameObject().SendMessage(e.message);
    going = token->alive && generation == generation_ && isActiveAndEnabled();
    if (!handled && token->alive) WarnOnce("event \"" + e.message + "\" of \"" + clip->name + "\" has no receiver");
    return going;
  });
  return going;
}

void Animator::Sample(const Playing& playing, anim_detail::Pose& pose) {
  const AnimationClip* clip = Clip(playing.state);
  // A state without a clip adds nothing to the pose.
  if (!clip) return;
  bindings_.For(gameObject(), *clip).Sample(clip->ClipTime(playing.time), pose);
}

void Animator::ApplyCurrentPose() {
  poseFrom_.clear();
  Sample(current_, poseFrom_);
  if (!fade_) {
    anim_detail::ApplyPose(poseFrom_);
    return;
  }
  poseTo_.clear();
  Sample(fade_->to, poseTo_);
  // Take starts a fade only for a duration above 0, so the division is defined; 0.1 s into a fade
  // of 0.4 s gives the new state a weight of 0.25.
  float weight = std::clamp(fade_->elapsed / fade_->transition->duration, 0.0f, 1.0f);
  anim_detail::BlendPoses(poseFrom_, poseTo_, weight, poseOut_);
  anim_detail::ApplyPose(poseOut_);
}

}  // namespace engine
