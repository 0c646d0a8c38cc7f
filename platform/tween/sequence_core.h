#pragma once
// Internal to platform/tween: a timeline of child cores. Children are kept sorted by
// start time (ties in insertion order) so a forward step reaches them in time order
// and a backward step in reverse: consecutive tweens of one value chain correctly
// even when a single frame jumps over several of them.
#include <memory>
#include <vector>

#include "platform/tween/tween_core.h"

namespace engine::detail {

// A zero-length child that runs its onComplete when the playhead reaches it.
class CallbackCore final : public TweenCore {
 public:
  double LoopDuration() const override { return 0; }

 protected:
  void Render(const LoopPoint&, bool) override {}
};

class SequenceCore final : public TweenCore {
 public:
  SequenceCore() { ease = Ease::Linear; }
  ~SequenceCore() override;

  double LoopDuration() const override { return duration_; }
  SequenceCore* AsSequence() override { return this; }

  // Layout; only before the sequence starts.
  void Add(double start, std::shared_ptr<TweenCore> child);
  void Extend(double seconds);   // AppendInterval
  void Prepend(double seconds);  // PrependInterval
  double LastStart() const { return lastStart_; }

  void KillChildrenByTarget(const void* key, bool complete);

 protected:
  void Render(const LoopPoint& at, bool fire) override;
  void RenderBefore() override { MoveTo(0, kBeforeStart, false); }

 private:
  struct Child {
    double start;
    std::shared_ptr<TweenCore> core;
  };
  void MoveTo(int64_t loop, double pos, bool fire);
  double LoopEndPos(int64_t loop) const;
  double LoopStartPos(int64_t loop) const;
  bool PlayTo(double pos, bool fire);
  double NextStop(double pos) const;
  bool Sweep(double pos, bool fire);
  bool Touches(const Child& child, double from, double to) const;

  std::vector<Child> children_;
  double duration_ = 0;
  double lastStart_ = 0;
  int64_t loop_ = 0;  // playhead: loop and position within it
  double pos_ = kBeforeStart;
};

}  // namespace engine::detail
