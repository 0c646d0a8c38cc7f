#pragma once
// Liveness tokens: a small shared flag that outlives the object it describes.
// Weak handles, tweens and callbacks hold the token and read `alive` before
// touching the object, so nothing dereferences a destroyed object.
#include <memory>

namespace engine {

struct LifeToken {
  bool alive = true;
};
using LifeTokenPtr = std::shared_ptr<LifeToken>;

// Embed in any object that others may refer to weakly.
class Lifetime {
 public:
  Lifetime() : token_(std::make_shared<LifeToken>()) {}
  Lifetime(const Lifetime&) : token_(std::make_shared<LifeToken>()) {}
  Lifetime& operator=(const Lifetime&) { return *this; }
  ~Lifetime() { token_->alive = false; }

  const LifeTokenPtr& token() const { return token_; }
  bool alive() const { return token_->alive; }
  void Expire() { token_->alive = false; }

 private:
  LifeTokenPtr token_;
};

}  // namespace engine
