#include "app/game.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/game_host.h"
#include "platform/input/input_script.h"
#include "platform/services/device.h"
#include "platform/ui/ui.h"
#include "services/minigame/minigame_row.h"
#include "services/texts/language.h"

namespace cloudhop {
namespace {

constexpr float kHeadlessFrame = 1.0f / 60.0f;

// Pictures are decoded into buffers of megabytes that live a frame or a
// scene. glibc would raise its threshold for mapping large blocks after the
// first is freed and then serve the next ones from its heap, which never
// gives them back: a fixed threshold returns every freed picture to the
// system (measured: up to 28 MiB less at a game, the same CPU).
void ReturnFreedPicturesToTheSystem() {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
}

// After this many frames in a row that changed nothing on screen, the window
// waits for input between frames, up to kStillWait: a still scene costs
// almost nothing, a touch is answered at once, and whatever starts moving on
// its own (a timer, a tween) shows within kStillWait.
constexpr int kStillFrames = 30;
constexpr int kStillWaitMs = 100;
// Frames that draw again only a little of the screen (the menu's idle
// decorations) come at most this often; any input wakes the next one at once.
constexpr float kSmallChange = 0.15f;
constexpr int kSmallChangeRate = 30;

void RunFrames(engine::Engine& engine, const engine::LaunchOptions& options, const engine::Renderer* renderer) {
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  int stillFrames = 0;
  for (int64_t frame = 0; !engine.quitRequested() && (options.frames < 0 || frame < options.frames); ++frame) {
    if (options.headless) {
      engine.Step(kHeadlessFrame);
      continue;
    }
    auto now = Clock::now();
    int64_t unchangedBefore = renderer ? renderer->framesUnchanged() : 0;
    engine.Step(std::chrono::duration<float>(now - last).count());
    last = now;
    bool still = renderer && renderer->framesUnchanged() > unchangedBefore;
    stillFrames = still ? stillFrames + 1 : 0;
    if (stillFrames >= kStillFrames) {
      SDL_WaitEventTimeout(nullptr, kStillWaitMs);
      continue;
    }
    int rate = std::max(engine.targetFrameRate, 1);
    if (renderer && renderer->redrawnShareLastFrame() < kSmallChange) rate = std::min(rate, kSmallChangeRate);
    auto next = now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<float>(1.0f / rate));
    if (rate < engine.targetFrameRate) {
      auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now()).count();
      if (wait > 0) SDL_WaitEventTimeout(nullptr, int(wait));
    } else {
      std::this_thread::sleep_until(next);
    }
  }
}

#if defined(__EMSCRIPTEN__)
// In a browser the page owns the loop: one step per animation frame, and the
// host lives on the heap because RunGame's stack is gone once it returns.
struct BrowserRun {
  std::unique_ptr<GameHost> host;
  double lastMs = 0;
};

void BrowserFrame(void* arg) {
  auto* run = static_cast<BrowserRun*>(arg);
  const double now = emscripten_get_now();
  const float seconds = run->lastMs > 0 ? static_cast<float>((now - run->lastMs) / 1000.0) : kHeadlessFrame;
  run->lastMs = now;
  // A tab in the background gets no frames; coming back is one short step, not a leap.
  run->host->engine().Step(std::min(seconds, 0.1f));
}

BrowserRun* browserRun = nullptr;

[[noreturn]] void RunInBrowser(std::unique_ptr<GameHost> host) {
  auto* run = browserRun = new BrowserRun{std::move(host)};
  emscripten_set_main_loop_arg(&BrowserFrame, run, 0, 1);
  std::abort();  // not reached: the call above never returns
}
#endif

void UseSystemLocale() {
  SetDeviceLanguageProvider([] {
    return DeviceLocale{engine::Device::SystemLanguage(), engine::Device::CountryCode()};
  });
}

}  // namespace

#if defined(__EMSCRIPTEN__)
// What tools/web/check.mjs asks the page while it plays it by touch: the
// scene on screen, and where an object's middle is in the page ("x y", CSS pixels).
extern "C" EMSCRIPTEN_KEEPALIVE const char* cloudhop_scene() {
  return browserRun ? browserRun->host->engine().activeScene().name().c_str() : "";
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* cloudhop_locate(const char* name) {
  static std::string answer;
  answer.clear();
  engine::GameObject* object = browserRun ? browserRun->host->engine().Find(name) : nullptr;
  auto* rect = object && object->activeInHierarchy() ? engine::AsRectTransform(&object->transform()) : nullptr;
  const engine::Canvas* canvas = rect ? engine::FindCanvas(*object) : nullptr;
  if (canvas) {
    const auto corners = rect->GetWorldCorners();
    // Screen points count up from the game area's bottom left; the page counts down from the window's top left.
    const engine::Vec2 at = canvas->WorldToScreen((corners[0] + corners[2]) * 0.5f);
    const SDL_Rect area = browserRun->host->renderer()->gameArea();
    answer = std::to_string(area.x + at.x) + " " + std::to_string(area.y + area.h - at.y);
  }
  return answer.c_str();
}
#endif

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
  ReturnFreedPicturesToTheSystem();
  auto host = std::make_unique<GameHost>(GameHostSettings{
      .window = {.width = options.width, .height = options.height, .headless = options.headless},
      .runtime = {.dataDir = options.dataDir, .mute = options.mute || options.headless},
      .seed = options.seed,
      .content = {.language = ParseLanguageName(options.lang)},
      .healthReports = true,
  });
  if (!host->ok()) {
    std::fprintf(stderr, "cloudhop: %s\n", host->error().c_str());
    return 1;
  }
  if (!options.inputFile.empty()) host->input().Play(std::move(script));
  host->engine().LoadFirstScene(first);
#if defined(__EMSCRIPTEN__)
  if (!options.headless) RunInBrowser(std::move(host));
#endif
  RunFrames(host->engine(), options, host->renderer());
  host->engine().RequestQuit();  // a run that ran out of frames ends as a closed window does
  if (!options.screenshot.empty() && !host->renderer()->SaveScreenshot(options.screenshot)) return 1;
  return 0;
}

}  // namespace cloudhop
