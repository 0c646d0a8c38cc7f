/*
 * Hands out weak handles to tweens and sequences, and steps the cores behind them. Each value
 * factory wraps its getter, setter and settings in a core, adds it to the manager's list, which
 * holds the strong reference, and returns a handle; the static versions go through the current
 * manager and give an empty handle when there is none. Handle calls lock the core first and do
 * nothing once it is gone. Update advances the top-level cores, then compacts the list, dropping
 * dead ones and those a sequence has taken over. Killing never erases from the list, so indices
 * stay valid when a callback does it.
 */
#include "platform/tween/tween.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/core/log.h"
#include "platform/tween/sequence_core.h"
#include "platform/tween/value_cores.h"

namespace engine {
namespace {

// Returns a reference to the pointer, so the same accessor serves for reading and for assigning.
TweenManager*& CurrentSlot() {
  static TweenManager* current = nullptr;
  return current;
}

// Durations may come from content: a bad one is logged and played as instant.
float CheckedDuration(float seconds) {
  // NaN fails the comparison and infinity fails isfinite, so -2, NaN and infinity all end up as 0.
  if (seconds >= 0 && std::isfinite(seconds)) return seconds;
  Log::Warning("tween: invalid duration, playing it as 0 s");
  return 0;
}

// Callers turn a null result into an empty handle, so a chain such as To(...).SetDelay(...) still
// runs and does nothing.
TweenManager* CurrentOrLog() {
  TweenManager* m = TweenManager::Current();
  if (!m) Log::Error("tween: no current TweenManager, tween not created");
  return m;
}

// Climbs from the core through its sequences; one dead link makes the whole chain inactive. It
// reads the tokens itself because Alive() is not const and would mark the core dead.
bool ChainActive(const detail::TweenCore& core) {
  for (const detail::TweenCore* c = &core; c; c = c->Parent()) {
    if (c->Dead() || (c->targetToken && !c->targetToken->alive)) return false;
  }
  return true;
}

}  // namespace

// ---- Tween handle ----

bool Tween::IsActive() const {
  auto core = Lock();
  return core && ChainActive(*core);
}

bool Tween::IsPlaying() const {
  auto core = Lock();
  return core && ChainActive(*core) && !core->paused;
}

Tween& Tween::SetDelay(float seconds) {
  if (auto core = Lock()) {
    assert(!core->Nested() && "a tween's timing is fixed once it is in a sequence");
    // With asserts compiled out, this check is what keeps a nested tween's delay unchanged.
    if (!core->Nested()) core->delay = CheckedDuration(seconds);
  }
  return *this;
}

// The ease has no part in Span(), so unlike delay and loops it may still change once the tween is
// nested.
Tween& Tween::SetEase(Ease ease, float overshootOrAmplitude, float period) {
  if (auto core = Lock()) {
    core->ease = ease;
    core->overshoot = overshootOrAmplitude;
    core->period = period;
  }
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  if (auto core = Lock()) {
    assert(!core->Nested() && "a tween's timing is fixed once it is in a sequence");
    assert((loops == -1 || loops >= 1) && "loops: a count from 1, or -1 for endless");
    if (!core->Nested()) {
      // Any negative count is stored as -1, and 0 becomes 1 when asserts are off.
      core->loops = loops < 0 ? -1 : std::max(loops, 1);
      core->loopType = type;
    }
  }
  return *this;
}

Tween& Tween::SetUpdate(bool unscaled) {
  if (auto core = Lock()) core->unscaled = unscaled;
  return *this;
}

// Replaces key and token together: a later call without a token also removes the one set before.
Tween& Tween::SetTarget(const void* key, LifeTokenPtr token) {
  if (auto core = Lock()) {
    core->targetKey = key;
    core->targetToken = std::move(token);
  }
  return *this;
}

Tween& Tween::SetRelative(bool relative) {
  // A virtual call; the base version ignores it, so only cores that override it react. The same
  // holds for SetFrom.
  if (auto core = Lock()) core->SetRelative(relative);
  return *this;
}

Tween& Tween::From() {
  if (auto core = Lock()) core->SetFrom();
  return *this;
}

Tween& Tween::OnStart(std::function<void()> fn) {
  // Has no effect once the tween has started, because StartIfNeeded runs this slot a single time.
  if (auto core = Lock()) core->onStart = std::move(fn);
  return *this;
}

Tween& Tween::OnUpdate(std::function<void()> fn) {
  if (auto core = Lock()) core->onUpdate = std::move(fn);
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn) {
  if (auto core = Lock()) core->onComplete = std::move(fn);
  return *this;
}

void Tween::Pause() {
  // Update skips paused cores, so their elapsed time stands still and Play resumes from the same
  // point.
  if (auto core = Lock()) core->paused = true;
}

void Tween::Play() {
  if (auto core = Lock()) core->paused = false;
}

void Tween::Kill(bool complete) {
  // The local shared_ptr keeps the core alive while completion runs callbacks, even if one of them
  // destroys the manager's reference.
  if (auto core = Lock()) core->Kill(complete);
}

void Tween::Complete() {
  if (auto core = Lock()) core->Complete();
}

Tween Tween::To(TweenGetter<float> get, TweenSetter<float> set, float end, float duration) {
  TweenManager* m = CurrentOrLog();
  return m ? m->To(std::move(get), std::move(set), end, duration) : Tween{};
}
Tween Tween::To(TweenGetter<Vec2> get, TweenSetter<Vec2> set, Vec2 end, float duration) {
  TweenManager* m = CurrentOrLog();
  return m ? m->To(std::move(get), std::move(set), end, duration) : Tween{};
}
Tween Tween::To(TweenGetter<Vec3> get, TweenSetter<Vec3> set, Vec3 end, float duration) {
  TweenManager* m = CurrentOrLog();
  return m ? m->To(std::move(get), std::move(set), end, duration) : Tween{};
}
Tween Tween::To(TweenGetter<Color> get, TweenSetter<Color> set, Color end, float duration) {
  TweenManager* m = CurrentOrLog();
  return m ? m->To(std::move(get), std::move(set), end, duration) : Tween{};
}
Tween Tween::ToAlpha(TweenGetter<Color> get, TweenSetter<Color> set, float endAlpha, float duration) {
  TweenManager* m = CurrentOrLog();
  return m ? m->ToAlpha(std::move(get), std::move(set), endAlpha, duration) : Tween{};
}
Tween Tween::Punch(TweenGetter<float> get, TweenSetter<float> set, float punch, float duration, int vibrato,
                   float elasticity) {
  TweenManager* m = CurrentOrLog();
  return m ? m->Punch(std::move(get), std::move(set), punch, duration, vibrato, elasticity) : Tween{};
}
Tween Tween::Punch(TweenGetter<Vec3> get, TweenSetter<Vec3> set, Vec3 punch, float duration, int vibrato,
                   float elasticity) {
  TweenManager* m = CurrentOrLog();
  return m ? m->Punch(std::move(get), std::move(set), punch, duration, vibrato, elasticity) : Tween{};
}
Tween Tween::Path(TweenGetter<Vec3> get, TweenSetter<Vec3> set, std::vector<Vec3> points, float duration,
                  PathSettings settings) {
  TweenManager* m = CurrentOrLog();
  return m ? m->Path(std::move(get), std::move(set), std::move(points), duration, settings) : Tween{};
}

// ---- Sequence handle ----

Sequence Sequence::Create() {
  TweenManager* m = CurrentOrLog();
  return m ? m->CreateSequence() : Sequence{};
}

// The unchecked cast holds because a non-empty Sequence is only built by CreateSequence, around a
// SequenceCore. A null pointer stays null.
std::shared_ptr<detail::SequenceCore> Sequence::LockSequence() const {
  return std::static_pointer_cast<detail::SequenceCore>(Lock());
}

namespace {
// Layout changes after the start would move children under a running playhead.
// A programmer error; in a release build the change is left out and the game goes on.
bool Editable(const detail::SequenceCore& seq) {
  // Waiting out the delay does not count as started: with a 2 s delay the layout can still change
  // at 1.5 s.
  bool editable = !seq.Started() && !seq.Nested();
  assert(editable && "a sequence is laid out before it starts and before it is nested");
  if (!editable) Log::Warning("tween: sequence already started or nested, layout change ignored");
  return editable;
}
}  // namespace

// All layout calls that place a child end up here. Dead sequences and children are turned away
// before Editable runs, so they cause neither an assert nor a warning.
bool Sequence::Add(double start, std::shared_ptr<detail::TweenCore> child) {
  auto seq = LockSequence();
  // A child that already died (its target went away) is simply left out.
  if (!seq || !seq->Alive() || !child || !child->Alive() || !Editable(*seq)) return false;
  // Refuses the sequence itself as its own child. Longer ownership cycles are stopped by Editable:
  // if A is already in B, A is nested and cannot take B.
  bool usable = child.get() != seq.get() && !child->Nested() && !child->Started();
  assert(usable && "a tween joins one sequence, before it starts");
  if (!usable) {
    Log::Warning("tween: tween already started or in a sequence, not added");
    return false;
  }
  if (child->loops < 0) {
    assert(!"an endless tween has no end inside a sequence");
    Log::Warning("tween: endless tween in a sequence plays once");
    // An endless child would have an infinite Span(); with one loop its end is a finite time.
    child->loops = 1;
  }
  seq->Add(start, std::move(child));
  return true;
}

Sequence& Sequence::Append(const Tween& tween) {
  // The current loop length becomes the child's start, so in a sequence 1.5 s long the new tween
  // begins at 1.5.
  if (auto seq = LockSequence()) Add(seq->LoopDuration(), tween.Lock());
  return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
  if (auto seq = LockSequence()) Add(seq->LastStart(), tween.Lock());
  return *this;
}

Sequence& Sequence::Insert(float time, const Tween& tween) {
  // A negative or non-finite time is placed at 0.
  Add(CheckedDuration(time), tween.Lock());
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  auto seq = LockSequence();
  if (seq && Editable(*seq)) seq->Extend(CheckedDuration(seconds));
  return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
  auto seq = LockSequence();
  if (seq && Editable(*seq)) seq->Prepend(CheckedDuration(seconds));
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
  if (auto seq = LockSequence()) InsertCallback(static_cast<float>(seq->LoopDuration()), std::move(fn));
  return *this;
}

Sequence& Sequence::InsertCallback(float time, std::function<void()> fn) {
  auto callback = std::make_shared<detail::CallbackCore>();
  // A callback is a child core whose onComplete holds the function, so it fires through the normal
  // completion path. It never enters the manager's list; if Add refuses it, the function is
  // destroyed with it.
  callback->onComplete = std::move(fn);
  Add(CheckedDuration(time), std::move(callback));
  return *this;
}

float Sequence::Duration() const {
  auto seq = LockSequence();
  return seq ? static_cast<float>(seq->LoopDuration()) : 0;
}

// ---- Manager ----

TweenManager::~TweenManager() {
  // Clears the slot only if it still points here, so destroying an old manager leaves a newer
  // current one in place.
  if (CurrentSlot() == this) CurrentSlot() = nullptr;
}

TweenManager* TweenManager::Current() { return CurrentSlot(); }
void TweenManager::SetCurrent(TweenManager* manager) { CurrentSlot() = manager; }

// The list keeps one strong reference; the returned one is turned into a weak handle by the caller
// and then goes away.
std::shared_ptr<detail::TweenCore> TweenManager::Add(std::shared_ptr<detail::TweenCore> core) {
  tweens_.push_back(core);
  return core;
}

// Nothing is read from the getter here. The overloads differ only in the value type of the core
// they create.
Tween TweenManager::To(TweenGetter<float> get, TweenSetter<float> set, float end, float duration) {
  assert(get && set);
  return Tween(
      Add(std::make_shared<detail::ValueCore<float>>(std::move(get), std::move(set), end, CheckedDuration(duration))));
}
Tween TweenManager::To(TweenGetter<Vec2> get, TweenSetter<Vec2> set, Vec2 end, float duration) {
  assert(get && set);
  return Tween(
      Add(std::make_shared<detail::ValueCore<Vec2>>(std::move(get), std::move(set), end, CheckedDuration(duration))));
}
Tween TweenManager::To(TweenGetter<Vec3> get, TweenSetter<Vec3> set, Vec3 end, float duration) {
  assert(get && set);
  return Tween(
      Add(std::make_shared<detail::ValueCore<Vec3>>(std::move(get), std::move(set), end, CheckedDuration(duration))));
}
Tween TweenManager::To(TweenGetter<Color> get, TweenSetter<Color> set, Color end, float duration) {
  assert(get && set);
  return Tween(
      Add(std::make_shared<detail::ValueCore<Color>>(std::move(get), std::move(set), end, CheckedDuration(duration))));
}

Tween TweenManager::ToAlpha(TweenGetter<Color> get, TweenSetter<Color> set, float endAlpha, float duration) {
  assert(get && set);
  return Tween(
      Add(std::make_shared<detail::AlphaCore>(std::move(get), std::move(set), endAlpha, CheckedDuration(duration))));
}

Tween TweenManager::Punch(TweenGetter<float> get, TweenSetter<float> set, float punch, float duration, int vibrato,
                          float elasticity) {
  assert(get && set);
  return Tween(Add(std::make_shared<detail::PunchCore<float>>(std::move(get), std::move(set), punch,
                                                              CheckedDuration(duration), vibrato, elasticity)));
}

Tween TweenManager::Punch(TweenGetter<Vec3> get, TweenSetter<Vec3> set, Vec3 punch, float duration, int vibrato,
                          float elasticity) {
  assert(get && set);
  return Tween(Add(std::make_shared<detail::PunchCore<Vec3>>(std::move(get), std::move(set), punch,
                                                             CheckedDuration(duration), vibrato, elasticity)));
}

Tween TweenManager::Path(TweenGetter<Vec3> get, TweenSetter<Vec3> set, std::vector<Vec3> points, float duration,
                         PathSettings settings) {
  assert(get && set);
  // The tween is created all the same, so its callbacks still run.
  if (points.empty()) Log::Warning("tween: path without points, the value stays where it is");
  return Tween(Add(std::make_shared<detail::PathCore>(std::move(get), std::move(set), std::move(points),
                                                      CheckedDuration(duration), settings)));
}

Sequence TweenManager::CreateSequence() { return Sequence(Add(std::make_shared<detail::SequenceCore>())); }

void TweenManager::Update(float scaledDt, float unscaledDt) {
  assert(!updating_ && "TweenManager::Update called from inside a tween callback");
  if (updating_) return;  // a nested pass would compact the list under the outer one
  updating_ = true;
  // Index loop over the count at entry: callbacks may add tweens (they wait for the next
  // Update) and the vector may grow, but nothing is removed until Compact.
  size_t count = tweens_.size();
  for (size_t i = 0; i < count; ++i) {
    // A raw pointer is enough: growing the vector moves the shared_ptrs but not the cores they
    // own.
    detail::TweenCore* core = tweens_[i].get();
    // A core put into a sequence stays listed until the next Compact; advancing it here too would
    // move it from two sides.
    if (core->Nested() || core->paused || core->Dead()) continue;
    core->Advance(core->unscaled ? unscaledDt : scaledDt);
  }
  updating_ = false;
  Compact();
}

void TweenManager::Compact() {
  // For nested cores this drops just the manager's reference, as the sequence has its own. Alive()
  // also checks the token, so a paused tween whose target died is removed although Update skipped
  // it.
  std::erase_if(tweens_, [](const std::shared_ptr<detail::TweenCore>& c) { return c->Nested() || !c->Alive(); });
}

// Tweens added by completion callbacks lie beyond the count taken at entry and are spared. A null
// key matches the tweens that never had a key set.
void TweenManager::KillByTarget(const void* key, bool complete) {
  size_t count = tweens_.size();
  for (size_t i = 0; i < count; ++i) {
    detail::TweenCore* core = tweens_[i].get();
    if (core->Nested() || core->Dead()) continue;
    // A sequence that matches is killed as a whole; otherwise its children are searched for the
    // key.
    if (core->targetKey == key) {
      core->Kill(complete);
    } else if (detail::SequenceCore* seq = core->AsSequence()) {
      seq->KillChildrenByTarget(key, complete);
    }
  }
}

void TweenManager::KillAll(bool complete) {
  size_t count = tweens_.size();
  for (size_t i = 0; i < count; ++i) {
    detail::TweenCore* core = tweens_[i].get();
    // Nested cores are left to their sequence. Dead ones need no check, since killing them again
    // changes nothing.
    if (!core->Nested()) core->Kill(complete);
  }
}

// Paused and delayed tweens count too. The token is read directly because Dead() does not show a
// lost target until Alive() has been called.
int TweenManager::ActiveCount() const {
  return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(), [](const auto& c) {
    return !c->Nested() && !c->Dead() && !(c->targetToken && !c->targetToken->alive);
  }));
}

}  // namespace engine
