#pragma once
// Internal to platform/tween: the shared timing core behind every tween and sequence.
// A core is positioned by its local time (delay included); a negative time means
// "before it starts". The manager advances top-level cores, a sequence positions its
// children, and every user callback is followed by a liveness check, because a
// callback may kill, complete or destroy the target of anything.
#include <cstdint>
#include <functional>

#include "platform/core/lifetime.h"
#include "platform/tween/ease.h"
#include "platform/tween/tween.h"

namespace engine::detail {

class SequenceCore;

constexpr double kBeforeStart = -1;

struct LoopPoint {
  int64_t loop = 0;
  double within = 0;    // seconds into the loop, before yoyo mirroring
  double fraction = 0;  // the same as a share of the loop
  bool atEnd = false;
};

class TweenCore {
 public:
  virtual ~TweenCore() = default;

  // Settings, applied before the core starts.
  float delay = 0;
  int loops = 1;  // -1 endless
  LoopType loopType = LoopType::Restart;
  Ease ease = Ease::OutQuad;
  float overshoot = kDefaultOvershoot;
  float period = 0;
  bool unscaled = false;
  bool paused = false;
  const void* targetKey = nullptr;
  LifeTokenPtr targetToken;
  std::function<void()> onStart, onUpdate, onComplete;

  // One loop, delay excluded.
  virtual double LoopDuration() const = 0;
  virtual SequenceCore* AsSequence() { return nullptr; }
  virtual void SetRelative(bool) {}
  virtual void SetFrom() {}

  double Span() const;  // delay plus every loop; infinite when endless
  bool Alive();         // false once killed, finished or its target died
  bool Dead() const { return dead_; }
  bool Started() const { return started_; }
  bool Nested() const { return parent_ != nullptr; }
  const SequenceCore* Parent() const { return parent_; }
  void SetParent(SequenceCore* parent) { parent_ = parent; }
  void MarkDead() { dead_ = true; }

  // Top level: adds frame time; returns once finished or killed.
  void Advance(double dt);
  // Moves to local time t (clamped to Span). fire = false moves silently (rewinds).
  void Goto(double t, bool fire);
  void Complete();
  void Kill(bool complete);

 protected:
  // Called once, when the delay has passed: read start values here.
  virtual void Begin() {}
  // Shows the state at a point of the timeline.
  virtual void Render(const LoopPoint& at, bool fire) = 0;
  // Shows the state from before the start (rewound past it).
  virtual void RenderBefore() { Render(LoopPoint{}, false); }

  int EffectiveLoops() const;
  bool Mirrored(int64_t loop) const { return loopType == LoopType::Yoyo && loop % 2 == 1; }
  // Runs a callback slot; false when the core did not survive it.
  bool Invoke(std::function<void()>& slot);

 private:
  LoopPoint Locate(double playTime) const;
  bool StartIfNeeded();
  void FinishLoopState(bool atEnd, bool fire);

  double position_ = kBeforeStart;
  double elapsed_ = 0;
  bool started_ = false;
  bool completed_ = false;
  bool completing_ = false;
  bool dead_ = false;
  SequenceCore* parent_ = nullptr;
};

}  // namespace engine::detail
