#pragma once
// Sends the application's health reports (engine::StallWatchdog,
// engine::LowMemoryNotice) as the analytics events "ANR" and "low_memory".
// Like every advertising-side sender, it sends nothing while there is no
// EventManager. Wire it as their report callback.
#include "platform/services/watchdog.h"

namespace cloudhop {

void SendServiceReport(const engine::ServiceReport& report);

// Megabytes / 1024 rounded to the nearest whole number, ties to even.
int MemoryInGigabytes(int megabytes);

}  // namespace cloudhop
