#pragma once
// TestGame: the whole game, headless and deterministic, for tests of any
// team. A fixed frame time, a seeded random source, in-memory preferences, the
// virtual audio device, a headless renderer at 540 x 960 (optional), input and
// UI pointer events, an in-memory analytics service, and every scene
// registered with the run-long objects in place.
//
//   cloudhop::testing::TestGame game({.content = {.jingleSeconds = 0}});
//   game.Start();                                   // the splash, as a run starts
//   ASSERT_TRUE(game.StepUntilScene("MainMenu_Cloudhop"));
//   game.TapObject("Button_Maze");
//
// Points are reference pixels (1080 x 1920, origin top-left, y down), like
// input scripts; they are mapped to the screen the game draws.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/game_host.h"
#include "platform/core/log.h"
#include "platform/services/ads.h"
#include "platform/services/recording_analytics.h"
#include "services/minigame/minigame_row.h"

namespace cloudhop::testing {

struct TestGameSettings {
  std::optional<uint64_t> seed = 12345;  // none: seeded from the system, as a real start
  float frameSeconds = 1.0f / 60.0f;
  bool renderer = true;  // false: no window; the UI lays out at the reference size
  int width = 540, height = 960;
  ShellContent content;  // .jingleSeconds = 0 for a splash with no minimum stay
  // Game-clock seconds before the analytics service answers its start (0: at the next frame).
  float analyticsAnswerAfter = 0;
  bool echoLog = false;  // also print the debug log
};

class TestGame {
 public:
  explicit TestGame(TestGameSettings settings = {});
  ~TestGame();
  TestGame(const TestGame&) = delete;
  TestGame& operator=(const TestGame&) = delete;

  engine::Engine& engine() { return host_->engine(); }
  GameHost& host() { return *host_; }
  engine::RecordingAnalytics& analytics() { return *analytics_; }
  engine::LogCapture& log() { return log_; }
  const engine::LogCapture& log() const { return log_; }
  // The advertising of the run (nullptr until a scene created it).
  const engine::LoggingAds* ads() const;

  // Builds `scene` as the run's first scene, as if it were opened directly.
  void Start(std::string_view scene = kSplashScene);
  const std::string& sceneName();

  void Step(int frames = 1);
  // Frames of the fixed time (or of `frame` seconds) until `seconds` have passed.
  void StepSeconds(float seconds, std::optional<float> frame = std::nullopt);
  // Steps until `done` holds (checked after each frame); false after `maxSeconds`.
  bool StepUntil(const std::function<bool()>& done, float maxSeconds);
  bool StepUntilScene(std::string_view scene, float maxSeconds = 10);

  engine::Vec2 ScreenPoint(engine::Vec2 reference);
  // The centre of a UI object on the screen.
  engine::Vec2 ScreenCentre(const engine::GameObject& object);
  // Finger down for one frame, then up (two frames).
  void Tap(engine::Vec2 reference);
  void TapObject(const engine::GameObject& object);
  // Taps the active object of that name; false when there is none.
  bool TapObject(std::string_view name);
  void Drag(engine::Vec2 fromReference, engine::Vec2 toReference, float seconds);
  // The device's back key, down for one frame.
  void PressBack();

  // The analytics channel as "name(param=value, ...)", in the order received.
  std::vector<std::string> AnalyticsLog() const;
  bool Screenshot(const std::filesystem::path& png);

 private:
  TestGameSettings settings_;
  engine::LogCapture log_;
  std::shared_ptr<engine::MainThreadInbox> analyticsInbox_;
  std::unique_ptr<engine::RecordingAnalytics> analytics_;
  std::unique_ptr<GameHost> host_;
};

// "name(param=value, ...)" of one recorded event.
std::string Describe(const engine::RecordingAnalytics::Event& event);

}  // namespace cloudhop::testing
