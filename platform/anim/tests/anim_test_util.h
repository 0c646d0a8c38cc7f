#pragma once
// Small scenes for the animation tests: an object that notes the messages it
// receives, with the time they arrived.
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/color_target.h"
#include "platform/core/engine.h"

namespace engine::testing {

struct Heard {
  std::string message;
  double time;
};

class Listener : public Behaviour {
 public:
  std::vector<Heard> heard;
  void Listen(const std::string& message) {
    OnMessage(message, [this, message] { heard.push_back({message, gameObject().engine().time().time}); });
  }
  std::vector<std::string> messages() const {
    std::vector<std::string> out;
    for (const Heard& h : heard) out.push_back(h.message);
    return out;
  }
  int Count(const std::string& message) const {
    int n = 0;
    for (const Heard& h : heard) n += h.message == message;
    return n;
  }
};

// A UI-like picture that offers its colour through IColorTarget.
class Tinted : public Component, public IColorTarget {
 public:
  Color color;
  Color GetColor() const override { return color; }
  void SetColor(Color c) override { color = c; }
};

inline void Frames(Engine& engine, int count, float seconds) {
  for (int i = 0; i < count; ++i) engine.Step(seconds);
}

}  // namespace engine::testing
