// The uploading process of the crash test: uploader_child DIR URL EVENTS.
// Waits for one byte on standard input, logs EVENTS events (none: only
// uploads what the outbox holds) and uploads until the outbox is empty or 20 s
// pass. Exit code 0 when the outbox was emptied.
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/core/log.h"
#include "platform/services/analytics_service.h"
#include "platform/services/tests/test_support.h"

int main(int argc, char** argv) {
  using namespace engine;
  using namespace std::chrono_literals;
  if (argc != 4) return 2;
  char go = 0;
  if (::read(0, &go, 1) != 1) return 4;
  const int events = std::atoi(argv[3]);
  Log::SetEcho(false);
  auto inbox = std::make_shared<MainThreadInbox>();
  AnalyticsSettings settings;
  settings.dataDirectory = argv[1];
  settings.collectorUrl = argv[2];
  settings.batchSize = 10;
  settings.retryInitial = 5ms;
  settings.retryMax = 20ms;
  AnalyticsService service(settings, inbox);
  for (int i = 0; i < events; ++i) {
    std::vector<EventParam> params{{"index", std::to_string(i)}};
    service.LogEvent(Channel::Analytics, "crash_event", params);
  }
  service.Initialize([](DependencyStatus) {});
  service.SetConsent(ConsentKind::AnalyticsStorage, true);
  bool emptied = testing::PumpUntil(
      *inbox, [&] { return service.ready() && ReadOutbox(service.outboxFile()).empty(); }, 20s);
  return emptied ? 0 : 3;
}
