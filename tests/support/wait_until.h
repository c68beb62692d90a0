// Waiting for what a test checks rather than for a fixed time: the condition is looked at again and
// again until it holds or a deadline passes. The deadline only bounds how long a broken build makes a
// test hang, so it is generous; a loaded machine then makes a passing test slower, never a failing one.
#pragma once

#include <cstdint>

#include "platform/os/clock.h"
#include "platform/os/thread.h"

namespace vorna::test {

inline constexpr std::uint32_t kGenerousDeadlineMs = 60000;
inline constexpr std::uint32_t kPollIntervalMs = 1;

// True once the condition holds; false when it still does not at the deadline.
template <class Condition>
bool WaitUntil(Condition condition, std::uint32_t deadlineMs = kGenerousDeadlineMs,
               std::uint32_t intervalMs = kPollIntervalMs) {
    const std::uint32_t start = plat::TickMilliseconds();
    while (!condition()) {
        if (plat::TickMilliseconds() - start >= deadlineMs) return false;
        plat::SleepMilliseconds(intervalMs);
    }
    return true;
}

}  // namespace vorna::test
