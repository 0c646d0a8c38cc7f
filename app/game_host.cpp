#include "app/game_host.h"

#include "app/scenes.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"
#include "platform/services/recording_analytics.h"
#include "platform/services/watchdog.h"
#if !defined(__EMSCRIPTEN__)
#include "platform/services/analytics_service.h"
#endif
#include "platform/ui/ui.h"
#include "services/analytics/service_reports.h"
#include "services/behaviours/scene_kit.h"

namespace cloudhop {

#if defined(__EMSCRIPTEN__)
constexpr bool kInBrowser = true;
#else
constexpr bool kInBrowser = false;
#endif

struct GameHost::Health {
  std::unique_ptr<engine::LowMemoryNotice> lowMemory;
};

GameHost::GameHost(const GameHostSettings& settings) : engine_(std::make_unique<engine::Engine>()) {
  engine::Engine& e = *engine_;
  // Mazes, cards and pictures differ from run to run; a given seed replays one.
  const uint64_t seed = settings.seed ? *settings.seed : engine::SystemSeed();
  e.random().Seed(seed);
  if (!settings.seed) engine::Log::Info("random seed " + std::to_string(seed));
  if (settings.renderer) {
    renderer_ = &e.AddSystem<engine::Renderer>(settings.window);
    if (!renderer_->ok()) error_ = renderer_->error();
  }
  runtime_ = std::make_unique<Runtime>(e, settings.runtime);
  input_ = &e.AddSystem<engine::InputSystem>();
  engine::UiSystem::Ensure(e);
  engine::EventSystem::Ensure(e);
  e.AddSystem<engine::ServiceAnswerSystem>(inbox_);

  engine::AnalyticsBackend* analytics = settings.analytics;
  if (!analytics) {
    // A run that keeps nothing on disk keeps its events in memory too.
    if (settings.runtime.inMemoryPrefs) {
      ownAnalytics_ = std::make_unique<engine::RecordingAnalytics>(inbox_);
    } else {
#if !defined(__EMSCRIPTEN__)
      ownAnalytics_ = std::make_unique<engine::AnalyticsService>(
          engine::AnalyticsSettings{.dataDirectory = engine::DataDirectory(settings.runtime.dataDir.string())}, inbox_);
#endif
      // In a browser the uploader has no thread to run on: analytics stay off there.
    }
    analytics = ownAnalytics_.get();
  }
  engine::Analytics::Use(analytics);

  health_ = std::make_unique<Health>();
  // The watchdog is a second thread watching the first; a browser page has only one.
  constexpr bool kSecondThread = !kInBrowser;
  if (settings.healthReports && kSecondThread) {
    e.AddSystem<engine::StallWatchdog>(engine::WatchdogSettings{}, inbox_, SendServiceReport);
    health_->lowMemory = std::make_unique<engine::LowMemoryNotice>(inbox_, SendServiceReport);
  }
  kit::InstallUiColorTargets();
  RegisterScenes(e, settings.content);
}

GameHost::~GameHost() {
  engine_.reset();
  health_.reset();
  engine::Analytics::Use(nullptr);
  ownAnalytics_.reset();
  runtime_.reset();
}

bool IsGameScene(const std::string& name) {
  engine::Engine probe;
  RegisterScenes(probe);
  return probe.HasScene(name);
}

}  // namespace cloudhop
