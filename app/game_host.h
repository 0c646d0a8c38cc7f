#pragma once
// One run of the game, ready to start: the engine with its systems (renderer,
// input, UI and pointer events, tweens, physics, audio, service answers),
// preferences, the analytics service, advertising and every scene
// registered. The game executable and the test game both build one.
//
// Tear-down runs in a safe order: the scenes' objects go first (they may
// still save preferences or release sounds), then analytics, then the
// preferences store and the mixer.
#include <memory>
#include <optional>
#include <string>

#include "app/run_services.h"
#include "app/runtime.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/render/renderer.h"
#include "platform/services/analytics.h"
#include "platform/services/main_thread.h"

namespace cloudhop {

struct GameHostSettings {
  engine::WindowSettings window;
  bool renderer = true;  // false: no window at all (UI laid out at the reference size)
  RuntimeSettings runtime;
  std::optional<uint64_t> seed;  // none: a seed from the system, logged
  ShellContent content;
  // Not owned; nullptr: the game's own service, keeping its outbox in the data directory.
  engine::AnalyticsBackend* analytics = nullptr;
  bool healthReports = false;  // the stall watchdog and the low-memory notice
};

class GameHost {
 public:
  explicit GameHost(const GameHostSettings& settings);
  ~GameHost();
  GameHost(const GameHost&) = delete;
  GameHost& operator=(const GameHost&) = delete;

  // False when a window was asked for and could not be opened; error() says why.
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

  engine::Engine& engine() { return *engine_; }
  engine::Renderer* renderer() { return renderer_; }
  engine::InputSystem& input() { return *input_; }
  Runtime& runtime() { return *runtime_; }
  const std::shared_ptr<engine::MainThreadInbox>& inbox() const { return inbox_; }

 private:
  struct Health;
  std::shared_ptr<engine::MainThreadInbox> inbox_ = std::make_shared<engine::MainThreadInbox>();
  std::unique_ptr<engine::AnalyticsBackend> ownAnalytics_;
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<Runtime> runtime_;
  std::unique_ptr<Health> health_;
  engine::Renderer* renderer_ = nullptr;
  engine::InputSystem* input_ = nullptr;
  std::string error_;
};

// Whether `name` is one of the game's scenes.
bool IsGameScene(const std::string& name);

}  // namespace cloudhop
