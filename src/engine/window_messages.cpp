#include "engine/window_messages.h"

#include "graphics/drawscreen/draw_screen.h"
#include "graphics/drawstate/draw_state.h"
#include "graphics/system/graphics_system.h"
#include "vorna.h"

namespace vorna {

bool HandOffWindowMessage(plat::WindowHandle, std::uint32_t message, plat::WPARAM wParam, plat::LPARAM lParam,
                          plat::LRESULT*) {
    switch (message) {
        case plat::WM_DISPLAYCHANGE:
            HandleDisplayChange(static_cast<int>(wParam), plat::LowWord(static_cast<plat::WPARAM>(lParam)),
                                plat::HighWord(static_cast<plat::WPARAM>(lParam)));
            return false;
        // MM_MCINOTIFY goes to the MIDI player and the socket events to the network once those exist.
        default:
            return false;
    }
}

int IsBackScreenDrawn() {
    return g_drawState.renderTargets[0] == DRAWSCREEN_BACK ? 1 : 0;
}

int RepaintWithoutBlankWait() {
    const int vsync = IsVSyncWaitOn();
    SetVSyncWait(0);
    RepaintScreen();
    SetVSyncWait(vsync);
    return 0;
}

int IsFlipInProgress() {
    return g_drawState.flipInProgress;
}

int FollowWindowMode() {
    return ApplyScreenMode(-1, -1, -1, 1, -1);
}

}  // namespace vorna
