#include "platform/os/multimedia_timer.h"

#include "platform/os/clock.h"
#include "platform/os/module.h"

namespace plat {

std::uint32_t TimeGetTime() {
    return TickMilliseconds();
}

// The host's timers are already fine-grained, so a period request only has to be valid to succeed.
std::uint32_t TimeBeginPeriod(std::uint32_t periodMs) {
    return periodMs >= kTimerPeriodMin && periodMs <= kTimerPeriodMax ? kTimerNoError : kTimerNoCanDo;
}

std::uint32_t TimeEndPeriod(std::uint32_t periodMs) {
    return TimeBeginPeriod(periodMs);
}

std::uint32_t TimeGetDevCaps(TimeCaps* caps, std::uint32_t size) {
    if (caps == nullptr || size < sizeof(TimeCaps)) return kTimerNoCanDo;
    caps->periodMin = kTimerPeriodMin;
    caps->periodMax = kTimerPeriodMax;
    return kTimerNoError;
}

}  // namespace plat
