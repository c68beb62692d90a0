// The 32 ms window timer that keeps showing the front screen, which is drawn without any flip.
#include "core/window/main_window.h"
#include "core/window/window_state.h"
#include "graphics/drawscreen/draw_screen.h"
#include "graphics/drawstate/draw_state.h"
#include "graphics/present/present.h"
#include "platform/window/timer.h"
#include "vorna.h"

namespace vorna {

int StartFrontScreenTimer(int flag) {
    if (flag != 0) {
        plat::SetTimer(GetMainWindowHwnd(), kFrontScreenTimerId, kFrontScreenTimerPeriodMs,
                       HandleFrontScreenTimer);
    }
    return 0;
}

void HandleFrontScreenTimer(plat::WindowHandle /*window*/, std::uint32_t /*message*/,
                            std::uintptr_t /*timerId*/, std::uint32_t /*time*/) {
    plat::KillTimer(GetMainWindowHwnd(), kFrontScreenTimerId);
    if (g_drawState.renderTargets[0] != DRAWSCREEN_FRONT || g_windowState.layeredWindow != 0) return;
    if (IsWindowActive() != 0) RepaintScreen();
    StartFrontScreenTimer(1);
}

}  // namespace vorna
