/*
 * Starts and ends the component runtime in the multithreaded model through the entries of the
 * WinAPI table, logging each step. The window state's comStarted flag allows one start per
 * shutdown: a second start, or a shutdown without a start, returns -1 and changes nothing.
 */
#include "core/lifecycle/com.h"

#include "core/log/log.h"
#include "core/winapi/winapi_table.h"
#include "core/window/window_state.h"

namespace vorna {

namespace {

constexpr std::uint32_t kMultithreadedConcurrency = 0;

}  // namespace

int StartUpCom() {
    WINDOWSTATE& state = g_windowState;
    if (state.comStarted != 0) return -1;
    WriteLogText("ＣＯＭの初期化... ");
    if (g_winApi.CoInitializeEx == nullptr ||
        g_winApi.CoInitializeEx(nullptr, kMultithreadedConcurrency) < 0) {
        // A missing entry or a negative result logs the failure and returns what WriteLogText
        // returns, leaving comStarted at 0 so that a later call may try again.
        return WriteLogText("ＣＯＭの初期化に失敗しました\n");
    }
    WriteLogText("成功しました\n");
    state.comStarted = 1;
    return 0;
}

int ShutDownCom() {
    WINDOWSTATE& state = g_windowState;
    if (state.comStarted == 0) return -1;
    if (g_winApi.CoUninitialize != nullptr) g_winApi.CoUninitialize();
    WriteLogText("ＣＯＭを終了... 完了\n");
    state.comStarted = 0;
    return 0;
}

}  // namespace vorna
