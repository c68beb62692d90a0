/*
 * Keeps window timers in one list in the window system, guarded by its mutex and keyed by window
 * and ID. SetTimer replaces a matching entry or appends a new one, and KillTimer erases it. A
 * queue reader polls TakeDueTimer for its own thread, which turns the first due timer into a
 * WM_TIMER message. When the timer is taken, it is rescheduled from the current time, so missed
 * intervals collapse into one message. RemoveTimersOf drops all of a window's timers.
 */
#include "platform/window/timer.h"

#include <algorithm>

#include "platform/os/clock.h"
#include "platform/window/window_system.h"

namespace plat {

using detail::System;

std::uintptr_t SetTimer(WindowHandle window, std::uintptr_t timerId, std::uint32_t intervalMs,
                        TimerProc proc) {
    detail::WindowSystem& system = System();
    std::lock_guard lock(system.mutex);
    if (!system.windows.contains(window)) return 0;
    // The sum wraps: a clock at 0xFFFFFF00 with a 0x200 interval gives a due time of 0x100.
    const std::uint32_t due = TickMilliseconds() + intervalMs;
    for (detail::TimerRecord& timer : system.timers) {
        if (timer.window == window && timer.id == timerId) {
            // A restart resets the due time and replaces the callback.
            timer = detail::TimerRecord{window, timerId, intervalMs, due, proc};
            return timerId;
        }
    }
    system.timers.push_back(detail::TimerRecord{window, timerId, intervalMs, due, proc});
    return timerId;
}

bool KillTimer(WindowHandle window, std::uintptr_t timerId) {
    detail::WindowSystem& system = System();
    std::lock_guard lock(system.mutex);
    return std::erase_if(system.timers, [&](const detail::TimerRecord& timer) {
               return timer.window == window && timer.id == timerId;
           }) != 0;
}

namespace detail {

bool TakeDueTimer(std::uint32_t threadId, WindowHandle onlyWindow, bool remove, Message* out) {
    WindowSystem& system = System();
    // The clock is read before the lock is taken.
    const std::uint32_t now = TickMilliseconds();
    std::lock_guard lock(system.mutex);
    // The list is scanned in order, so the timer set earliest wins when several are due.
    for (TimerRecord& timer : system.timers) {
        if (onlyWindow != nullptr && timer.window != onlyWindow) continue;
        auto window = system.windows.find(timer.window);
        // Timers of windows that are gone or owned by another thread are skipped.
        if (window == system.windows.end() || window->second->ownerThread != threadId) continue;
        // Differences of the wrapping clock decide, so a timer keeps working across the wrap.
        if (static_cast<std::int32_t>(now - timer.dueTime) < 0) continue;
        *out = Message{timer.window, WM_TIMER, timer.id, reinterpret_cast<LPARAM>(timer.proc), now};
        // When remove is false the timer stays due and the next look returns it again. The next
        // due time is counted from now: a timer with a 100 ms interval found 250 ms late fires
        // once and is next due now+100.
        if (remove) timer.dueTime = now + timer.intervalMs;
        return true;
    }
    return false;
}

void RemoveTimersOf(WindowHandle window) {
    WindowSystem& system = System();
    std::lock_guard lock(system.mutex);
    std::erase_if(system.timers, [window](const TimerRecord& timer) { return timer.window == window; });
}

}  // namespace detail
}  // namespace plat
