#include "platform/Clock.h"

#include <atomic>

namespace platform {

namespace {
std::atomic<const Clock *> g_clock{nullptr};
}

void SetClock(const Clock *clock) { g_clock.store(clock); }

QDateTime Now()
{
    const Clock *clock = g_clock.load();
    return clock ? clock->now() : QDateTime::currentDateTime();
}

QDate Today() { return Now().date(); }

} // namespace platform
