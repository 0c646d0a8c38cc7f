#include "app/game.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "app/game_host.h"
#include "platform/input/input_script.h"
#include "platform/services/device.h"
#include "services/minigame/minigame_row.h"
#include "services/texts/language.h"

namespace cloudhop {
namespace {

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

void UseSystemLocale() {
  SetDeviceLanguageProvider([] {
    return DeviceLocale{engine::Device::SystemLanguage(), engine::Device::CountryCode()};
  });
}

}  // namespace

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
  const std::string first = options.scene.empty() ? std::string(kSplashScene) : options.scene;
  if (!IsGameScene(first)) {
    std::fprintf(stderr, "cloudhop: unknown scene \"%s\"\n", first.c_str());
    return 2;
  }
  UseSystemLocale();
  GameHost host({
      .window = {.width = options.width, .height = options.height, .headless = options.headless},
      .runtime = {.dataDir = options.dataDir, .mute = options.mute || options.headless},
      .seed = options.seed,
      .content = {.language = ParseLanguageName(options.lang)},
      .healthReports = true,
  });
  if (!host.ok()) {
    std::fprintf(stderr, "cloudhop: %s\n", host.error().c_str());
    return 1;
  }
  if (!options.inputFile.empty()) host.input().Play(std::move(script));
  host.engine().LoadFirstScene(first);
  RunFrames(host.engine(), options);
  host.engine().RequestQuit();  // a run that ran out of frames ends as a closed window does
  if (!options.screenshot.empty() && !host.renderer()->SaveScreenshot(options.screenshot)) return 1;
  return 0;
}

}  // namespace cloudhop
