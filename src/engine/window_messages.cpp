/*
 * Answers the core's window hooks for the engine. It provides a message filter that passes display
 * changes, socket events and MIDI notifications to their subsystems, plus small queries and
 * actions over the draw state and the screen mode.
 */
#include "engine/window_messages.h"

#include "graphics/drawscreen/draw_screen.h"
#include "graphics/drawstate/draw_state.h"
#include "graphics/system/graphics_system.h"
#include "net/network.h"
#include "sound/music.h"
#include "vorna.h"

namespace vorna {

bool HandOffWindowMessage(plat::WindowHandle window, std::uint32_t message, plat::WPARAM wParam,
                          plat::LPARAM lParam, plat::LRESULT* result) {
    // Only the socket event is claimed, with its result stored. Display changes and MIDI
    // notifications are acted on but still return false, so the core treats them as unhandled.
    switch (message) {
        case plat::WM_DISPLAYCHANGE:
            HandleDisplayChange(static_cast<int>(wParam), plat::LowWord(static_cast<plat::WPARAM>(lParam)),
                                plat::HighWord(static_cast<plat::WPARAM>(lParam)));
            return false;
        case kSocketEventMessage:
            *result = HandleSocketEvent(window, message, wParam, lParam);
            return true;
        case plat::MM_MCINOTIFY:
            HandleMidiNotify();
            return false;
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
