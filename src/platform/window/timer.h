// Window timers: each fires on the thread that owns its window, as a WM_TIMER message delivered when no
// other message waits; a timer with a callback has the callback run by DispatchMessage instead of the
// window procedure. A slow thread gets one WM_TIMER per look at its queue, never a backlog.
#pragma once

#include <cstdint>

#include "platform/window/messages.h"

namespace plat {

using TimerProc = void (*)(WindowHandle window, std::uint32_t message, std::uintptr_t timerId,
                           std::uint32_t time);

// Starts or restarts the window's timer with that ID; returns the ID, or 0 when the window does not exist.
std::uintptr_t SetTimer(WindowHandle window, std::uintptr_t timerId, std::uint32_t intervalMs,
                        TimerProc proc);
bool KillTimer(WindowHandle window, std::uintptr_t timerId);

}  // namespace plat
