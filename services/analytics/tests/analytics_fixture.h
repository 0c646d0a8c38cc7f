/*
 * Gives the analytics tests an engine, a recording backend and, on request, the two managers. The
 * backend and the engine's answer system share one inbox, so a request made in one frame is
 * answered when a later frame is stepped. Tests call AddLumen, log or step frames, then read what
 * the service recorded. A test that skips AddLumen runs with no managers, and events and lumen
 * stay null.
 */
#pragma once
// A small engine with the analytics sender on a persistent object, talking to
// a RecordingAnalytics whose answers arrive at the next frame.
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/services/recording_analytics.h"
#include "services/analytics/event_manager.h"
#include "services/analytics/lumen_manager.h"

namespace cloudhop::testing {

class AnalyticsFixture : public ::testing::Test {
 protected:
  AnalyticsFixture() {
    engine::Log::SetEcho(false);
    engine.AddSystem<engine::ServiceAnswerSystem>(inbox);
    engine::Analytics::Use(&service);
  }
  ~AnalyticsFixture() override {
    // The current backend is a global pointer to the service member, so it is cleared here, before
    // the members are destroyed.
    engine::Analytics::Use(nullptr);
    engine::Log::SetEcho(true);
  }

  // Only creates the components; no frame runs here. A test can still add listeners or log events
  // before the service is asked to start.
  LumenManager& AddLumen(LumenManager::Settings settings = LumenManager::Settings()) {
    engine::GameObject* object = engine.CreateObject("Analytics");
    engine.DontDestroyOnLoad(object);
    events = object->AddComponent<EventManager>();
    lumen = object->AddComponent<LumenManager>(settings);
    return *lumen;
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) engine.Step(0.02f);
  }
  // Two frames: the start, then its answers.
  void MakeReady() { Frames(2); }

  static std::vector<engine::EventParam> Text(std::initializer_list<std::pair<const char*, const char*>> pairs) {
    std::vector<engine::EventParam> out;
    for (auto [name, value] : pairs) out.push_back({name, std::string(value)});
    return out;
  }

  engine::LogCapture log;
  engine::Engine engine;
  // Must stay declared before service, whose initializer reads it; members are built in
  // declaration order.
  std::shared_ptr<engine::MainThreadInbox> inbox = std::make_shared<engine::MainThreadInbox>();
  engine::RecordingAnalytics service{inbox};
  EventManager* events = nullptr;
  LumenManager* lumen = nullptr;
};

}  // namespace cloudhop::testing
