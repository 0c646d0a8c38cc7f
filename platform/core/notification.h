#pragma once
// Notifications: lists of callbacks with add and remove. Removing (or adding)
// during a dispatch is safe: a removed callback is not called again, one added
// during a dispatch is called from the next dispatch on.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

template <class... Args>
class Notification {
 public:
  using Id = uint64_t;

  // `owner` lets a screen remove all its callbacks at once (RemoveOwner).
  Id Add(std::function<void(Args...)> callback, const void* owner = nullptr) {
    Id id = ++lastId_;
    entries_.push_back({id, owner, std::move(callback), false});
    return id;
  }
  void Remove(Id id) {
    for (auto& e : entries_)
      if (e.id == id) e.removed = true;
    Compact();
  }
  void RemoveOwner(const void* owner) {
    for (auto& e : entries_)
      if (e.owner == owner) e.removed = true;
    Compact();
  }
  void Clear() {
    for (auto& e : entries_) e.removed = true;
    Compact();
  }
  bool HasOwner(const void* owner) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return !e.removed && e.owner == owner; });
  }
  int size() const {
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.removed; }));
  }

  void Dispatch(Args... args) {
    ++depth_;
    const size_t count = entries_.size();  // added during dispatch: next time
    for (size_t i = 0; i < count; ++i) {
      if (entries_[i].removed) continue;
      auto callback = entries_[i].callback;  // copy: the list may grow meanwhile
      callback(args...);
    }
    --depth_;
    Compact();
  }

 private:
  struct Entry {
    Id id;
    const void* owner;
    std::function<void(Args...)> callback;
    bool removed;
  };
  void Compact() {
    if (depth_ == 0) std::erase_if(entries_, [](const Entry& e) { return e.removed; });
  }

  std::vector<Entry> entries_;
  Id lastId_ = 0;
  int depth_ = 0;
};

}  // namespace engine
