// Main-thread cost of the analytics service: an event is stored in the
// outbox file before LogEvent returns, so this is what a send costs a frame
// (a frame at 60 Hz has 16.7 ms).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/core/log.h"
#include "platform/services/analytics_service.h"

namespace {

class ScratchService {
 public:
  ScratchService() {
    std::string pattern = (std::filesystem::temp_directory_path() / "cloudhop-bench-XXXXXX").string();
    dir_ = ::mkdtemp(pattern.data());
    engine::Log::SetEcho(false);
    engine::AnalyticsSettings settings;
    settings.dataDirectory = dir_;
    service_ = std::make_unique<engine::AnalyticsService>(settings, inbox_);
    bool ready = false;
    service_->Initialize([&](engine::DependencyStatus) { ready = true; });
    while (!ready) {
      inbox_->Drain();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  ~ScratchService() {
    service_.reset();
    std::filesystem::remove_all(dir_);
    engine::Log::SetEcho(true);
  }
  engine::AnalyticsService& service() { return *service_; }

 private:
  std::filesystem::path dir_;
  std::shared_ptr<engine::MainThreadInbox> inbox_ = std::make_shared<engine::MainThreadInbox>();
  std::unique_ptr<engine::AnalyticsService> service_;
};

void BM_LogEventStoredInTheOutbox(benchmark::State& state) {
  ScratchService scratch;
  std::vector<engine::EventParam> params{{"button_name", std::string("home_button")},
                                         {"button_screen_name", std::string("PairsOfCards")}};
  for (auto _ : state) scratch.service().LogEvent(engine::Channel::Analytics, "button_tap", params);
}
BENCHMARK(BM_LogEventStoredInTheOutbox)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
