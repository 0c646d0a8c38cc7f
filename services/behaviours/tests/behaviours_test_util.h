#pragma once
// A small UI world for behaviour tests: tweens, input, pointer events, a root
// canvas at the 1080 x 1920 reference (no renderer: screen pixels are canvas
// units) and a full-screen "Board" whose pivot is its bottom-left corner.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/input/testing.h"
#include "platform/render/texture.h"
#include "platform/tween/engine_tweens.h"
#include "platform/ui/ui.h"
#include "services/behaviours/sprite.h"

namespace cloudhop::testing {

inline constexpr float kFrame = 1.0f / 60.0f;

// A w x h picture whose pixel (x, y from the top-left) is colour(x, y) as 0xRRGGBBAA.
template <class F>
std::shared_ptr<engine::Texture> MakeTexture(int w, int h, F colour, std::string name = "test") {
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t c = colour(x, y);
      uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = c >> 24, p[1] = (c >> 16) & 0xFF, p[2] = (c >> 8) & 0xFF, p[3] = c & 0xFF;
    }
  return engine::Texture::FromRGBA(w, h, rgba.data(), std::move(name));
}

inline Sprite NamedSprite(std::string name) {
  return {name,
          MakeTexture(
              2, 2, [](int, int) { return 0xFFFFFFFFu; }, name),
          {}};
}

class UiWorld {
 public:
  UiWorld() : UiWorld(nullptr) {}
  // On an engine that already has its tweens (an audio test world's).
  explicit UiWorld(engine::Engine& host) : UiWorld(&host) {}

 private:
  explicit UiWorld(engine::Engine* host)
      : owned_(host ? nullptr : std::make_unique<engine::Engine>()), engine(host ? *host : *owned_) {
    if (!host) engine.AddSystem<engine::TweenSystem>();
    input = &engine.AddSystem<engine::InputSystem>();
    engine::EventSystem::Ensure(engine);
    engine::GameObject* canvasObject = engine::CreateUiObject("Canvas", nullptr, engine);
    canvas = canvasObject->AddComponent<engine::Canvas>();
    board = engine::CreateUiObject("Board", canvasObject, engine);
    engine::RectTransform& rt = *engine::AsRectTransform(&board->transform());
    rt.SetAnchors({0, 0}, {1, 1});
    rt.SetPivot({0, 0});
    rt.Stretch();
    Step();
  }
  std::unique_ptr<engine::Engine> owned_;

 public:
  engine::GameObject* Node(const char* name, engine::GameObject* parent = nullptr) {
    return engine::CreateUiObject(name, parent ? parent : board, engine);
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine.Step(kFrame);
  }
  void Touch(engine::Vec2 at, engine::TouchPhase phase) {
    input->InjectTouch(0, at, phase);
    Step();
  }

  engine::Engine& engine;
  engine::InputSystem* input = nullptr;
  engine::Canvas* canvas = nullptr;
  engine::GameObject* board = nullptr;
};

}  // namespace cloudhop::testing
