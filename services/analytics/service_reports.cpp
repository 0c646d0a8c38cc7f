/*
 * Translates an engine health report into an analytics event, choosing the parameters by the
 * report's name. A stall report carries its count; a low-memory report carries the device's memory
 * and model instead. A report with another name is ignored.
 */
#include "services/analytics/service_reports.h"

#include "platform/services/device.h"
#include "services/analytics/analytics_names.h"
#include "services/analytics/event_manager.h"

namespace cloudhop {

int MemoryInGigabytes(int megabytes) {
  int whole = megabytes / 1024;
  int rest = megabytes % 1024;
  // Integer arithmetic keeps ties exact: 2560 is 2 with 512 left and stays 2, while 3584 is 3 with
  // 512 left and becomes 4. A remainder of 513 rounds up from either.
  if (rest > 512 || (rest == 512 && whole % 2 == 1)) ++whole;
  return whole;
}

void SendServiceReport(const engine::ServiceReport& report) {
  EventManager* events = EventManager::Instance();
  if (!events) return;
  if (report.name == analytics::kAnr) {
    events->Send(analytics::kAnr, analytics::kCount, std::to_string(report.count));
  } else if (report.name == analytics::kLowMemory) {
    events->Send(analytics::kLowMemory,
                 {
                     {analytics::kMemory, std::to_string(MemoryInGigabytes(engine::Device::MemoryMegabytes()))},
                     {analytics::kModel, engine::Device::Model()},
                     {analytics::kAction, analytics::kActionNone},
                 });
  }
}

}  // namespace cloudhop
