// Putting a finished frame on the window: the device's back buffer through swap chain 0, or the software
// renderer's screen image through the window's drawing context; the engine's own wait for the vertical
// blank with the measurement of its period; and the front-screen timer that keeps presenting while the
// front screen is the draw screen. Main thread only.
#pragma once

#include <cstdint>

#include "platform/window/messages.h"

namespace vorna {

inline constexpr std::uintptr_t kFrontScreenTimerId = 0x7FFF;
inline constexpr std::uint32_t kFrontScreenTimerPeriodMs = 32;

// rect (window client coordinates) presents only that part; null presents the whole frame. 0 / -1.
int PresentScreen(const plat::Rect* rect);
// Measures the blank period into SCREENSTATE (-1 when no steady period was seen), then waits for a blank.
int MeasureVBlankPeriod();
// Sleeps while the last blank is recent, then waits for the next one. Returns 0.
int WaitForNextVerticalBlank();
// A non-zero flag arms the front-screen timer. Returns 0.
int StartFrontScreenTimer(int flag);
void HandleFrontScreenTimer(plat::WindowHandle window, std::uint32_t message, std::uintptr_t timerId,
                            std::uint32_t time);
// 1 when the device does not answer its cooperative-level test with success; needs a device.
int IsDeviceLost();

}  // namespace vorna
