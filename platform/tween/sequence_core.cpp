#include "platform/tween/sequence_core.h"

#include <algorithm>
#include <cmath>

namespace engine::detail {

SequenceCore::~SequenceCore() {
  for (Child& c : children_) {
    c.core->SetParent(nullptr);
    c.core->MarkDead();
  }
}

void SequenceCore::Add(double start, std::shared_ptr<TweenCore> child) {
  double end = start + child->Span();
  auto at =
      std::upper_bound(children_.begin(), children_.end(), start, [](double s, const Child& c) { return s < c.start; });
  child->SetParent(this);
  children_.insert(at, Child{start, std::move(child)});
  duration_ = std::max(duration_, end);
  lastStart_ = start;
}

void SequenceCore::Extend(double seconds) {
  lastStart_ = duration_;
  duration_ += seconds;
}

void SequenceCore::Prepend(double seconds) {
  for (Child& c : children_) c.start += seconds;
  duration_ += seconds;
  lastStart_ += seconds;
}

void SequenceCore::KillChildrenByTarget(const void* key, bool complete) {
  for (size_t i = 0; i < children_.size(); ++i) {
    TweenCore* child = children_[i].core.get();
    if (child->Dead()) continue;
    if (child->targetKey == key) {
      child->Kill(complete);
    } else if (SequenceCore* inner = child->AsSequence()) {
      inner->KillChildrenByTarget(key, complete);
    }
    if (!Alive()) return;
  }
}

void SequenceCore::Render(const LoopPoint& at, bool fire) {
  bool mirrored = Mirrored(at.loop);
  double pos = mirrored ? duration_ - at.within : at.within;
  // Linear keeps exact times, so a callback at 1 s is reached by a step that ends at 1 s.
  if (ease != Ease::Linear && duration_ > 0) {
    double fraction = mirrored ? 1 - at.fraction : at.fraction;
    pos = EaseValue(ease, static_cast<float>(fraction), overshoot, period) * duration_;
  }
  MoveTo(at.loop, pos, fire);
}

// Where the playhead stands when a loop is over. A backwards yoyo loop ends before
// the start, so the next forward loop passes (and fires) callbacks at time 0 again.
double SequenceCore::LoopEndPos(int64_t loop) const { return Mirrored(loop) ? kBeforeStart : duration_; }
double SequenceCore::LoopStartPos(int64_t loop) const { return Mirrored(loop) ? duration_ : kBeforeStart; }

void SequenceCore::MoveTo(int64_t loop, double pos, bool fire) {
  while (loop_ < loop) {
    if (!PlayTo(LoopEndPos(loop_), fire)) return;
    ++loop_;
    // A restart rewinds every child silently, back-to-front, so each shows its start.
    if (loopType == LoopType::Restart && !PlayTo(kBeforeStart, false)) return;
  }
  while (loop_ > loop) {
    if (!PlayTo(LoopStartPos(loop_), fire)) return;
    --loop_;
    if (loopType == LoopType::Restart && !PlayTo(duration_, false)) return;
  }
  PlayTo(pos, fire);
}

bool SequenceCore::Touches(const Child& child, double from, double to) const {
  double lo = std::min(from, to), hi = std::max(from, to);
  return hi >= child.start && lo <= child.start + child.core->Span();
}

// The first child start or end strictly between the playhead and `pos`, else `pos`.
double SequenceCore::NextStop(double pos) const {
  bool forward = pos > pos_;
  double stop = pos;
  for (const Child& child : children_) {
    for (double edge : {child.start, child.start + child.core->Span()}) {
      bool between = forward ? (edge > pos_ && edge < stop) : (edge < pos_ && edge > stop);
      if (between) stop = edge;
    }
  }
  return stop;
}

// A long step is cut at every child start and end, so events fire in timeline order
// and a callback sees its siblings as they are at its own time.
bool SequenceCore::PlayTo(double pos, bool fire) {
  while (pos_ != pos) {
    if (!Sweep(NextStop(pos), fire)) return false;
  }
  return Alive();
}

bool SequenceCore::Sweep(double pos, bool fire) {
  double from = pos_;
  bool forward = pos > from;
  size_t n = children_.size();
  for (size_t k = 0; k < n; ++k) {
    // Re-read by index each time: a callback may have changed anything but the layout.
    const Child& child = children_[forward ? k : n - 1 - k];
    if (child.core->Dead() || !Touches(child, from, pos)) continue;
    TweenCore* core = child.core.get();
    core->Goto(pos - child.start, fire);
    if (!Alive()) return false;
  }
  pos_ = pos;
  return true;
}

}  // namespace engine::detail
