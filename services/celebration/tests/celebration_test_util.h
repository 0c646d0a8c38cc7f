#pragma once
// A headless world for the shared layers: the game's audio (virtual device,
// in-memory preferences), tweens, input and pointer events, stepped at 60 Hz.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/input/testing.h"
#include "platform/ui/ui.h"
#include "services/audio/testing.h"

namespace cloudhop::testing {

inline constexpr float kFrame = 1.0f / 60.0f;

// Frames of 1/60 s that `seconds` take (rounded to the nearest frame).
inline int Frames(double seconds) { return static_cast<int>(std::lround(seconds * 60)); }

class LayerWorld : public ::testing::Test {
 protected:
  LayerWorld() {
    engine::Log::SetEcho(false);
    input = &audio.engine.AddSystem<engine::InputSystem>();
    engine::EventSystem::Ensure(audio.engine);
    audio.AddAudioManager();
  }
  ~LayerWorld() override { engine::Log::SetEcho(true); }

  engine::Engine& engine() { return audio.engine; }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) audio.engine.Step(kFrame);
  }
  // A full-screen UI root with its own canvas.
  engine::GameObject* Canvas(const char* name, int order = 0) {
    engine::GameObject* root = engine::CreateUiObject(name, nullptr, engine());
    root->AddComponent<engine::Canvas>(engine::CanvasSettings{.sortingOrder = order});
    return root;
  }
  engine::GameObject* Node(const char* name, engine::GameObject* parent, engine::Vec2 size = {100, 100}) {
    engine::GameObject* o = engine::CreateUiObject(name, parent, engine());
    engine::AsRectTransform(&o->transform())->SetSizeDelta(size);
    return o;
  }
  engine::GameObject* FullScreen(const char* name, engine::GameObject* parent) {
    engine::GameObject* o = engine::CreateUiObject(name, parent, engine());
    engine::AsRectTransform(&o->transform())->SetAnchors({0, 0}, {1, 1});
    engine::AsRectTransform(&o->transform())->Stretch();
    return o;
  }
  int SoundsPlaying() { return static_cast<int>(AudioManager::Instance()->fxSources().size()); }
  std::vector<std::string> SoundNames() {
    std::vector<std::string> names;
    for (const auto& source : AudioManager::Instance()->fxSources())
      if (source && source->clip()) names.push_back(source->clip()->name());
    return names;
  }

  AudioWorld audio;
  engine::InputSystem* input = nullptr;
};

}  // namespace cloudhop::testing
