/*
 * Turns elapsed time into a loop number and a share of that loop, and runs the callbacks around
 * the rendering done by subclasses. Advance adds frame time and calls Goto, which waits out the
 * delay, starts the core once, renders, then settles completion. Liveness is checked again after
 * callbacks, since they may kill the core.
 */
#include "platform/tween/tween_core.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

namespace engine::detail {

int TweenCore::EffectiveLoops() const {
  // An endless loop of nothing would never finish a frame.
  if (loops < 0) return LoopDuration() > 0 ? -1 : 1;
  return std::max(loops, 1);
}

double TweenCore::Span() const {
  int n = EffectiveLoops();
  if (n < 0) return std::numeric_limits<double>::infinity();
  // The delay counts once, not per loop: 0.5 s and three loops of 2 s give 6.5 s.
  return delay + LoopDuration() * n;
}

bool TweenCore::Alive() {
  if (dead_) return false;
  if (targetToken && !targetToken->alive) dead_ = true;
  return !dead_;
}

bool TweenCore::Invoke(std::function<void()>& slot) {
  if (!slot) return Alive();
  if (!Alive()) return false;
  // Moved out so the callback may replace its own slot while it runs.
  std::function<void()> fn = std::move(slot);
  slot = nullptr;
  fn();
  if (!slot) slot = std::move(fn);
  return Alive();
}

LoopPoint TweenCore::Locate(double playTime) const {
  double d = LoopDuration();
  int n = EffectiveLoops();
  if (d <= 0) return {std::max(n, 1) - 1, d, 1, true};
  if (n > 0 && playTime >= d * n) return {n - 1, d, 1, true};
  // With 2 s loops, a play time of 5 gives loop 2, 1 s within it, fraction 0.5.
  auto loop = static_cast<int64_t>(std::floor(playTime / d));
  double within = std::clamp(playTime - static_cast<double>(loop) * d, 0.0, d);
  return {loop, within, within / d, false};
}

void TweenCore::Advance(double dt) {
  if (!Alive() || completing_) return;
  elapsed_ = std::min(elapsed_ + std::max(dt, 0.0), Span());
  Goto(elapsed_, true);
  // A core moved by Goto alone is not marked dead at its end, so it can be rewound and played
  // again.
  if (Alive() && completed_) dead_ = true;
}

bool TweenCore::StartIfNeeded() {
  if (started_) return true;
  started_ = true;
  Begin();
  return Invoke(onStart);
}

void TweenCore::FinishLoopState(bool atEnd, bool fire) {
  if (!atEnd) {
    completed_ = false;
    return;
  }
  if (completed_) return;
  completed_ = true;
  if (fire) Invoke(onComplete);
}

void TweenCore::Goto(double t, bool fire) {
  if (!Alive()) return;
  t = std::min(t, Span());
  // Unchanged time: no repeated writes, so a finished child leaves its value alone.
  if (started_ && t == position_) return;
  position_ = t;
  if (t < delay) {
    completed_ = false;
    if (started_) RenderBefore();
    return;
  }
  if (!StartIfNeeded()) return;
  LoopPoint at = Locate(t - delay);
  Render(at, fire);
  if (fire && !Invoke(onUpdate)) return;
  FinishLoopState(at.atEnd, fire);
}

void TweenCore::Complete() {
  if (!Alive() || completing_) return;
  // Keeps callbacks run by the Goto below from completing or advancing this core again.
  completing_ = true;
  if (loops < 0) {
    // Endless: finish the loop it is in.
    int64_t current = started_ ? Locate(std::max(position_ - delay, 0.0)).loop : 0;
    // An endless core in loop 2 gets 3 loops, which makes Span() finite.
    loops = static_cast<int>(std::min<int64_t>(current + 1, std::numeric_limits<int>::max()));
  }
  Goto(Span(), true);
  completing_ = false;
  dead_ = true;
}

void TweenCore::Kill(bool complete) {
  if (complete) {
    Complete();
  } else {
    dead_ = true;
  }
}

}  // namespace engine::detail
