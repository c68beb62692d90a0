/*
 * Reads the millisecond clock from the bound multimedia timer. The microsecond clock comes from a
 * replaceable performance-counter source scaled by the frequency in g_systemInfo, or else from the
 * millisecond timer times 1000.
 */
#include "core/system/clock.h"
#include "core/system/system_info.h"

#include "core/system/uint128.h"
#include "core/winapi/winapi_table.h"
#include "core/window/window_state.h"
#include "platform/os/clock.h"
#include "vorna.h"

namespace vorna {
namespace {

constexpr std::uint32_t kMicrosecondsPerSecond = 1000000;
constexpr std::uint64_t kMicrosecondsPerMillisecond = 1000;

PerformanceCounterSource g_counterSource = &plat::PerformanceCounter;

// counter * 1,000,000 is formed in 128 bits and then divided by the frequency, so large counters
// do not overflow 64 bits; e.g. counter 3,000,000 at frequency 3,000,000 gives 1,000,000.
std::uint64_t CounterMicroseconds(std::uint64_t counter, std::uint64_t frequency) {
    std::uint32_t count[2], scale[2], divisor[2], quotient[2];
    SplitU64(counter, count);
    SplitU64(kMicrosecondsPerSecond, scale);
    SplitU64(frequency, divisor);
    UINT128 product;
    Multiply64To128(count, scale, &product);
    Divide128By64(&product, divisor, quotient);
    return JoinU64(quotient);
}

}  // namespace

std::int32_t GetMillisecondClock() {
    if (g_winApi.timeGetTime == nullptr) return -1;
    return static_cast<std::int32_t>(g_winApi.timeGetTime() & kMillisecondClockMask);
}

std::uint64_t GetMicrosecondClock() {
    if (g_systemInfo.usePerformanceCounter != 0 && g_systemInfo.performanceFrequency > 0) {
        return CounterMicroseconds(g_counterSource(),
                                   static_cast<std::uint64_t>(g_systemInfo.performanceFrequency));
    }
    if (g_winApi.timeGetTime != nullptr) {
        return static_cast<std::uint64_t>(g_winApi.timeGetTime()) * kMicrosecondsPerMillisecond;
    }
    return kNoMicrosecondClock;
}

PerformanceCounterSource SetPerformanceCounterSource(PerformanceCounterSource source) {
    const PerformanceCounterSource previous = g_counterSource;
    // Null puts the system counter back, so g_counterSource is never null.
    g_counterSource = source != nullptr ? source : &plat::PerformanceCounter;
    return previous;
}

}  // namespace vorna

// A global-namespace forwarder to the same clock.
int GetMillisecondClock() {
    return vorna::GetMillisecondClock();
}
