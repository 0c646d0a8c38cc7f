/*
 * Runs sequences on a board clock that jumps from one wake time to the next instead of following
 * frames. Start and Advance both go through Resume, which passes an ended sequence to Finish; that
 * frees its frame and makes those joined to it due. Ended entries stay as empty slots until no
 * sequence runs, and Compact then drops them.
 */
#include "games/match3/match3_timeline.h"

#include <algorithm>

namespace cloudhop::match3 {

uint64_t Timeline::Start(Sequence s) {
  Sequence::Handle h = s.Release();
  // Ids begin at 1, so 0 never counts as running and a Join on it goes on without waiting.
  if (!h) return 0;
  const uint64_t id = nextId_++;
  entries_.push_back({id, h});
  Resume(entries_.size() - 1);
  return id;
}

bool Timeline::Running(uint64_t id) const {
  return std::any_of(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id && e.handle; });
}

int Timeline::running() const {
  return int(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return bool(e.handle); }));
}

void Timeline::Resume(size_t entry) {
  const uint64_t id = entries_[entry].id;
  Sequence::Handle h = entries_[entry].handle;
  ++depth_;
  h.resume();
  --depth_;
  // The sequence may have started others, so the entry may have moved.
  if (h.done()) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
    Finish(size_t(it - entries_.begin()));
  }
  if (depth_ == 0) Compact();
}

void Timeline::Finish(size_t entry) {
  const uint64_t id = entries_[entry].id;
  entries_[entry].handle.destroy();
  entries_[entry].handle = {};
  for (Entry& e : entries_) {
    if (e.handle && e.handle.promise().waitingFor == id) {
      e.handle.promise().waitingFor = 0;
      // Waking at now_ lets a joiner run within the same Advance, with no time lost.
      e.handle.promise().wakeAt = now_;
    }
  }
}

void Timeline::Compact() {
  std::erase_if(entries_, [](const Entry& e) { return !e.handle; });
}

void Timeline::Advance(double dt) {
  const double target = now_ + dt;
  for (;;) {
    size_t best = entries_.size();
    double bestAt = target;
    for (size_t i = 0; i < entries_.size(); ++i) {
      const Entry& e = entries_[i];
      if (!e.handle || e.handle.promise().waitingFor != 0) continue;
      const double at = e.handle.promise().wakeAt;
      // The strict comparison keeps the earliest started of equals; the second test admits one due
      // exactly at target.
      if (at < bestAt || (at == bestAt && best == entries_.size())) best = i, bestAt = at;
    }
    if (best == entries_.size()) break;
    now_ = std::max(now_, bestAt);
    Resume(best);
  }
  now_ = target;
}

void Timeline::StopAll() {
  // Destroying a frame runs its locals' destructors, which must not start sequences.
  std::vector<Entry> entries = std::move(entries_);
  entries_.clear();
  for (Entry& e : entries)
    if (e.handle) e.handle.destroy();
}

}  // namespace cloudhop::match3
