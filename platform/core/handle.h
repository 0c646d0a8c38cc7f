#pragma once
// Weak references between objects: a handle reads as empty once its target
// is destroyed, so a stale reference is detectable instead of dangling.
#include <cassert>

#include "platform/core/lifetime.h"

namespace engine {

template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  // T must expose token() (GameObject and Component do).
  Handle(T* target) : ptr_(target), token_(target ? target->token() : nullptr) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> Handle(const Handle<U>& other) : Handle(static_cast<T*>(other.get())) {}

  T* get() const { return token_ && token_->alive ? ptr_ : nullptr; }
  T* operator->() const {
    assert(get() && "dereferencing an empty handle");
    return get();
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Handle& other) const { return get() == other.get(); }
  bool operator==(const T* other) const { return get() == other; }
  void reset() { *this = Handle(); }

 private:
  T* ptr_ = nullptr;
  LifeTokenPtr token_;
};

}  // namespace engine
