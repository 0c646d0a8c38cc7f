#include "app/game.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/core/engine.h"
#include "platform/core/log.h"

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
}

int RunGame(const engine::LaunchOptions& options) {
  engine::Engine engine;
  if (options.seed) engine.random().Seed(*options.seed);
  RegisterScenes(engine);
  const std::string first = options.scene.empty() ? kFirstScene : options.scene;
  if (!engine.HasScene(first)) {
    std::fprintf(stderr, "cloudhop: unknown scene \"%s\"\n", first.c_str());
    return 2;
  }
  engine.LoadFirstScene(first);
  RunFrames(engine, options);
  return 0;
}

}  // namespace cloudhop
