// The desktop's mode changed under a windowed program: the engine follows when its graphs can be made
// again and the new desktop can show its screen, else it closes itself.
#include "core/lifecycle/engine_hooks.h"
#include "core/log/log.h"
#include "core/window/window_state.h"
#include "graphics/graph/graph_queries.h"
#include "graphics/restore/device_restore.h"
#include "graphics/system/graphics_system.h"
#include "platform/window/message_queue.h"

namespace vorna {

namespace {

constexpr int kUnsupportedBits = 24;
constexpr int kPaletteBits = 8;

// screen holds width, height and colour bits as QueryScreenMode fills them. Example: screen {640,
// 480, 16} and a desktop of 800 x 600 at 8 bits gives false, because 8 bits is followed only when
// the screen already uses 8.
bool CanFollow(int colorBits, int width, int height, const int screen[3]) {
    return HasGraphRestoreHandler() != 0 && colorBits != kUnsupportedBits &&
           !(colorBits == kPaletteBits && screen[2] != kPaletteBits) && width >= screen[0] &&
           height >= screen[1];
}

void CloseForDisplayChange() {
    WINDOWSTATE& state = g_windowState;
    WriteLogText("復元関数が登録されていないためか画面が２４ビットカラーに変更されたため終了します\n");
    WriteLogText("またはスクリーンが小さすぎるためか色ビット数の違いが大きいためか終了します\n");
    // The closing flag makes repeated display-change messages post only one WM_CLOSE; the two log
    // lines are still written each time.
    if (state.closing != 0) return;
    state.closing = 1;
    plat::PostMessage(state.mainWindow, plat::WM_CLOSE, 0, 0);
}

}  // namespace

int HandleDisplayChange(int colorBits, int width, int height) {
    WINDOWSTATE& state = g_windowState;
    // Only window mode 1 follows the desktop, and a change the engine is making itself is ignored.
    if (state.windowMode != 1 || state.inModeChange != 0) return 0;
    int screen[3] = {};
    QueryScreenMode(&screen[0], &screen[1], &screen[2]);
    // When the desktop already matches the screen, only displayChanged is set.
    if (colorBits != screen[2] || width != screen[0] || height != screen[1]) {
        if (!CanFollow(colorBits, width, height, screen)) {
            CloseForDisplayChange();
            return 0;
        }
        const ENGINEHOOKS& hooks = g_engineHooks;
        // Movies resume only when the movie system's check answers 0 and both hooks are present.
        if (hooks.checkMovieSystemReady != nullptr && hooks.checkMovieSystemReady() == 0 &&
            hooks.resumeAllMovies != nullptr) {
            hooks.resumeAllMovies();
        }
    }
    state.displayChanged = 1;
    return 0;
}

}  // namespace vorna
