#include "app/game.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "app/runtime.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/input/input_script.h"
#include "platform/render/renderer.h"
#include "platform/ui/gallery.h"
#include "platform/ui/ui.h"

namespace cloudhop {
namespace {

constexpr const char* kFirstScene = "SplashPimola";
constexpr float kHeadlessFrame = 1.0f / 60.0f;

void RunFrames(engine::Engine& engine, const engine::LaunchOptions& options) {
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  for (int64_t frame = 0; !engine.quitRequested() && (options.frames < 0 || frame < options.frames); ++frame) {
    if (options.headless) {
      engine.Step(kHeadlessFrame);
      continue;
    }
    auto now = Clock::now();
    engine.Step(std::chrono::duration<float>(now - last).count());
    last = now;
    auto budget = std::chrono::duration<float>(1.0f / std::max(engine.targetFrameRate, 1));
    std::this_thread::sleep_until(now + std::chrono::duration_cast<Clock::duration>(budget));
  }
}

}  // namespace

void RegisterScenes(engine::Engine& engine) {
  // Scenes arrive with their owners; until then the first scene is empty.
  engine.RegisterScene(kFirstScene, [](engine::Scene&) {});
  engine::RegisterUiGallery(engine);
}

int RunGame(const engine::LaunchOptions& options) {
  engine::InputScript script;
  if (!options.inputFile.empty()) {
    auto loaded = engine::InputScript::Load(options.inputFile);
    if (!loaded.ok()) {
      std::fprintf(stderr, "cloudhop: %s\n", loaded.error.c_str());
      return 2;
    }
    script = std::move(loaded.script);
  }
  engine::Engine engine;
  if (options.seed) engine.random().Seed(*options.seed);
  RegisterScenes(engine);
  const std::string first = options.scene.empty() ? kFirstScene : options.scene;
  if (!engine.HasScene(first)) {
    std::fprintf(stderr, "cloudhop: unknown scene \"%s\"\n", first.c_str());
    return 2;
  }
  auto& renderer = engine.AddSystem<engine::Renderer>(
      engine::WindowSettings{.width = options.width, .height = options.height, .headless = options.headless});
  if (!renderer.ok()) {
    std::fprintf(stderr, "cloudhop: %s\n", renderer.error().c_str());
    return 1;
  }
  Runtime runtime(engine, {.dataDir = options.dataDir, .mute = options.mute || options.headless});
  auto& input = engine.AddSystem<engine::InputSystem>();
  engine.AddSystem<engine::UiSystem>();
  engine.AddSystem<engine::EventSystem>();
  if (!options.inputFile.empty()) input.Play(std::move(script));
  engine.LoadFirstScene(first);
  RunFrames(engine, options);
  if (!options.screenshot.empty() && !renderer.SaveScreenshot(options.screenshot)) return 1;
  return 0;
}

}  // namespace cloudhop
