/*
 * Creates and destroys the engine's main window and the services around it. CreateMainWindow
 * clears g_windowState while keeping the pre-start settings, starts async loading and the
 * read-file handles, and records the memory, desktop, clock and character-code choices. It then
 * either opens its own window or subclasses the application's, and finally starts the async load
 * threads. DestroyMainWindow ends the system-key hooks and closes the window only when one exists,
 * then always ends the services started before the window.
 */
#include "core/window/main_window.h"
#include "core/system/system_info.h"

#include <cstddef>
#include <cstring>

#include "core/activation/system_keys.h"
#include "core/activation/window_mode.h"
#include "core/async/async_workers.h"
#include "core/file/read_file.h"
#include "core/input/ime.h"
#include "core/input/input_field.h"
#include "core/lifecycle/message_pump.h"
#include "core/lifecycle/run_state.h"
#include "core/log/log.h"
#include "core/menu/menu.h"
#include "core/mouse/mouse.h"
#include "core/random/random.h"
#include "core/string/char_code.h"
#include "core/string/numeric.h"
#include "core/string/string_functions.h"
#include "core/system/clock.h"
#include "core/winapi/winapi_table.h"
#include "core/window/clock_selection.h"
#include "core/window/screen_size.h"
#include "core/window/window_naming.h"
#include "core/window/window_state.h"
#include "core/window/window_styles.h"
#include "platform/os/debug_output.h"
#include "platform/os/module.h"
#include "platform/os/system_info.h"
#include "platform/os/thread.h"
#include "platform/window/cursor.h"
#include "platform/window/display.h"
#include "platform/window/message_queue.h"
#include "platform/window/region.h"
#include "platform/window/window.h"

namespace vorna {

namespace {

// 2^20 bytes, so the log shows binary megabytes.
constexpr double kBytesPerMegabyte = 1048576.0;

struct CodePageChoice {
    int oemCodePage;
    int charCodeType;
};

// Only these four OEM code pages get their own character code; any other code page falls back to
// Shift-JIS with code page 0.
constexpr CodePageChoice kCodePageChoices[] = {
    {932, CHARCODE_SJIS},
    {936, CHARCODE_SIMPCHINESE},
    {949, CHARCODE_KOREAN},
    {950, CHARCODE_TRADCHINESE},
};

// The settings made before start-up that survive the clearing of the window state at window creation.
void ClearKeepingSettings() {
    WINDOWSTATE& state = g_windowState;
    // The copy must be taken before the memset zeroes every field; only the fields listed below
    // are carried over, and everything else starts at zero.
    WINDOWSTATE* kept = new WINDOWSTATE(state);
    std::memset(static_cast<void*>(&state), 0, sizeof state);
    state.mainWindow = kept->mainWindow;
    state.userOutputWindow = kept->userOutputWindow;
    state.windowRegion = kept->windowRegion;
    state.styleIndex = kept->styleIndex;
    state.userWindowMode = kept->userWindowMode;
    state.windowMode = kept->windowMode;
    state.altEnterSwitch = kept->altEnterSwitch;
    state.windowModeChangedCallback = kept->windowModeChangedCallback;
    state.windowModeChangedData = kept->windowModeChangedData;
    state.noDestroyOnClose = kept->noDestroyOnClose;
    state.noQuitMessage = kept->noQuitMessage;
    state.doubleStartAllowed = kept->doubleStartAllowed;
    std::memcpy(state.startDirectory, kept->startDirectory, sizeof state.startDirectory);
    std::memcpy(state.title, kept->title, sizeof state.title);
    std::memcpy(state.className, kept->className, sizeof state.className);
    state.runInBackground = kept->runInBackground;
    state.iconId = kept->iconId;
    state.icon = kept->icon;
    state.accelerator = kept->accelerator;
    state.menu = kept->menu;
    state.menuInUse = kept->menuInUse;
    state.menuCommandCallback = kept->menuCommandCallback;
    state.menuCommandTextCallback = kept->menuCommandTextCallback;
    state.menuHiddenByUser = kept->menuHiddenByUser;
    state.menuAlwaysShown = kept->menuAlwaysShown;
    state.sizeChangeable = kept->sizeChangeable;
    state.scaleRateX = kept->scaleRateX;
    state.scaleRateY = kept->scaleRateY;
    state.freeClientSize = kept->freeClientSize;
    state.oneShotClientWidth = kept->oneShotClientWidth;
    state.oneShotClientHeight = kept->oneShotClientHeight;
    state.oneShotClientSizeSet = kept->oneShotClientSizeSet;
    state.positionX = kept->positionX;
    state.positionY = kept->positionY;
    state.positionSet = kept->positionSet;
    state.startHidden = kept->startHidden;
    state.startMinimised = kept->startMinimised;
    state.clipCursor = kept->clipCursor;
    state.layeredWindow = kept->layeredWindow;
    state.fpuPreserve = kept->fpuPreserve;
    state.messageHook = kept->messageHook;
    // COM was started just before the window is made and must be ended by the end sequence.
    state.comStarted = kept->comStarted;
    delete kept;
}

void LogMemory(SYSTEMINFO& state) {
    state.totalPhysicalMemory = plat::TotalPhysicalMemory();
    state.availablePhysicalMemory = plat::AvailablePhysicalMemory();
    // Example: 8589934592 bytes total is logged as 8192.00MB.
    const double total = static_cast<double>(state.totalPhysicalMemory) / kBytesPerMegabyte;
    const double available = static_cast<double>(state.availablePhysicalMemory) / kBytesPerMegabyte;
    WriteLogFormat("メモリ総量:%.2fMB  空きメモリ領域:%.2fMB ", total, available);
    char text[64];
    // Only the free memory goes to the debug output, on its own line.
    FormatString(text, sizeof text, "%.2fMB\n", available);
    plat::WriteDebugOutput(text);
}

void CacheDesktop(WINDOWSTATE& state) {
    plat::DesktopMetrics desktop{};
    // If the metrics cannot be read, the desktop fields keep the 0 from the clearing, and
    // CentreOffset then receives that 0.
    if (!plat::ReadDesktopMetrics(&desktop)) return;
    state.desktopWidth = desktop.width;
    state.desktopHeight = desktop.height;
    state.desktopColorBits = desktop.bitsPerPixel;
}

void ChooseCharCode() {
    // An application that chose a character code before start keeps it; only the default is
    // replaced here.
    if (GetCharCodeType() != CHARCODE_DEFAULT) return;
    const int oemCodePage = plat::OemCodePage();
    for (const CodePageChoice& choice : kCodePageChoices) {
        if (choice.oemCodePage == oemCodePage) {
            SetCharCodeType(choice.charCodeType);
            SetCharCodePage(oemCodePage);
            return;
        }
    }
    SetCharCodeType(CHARCODE_SJIS);
    SetCharCodePage(0);
}

// Sets both the window-state quit flag and the run state's quit state, then returns what
// WriteLogText returns, which becomes the caller's result.
int Fail(const char* text) {
    g_windowState.quit = 1;
    SetQuitState();
    return WriteLogText(text);
}

bool IsAnotherCopyRunning(const char* className) {
    // Either check finding the class counts as another running copy.
    return plat::FindWindowOfClass(className) != nullptr || plat::IsClassOpenElsewhere(className);
}

// A second running copy of a program with the same class is refused unless double start is allowed.
bool PassesDoubleStartCheck(const WINDOWSTATE& state) {
    WriteLogText("ソフトの二重起動検査... ");
    if (!IsAnotherCopyRunning(state.className)) {
        WriteLogText("二重起動はされていませんでした\n");
        return true;
    }
    if (state.doubleStartAllowed == 0) {
        Fail("二重起動されています、ソフトを終了します\n");
        return false;
    }
    WriteLogText("二重起動されていますが続行します\n");
    return true;
}

void RegisterMainClass(const WINDOWSTATE& state) {
    WriteLogText("ウインドウクラスを登録します... ");
    // A failed registration sets the quit flags and returns; OpenWindow goes on to the window
    // creation regardless.
    if (!plat::RegisterWindowClass(state.className, MainWindowProc)) {
        g_windowState.quit = 1;
        SetQuitState();
        return;
    }
    WriteLogText("登録に成功しました\n");
}

plat::WindowHandle CreateWindowed(WINDOWSTATE& state) {
    WriteLogText("ウインドウモード起動用のウインドウを作成します\n");
    state.cursorVisible = 1;
    const CLIENTSIZE screen = QueryScreenSize();
    CLIENTSIZE client{};
    // With both a one-shot size and a free client size, the requested size is used as is and the
    // scale rates are left alone.
    if (state.oneShotClientSizeSet != 0 && state.freeClientSize != 0) {
        client = CLIENTSIZE{state.oneShotClientWidth, state.oneShotClientHeight};
    } else {
        if (state.oneShotClientSizeSet != 0) {
            // Otherwise a one-shot size becomes scale rates against the screen: a 1280×720 request
            // on a 640×480 screen gives 2.0 and 1.5, and the client is then the screen size times
            // those rates, truncated.
            state.scaleRateX = static_cast<double>(state.oneShotClientWidth) / screen.width;
            state.scaleRateY = static_cast<double>(state.oneShotClientHeight) / screen.height;
        }
        client = CLIENTSIZE{TruncateDoubleToInt(screen.width * state.scaleRateX),
                            TruncateDoubleToInt(screen.height * state.scaleRateY)};
    }
    const WINDOWSTYLES styles =
        WindowedStyles(state.styleIndex, state.altEnterSwitch, state.sizeChangeable, state.layeredWindow);
    const plat::Rect rect =
        plat::AdjustWindowRect(plat::Rect{0, 0, client.width, client.height}, styles.style, styles.exStyle);
    // The client rectangle starts at 0,0, so the negative top after adjustment is the height of
    // the caption and border above the client.
    state.captionHeight = -rect.top;
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    // Without a set position, the window is centred on the cached desktop size.
    const int x = state.positionSet != 0 ? state.positionX : CentreOffset(state.desktopWidth, width);
    const int y = state.positionSet != 0 ? state.positionY : CentreOffset(state.desktopHeight, height);
    return plat::CreateWindow(plat::WindowCreateParams{state.className, state.title, styles.style,
                                                       styles.exStyle, x, y, width, height});
}

plat::WindowHandle CreateFullScreen(WINDOWSTATE& state) {
    WriteLogText("フルスクリーンモード用のウインドウを作成します\n");
    // Full screen starts with the cursor hidden; SettleWindow applies cursorVisible later.
    state.cursorVisible = 0;
    const CLIENTSIZE screen = QueryScreenSize();
    const WINDOWSTYLES styles = FullScreenStyles(state.styleIndex);
    return plat::CreateWindow(plat::WindowCreateParams{state.className, state.title, styles.style,
                                                       styles.exStyle, 0, 0, screen.width, screen.height});
}

// The engine's procedure goes in front of the application window's own, which it calls first.
int SubclassUserWindow(WINDOWSTATE& state) {
    state.userWindowProc = plat::GetWindowProc(state.mainWindow);
    // Without the application's procedure there is nothing to forward to, so the start fails.
    if (state.userWindowProc == nullptr) return Fail("ウインドウの作成に失敗しました\n");
    plat::SetWindowProc(state.mainWindow, MainWindowProc);
    return 0;
}

int OpenWindow(WINDOWSTATE& state) {
    // The double-start check comes first, so a refused copy registers no class and makes no
    // window.
    if (!PassesDoubleStartCheck(state)) return -1;
    PrepareMenuInUse();
    // Unset scale rates show the screen one to one, in the engine's window and in the application's.
    if (state.scaleRateX <= 0.0) state.scaleRateX = 1.0;
    if (state.scaleRateY <= 0.0) state.scaleRateY = 1.0;
    // With an application window the engine only subclasses it: no class, title or window of its
    // own, and creating stays 0.
    if (state.userWindowMode != 0) return SubclassUserWindow(state);
    state.creating = 1;
    RegisterMainClass(state);
    ChooseTitle(state.title, sizeof state.title);
    // windowMode 1 is windowed; any other value takes the full-screen path.
    state.mainWindow = state.windowMode == 1 ? CreateWindowed(state) : CreateFullScreen(state);
    if (state.mainWindow == nullptr) return Fail("ウインドウの作成に失敗しました\n");
    WriteLogText("ウインドウの作成に成功しました\n");
    if (state.windowMode == 1) AttachMenu();
    if (state.startHidden != 0) {
        plat::ShowWindow(state.mainWindow, plat::ShowCommand::Hide);
    } else if (state.startMinimised != 0) {
        plat::ShowWindow(state.mainWindow, plat::ShowCommand::Minimize);
    } else {
        WriteLogText("ウインドウを表示します\n");
        plat::ShowWindow(state.mainWindow, plat::ShowCommand::Show);
    }
    // A minimised window is still updated; only a hidden one skips the update.
    if (state.startHidden == 0) plat::UpdateWindow(state.mainWindow);
    return 0;
}

void SettleWindow(WINDOWSTATE& state) {
    state.closing = 0;
    state.windowDestroyed = 0;
    state.active = 1;
    // windowMode 0 is full screen, where the cursor image is cleared.
    if (state.windowMode == 0) {
        WriteLogText("カーソルを不可視にしました\n");
        plat::SetCursorImage(false);
    }
    WriteLogText("ＩＭＥを無効にしました\n");
    // The log line is written even when the IME is left alone: a minimised start, an enabled IME
    // or a missing WINNLSEnableIME each skip the call.
    if (state.startMinimised == 0 && IsImeEnabled() == 0 && g_winApi.WINNLSEnableIME != nullptr)
        g_winApi.WINNLSEnableIME(state.mainWindow, 0);
    if (state.windowMode == 1) {
        plat::Point origin{0, 0};
        plat::Rect client{};
        plat::ClientToScreen(GetOutputWindow(), &origin);
        plat::GetClientRect(GetOutputWindow(), &client);
        // clientRect holds the client area in screen coordinates: origin (100, 50) with a 640×480
        // client gives 100,50 to 740,530.
        state.clientRect = plat::Rect{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
    }
    SetCursorVisibility(state.cursorVisible);
    state.endingState = ENDINGSTATE_RUNNING;
    // Only the engine's own window, shown normally, is brought forward and fitted to the screen.
    if (state.userWindowMode == 0 && state.startHidden == 0 && state.startMinimised == 0) {
        plat::BringWindowToTop(state.mainWindow);
        FitWindowToScreen();
    }
    state.creating = 0;
}

// The window's own ending: the IME and the cursor are given back and the window is closed (the
// application's window is given back).
void CloseMainWindow(WINDOWSTATE& state) {
    if (g_winApi.WINNLSEnableIME != nullptr) g_winApi.WINNLSEnableIME(state.mainWindow, 1);
    state.cursorVisible = 1;
    plat::SetCursorImage(true);
    if (state.cursorShown == 0) {
        // ShowCursor keeps a display count; calling it until the count is 0 or more undoes any
        // number of earlier hides.
        while (plat::ShowCursor(true) < 0) {
        }
        plat::PostMessage(state.mainWindow, plat::WM_SETCURSOR, 0, 0);
        state.cursorShown = 1;
    }
    if (state.windowRegion != nullptr) plat::DeleteRegion(state.windowRegion);
    state.windowRegion = nullptr;
    ReleaseMenuAndToolBar();

    // The application's window stays the application's, with its own procedure back.
    if (state.userWindowMode != 0) {
        // Restoring the saved procedure undoes SubclassUserWindow; the engine then only sets quit
        // and leaves the window and its class alone.
        plat::SetWindowProc(state.mainWindow, state.userWindowProc);
        state.quit = 1;
        SetQuitState();
        return;
    }
    // closing keeps WM_CLOSE from being posted twice when a close is already under way.
    if (state.closing == 0) {
        state.closing = 1;
        plat::PostMessage(state.mainWindow, plat::WM_CLOSE, 0, 0);
    }
    // Messages are pumped until the window reports its destruction or the pump returns nonzero;
    // only then is the class unregistered, since a class cannot be unregistered while a window of
    // it exists.
    while (state.windowDestroyed == 0 && PumpWindowMessages() == 0) {
    }
    plat::UnregisterWindowClass(state.className);
}

// What CreateMainWindow starts before the window exists ends whether or not a window was made: a run
// without one and a start refused by the double-start check end here too.
void EndWindowServices(WINDOWSTATE& state) {
    DeleteAllKeyInputs();
    FreeDroppedFileNames();
    state.quit = 1;
    SetQuitState();

    // The async load threads stop before the read-file and async-load shutdowns, the reverse of
    // the order CreateMainWindow started them in; RestoreTimerPeriod ends the period
    // ChooseEngineClock began.
    StopAsyncLoadThreads();
    ShutDownReadFileHandles();
    ShutDownAsyncLoad();
    RestoreTimerPeriod();
}

}  // namespace

bool IsDoubleStartRefused() {
    const WINDOWSTATE& state = g_windowState;
    // Windowless runs and programs that allow double start are never refused.
    if (g_runState.windowless != 0 || state.doubleStartAllowed != 0) return false;
    // The class name the window is going to take.
    char className[sizeof state.className];
    // A copy is used so the check leaves the state's class name unchanged, while ChooseClassName
    // gets the same inputs it gets in CreateMainWindow.
    std::memcpy(className, state.className, sizeof className);
    ChooseClassName(className, sizeof className, state.title);
    return IsAnotherCopyRunning(className);
}

int CreateMainWindow() {
    // Must come first, because it clears everything CreateMainWindow fills in afterwards.
    ClearKeepingSettings();
    WINDOWSTATE& state = g_windowState;
    state.mainThreadId = plat::CurrentThreadId();
    StartUpAsyncLoad(state.mainThreadId);
    SetUpReadFileHandles();

    // If user32 does not load, updateLayeredWindow keeps the 0 from the clearing above.
    const plat::ModuleHandle user = plat::LoadModule("user32");
    if (user != nullptr) {
        state.updateLayeredWindow = plat::FindModuleFunction(user, "UpdateLayeredWindow");
        plat::FreeModule(user);
    }
    // The class name is chosen from the title here, before the double-start check in OpenWindow
    // uses it.
    ChooseClassName(state.className, sizeof state.className, state.title);
    LogMemory(g_systemInfo);
    CacheDesktop(state);
    ChooseEngineClock();
    SeedRandom(static_cast<std::uint32_t>(GetMillisecondClock()));
    // Only this process keeps the screen saver away, and only while it runs.
    plat::InhibitScreenSaver(true);
    ChooseCharCode();

    if (g_runState.windowless == 0) {
        // A failed or refused open returns -1 without starting the async load threads.
        if (OpenWindow(state) != 0) return -1;
        SettleWindow(state);
    }
    // The thread count comes from g_systemInfo.processorCount; on failure, Fail sets quit and the
    // result is WriteLogText's, not -1.
    if (StartAsyncLoadThreads(g_systemInfo.processorCount) != 0) {
        return Fail("非同期読み込み処理を行うスレッドの立ち上げに失敗しました\n");
    }
    return 0;
}

int DestroyMainWindow() {
    WINDOWSTATE& state = g_windowState;
    plat::InhibitScreenSaver(false);
    // The hooks and the window are ended only when a window exists; a windowless run goes straight
    // to the services.
    if (state.mainWindow != nullptr) {
        EndSystemKeyHooks(state);
        CloseMainWindow(state);
    }
    EndWindowServices(state);
    return 0;
}

}  // namespace vorna
