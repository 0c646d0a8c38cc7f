#pragma once
// Notifications: lists of callbacks with add and remove. Removing (or adding)
// during a dispatch is safe: a removed callback is not called again, one added
// during a dispatch is called from the next dispatch on. Subscribe returns a
// Subscription that removes its callback when it is destroyed or reset; the
// notification must outlive it.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

// A callback's place in a notification, removed when this goes. Move-only.
class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::function<void()> remove) : remove_(std::move(remove)) {}
  Subscription(Subscription&& other) noexcept : remove_(std::exchange(other.remove_, nullptr)) {}
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      Reset();
      remove_ = std::exchange(other.remove_, nullptr);
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { Reset(); }

  // Removes the callback now (nothing when already removed or empty).
  void Reset() {
    if (auto remove = std::exchange(remove_, nullptr)) remove();
  }
  bool active() const { return static_cast<bool>(remove_); }

 private:
  std::function<void()> remove_;
};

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
  // Add, with the removal tied to the returned subscription's life.
  [[nodiscard]] Subscription Subscribe(std::function<void(Args...)> callback) {
    const Id id = Add(std::move(callback));
    return Subscription([this, id] { Remove(id); });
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
