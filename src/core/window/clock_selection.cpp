/*
 * Decides between the multimedia timer and the performance counter for engine timing.
 * ChooseEngineClock raises the timer period to the device minimum, samples both clocks in a tight
 * loop and sets usePerformanceCounter when the counter changed at least as often.
 * RestoreTimerPeriod queries the minimum again and ends that period, so the two calls pair up.
 */
#include "core/window/clock_selection.h"
#include "core/system/system_info.h"

#include "core/log/log.h"
#include "core/winapi/winapi_table.h"
#include "core/window/window_state.h"
#include "platform/os/clock.h"

namespace vorna {

namespace {

constexpr std::uint32_t kComparisonLimitMs = 1000;
constexpr int kChangesNeeded = 60;

// 0 means no usable period, because the entry point is missing or the query failed; both callers
// then skip the begin or end call.
std::uint32_t FinestTimerPeriod() {
    plat::TimeCaps caps{};
    if (g_winApi.timeGetDevCaps == nullptr ||
        g_winApi.timeGetDevCaps(&caps, sizeof caps) != plat::kTimerNoError) {
        return 0;
    }
    return caps.periodMin;
}

// Counts how often each clock changes while the timer runs for at most a second and neither has changed
// 60 times.
void CompareClocks(int* timerChanges, int* counterChanges) {
    const std::uint32_t start = g_winApi.timeGetTime();
    std::uint32_t lastTimer = start;
    std::uint64_t lastCounter = plat::PerformanceCounter();
    *timerChanges = 0;
    *counterChanges = 0;
    while (*timerChanges < kChangesNeeded && *counterChanges < kChangesNeeded) {
        const std::uint32_t timer = g_winApi.timeGetTime();
        const std::uint64_t counter = plat::PerformanceCounter();
        if (timer != lastTimer) ++*timerChanges;
        if (counter != lastCounter) ++*counterChanges;
        lastTimer = timer;
        lastCounter = counter;
        // Unsigned subtraction keeps the one-second limit correct even when timeGetTime wraps
        // during the loop.
        if (timer - start >= kComparisonLimitMs) break;
    }
}

}  // namespace

int ChooseEngineClock() {
    SYSTEMINFO& state = g_systemInfo;
    state.performanceFrequency = static_cast<std::int64_t>(plat::PerformanceFrequency());
    const std::uint32_t period = FinestTimerPeriod();
    if (period != 0 && g_winApi.timeBeginPeriod != nullptr) g_winApi.timeBeginPeriod(period);
    state.usePerformanceCounter = 0;
    // Without a counter frequency or timeGetTime there is nothing to compare, and the flag stays
    // 0, which means the multimedia timer.
    if (state.performanceFrequency == 0 || g_winApi.timeGetTime == nullptr) return 0;

    WriteLogText("タイマーの精度を検査します\n");
    int timerChanges = 0;
    int counterChanges = 0;
    CompareClocks(&timerChanges, &counterChanges);
    WriteLogFormat("精度結果 更新回数 マルチメディアタイマー：%d  パフォーマンスカウンター：%d", timerChanges,
                   counterChanges);
    WriteLogText(" ");
    // Ties go to the counter. Example: 60 counter changes against 3 timer changes picks the
    // counter; the timer is kept only when it changed strictly more often.
    if (counterChanges < timerChanges) {
        WriteLogFormat("Multi Media Timer を使用します Timer 精度 : %d.00 ms ", static_cast<int>(period));
    } else {
        state.usePerformanceCounter = 1;
        WriteLogFormat("パフォーマンスカウンターを使用します タイマー精度 : %lf KHz ",
                       static_cast<double>(state.performanceFrequency) / 1000.0);
    }
    WriteLogText(" ");
    return 0;
}

int RestoreTimerPeriod() {
    const std::uint32_t period = FinestTimerPeriod();
    if (period != 0 && g_winApi.timeEndPeriod != nullptr) g_winApi.timeEndPeriod(period);
    return 0;
}

}  // namespace vorna
