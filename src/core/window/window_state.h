// The global record of the main window and of the machine: what graphics, sound, input and the software
// renderer read about the window, its settings and the processor. Cleared with plain stores when the
// window is created (the surviving settings are saved and put back), so it holds no object that needs
// construction.
#pragma once

#include <cstdint>

#include "platform/os/module.h"
#include "platform/os/shared_library.h"
#include "platform/os/system_key_hook.h"
#include "platform/window/accelerator_table.h"
#include "platform/window/menu.h"
#include "platform/window/messages.h"
#include "platform/window/region.h"
#include "platform/window/tool_bar.h"

namespace plat {
class Event;
}

namespace vorna {

inline constexpr int kActivationQueueSize = 512;
inline constexpr int kMaxSelectedMenuCommands = 64;
inline constexpr int kMaxMenuItems = 128;
inline constexpr int kMenuItemTextBytes = 128;
// A repaint that partial paints deferred waits at least this long after the last one.
inline constexpr std::int32_t kDeferredRepaintMs = 64;
inline constexpr int kMaxToolBarButtons = 64;
inline constexpr int kMaxMouseClicks = 32;
inline constexpr int kMaxExtraWindows = 16;
inline constexpr int kMaxDroppedFiles = 1000;
inline constexpr int kMaxPathBytes = 260;
inline constexpr int kWindowTextBytes = 256;

struct ACTIVATIONEVENT {
    std::int32_t wParam;
    std::int32_t fromActivateApp;
};

struct MENUITEMENTRY {
    plat::MenuHandle menu;
    std::uint16_t position;
    std::uint16_t commandId;
    char text[kMenuItemTextBytes];
};

struct TOOLBARBUTTON {
    std::int32_t commandId;
    std::int32_t imageIndex;
    std::int32_t kind;
    std::int32_t state;
    std::int32_t clicked;
};

inline constexpr int MOUSECLICK_LEFT = 1;
inline constexpr int MOUSECLICK_RIGHT = 2;
inline constexpr int MOUSECLICK_MIDDLE = 4;

struct MOUSECLICK {
    std::int32_t button;
    std::int32_t x;
    std::int32_t y;
};

inline constexpr int ENDINGSTATE_RUNNING = 0;
inline constexpr int ENDINGSTATE_ENDING = 1;
inline constexpr int ENDINGSTATE_USER_CLOSE = 4;

using WINDOWMODECALLBACK = void (*)(void* data);
using ACTIVATIONCALLBACK = void (*)(int active, void* data);
using MENUCOMMANDCALLBACK = void (*)(int commandId);
using MENUCOMMANDTEXTCALLBACK = void (*)(const char* itemText, int commandId);

struct WINDOWSTATE {
    // Desktop (cached at window creation).
    std::int32_t desktopWidth;
    std::int32_t desktopHeight;
    std::int32_t desktopColorBits;

    // Window.
    void* moduleInstance;
    plat::WindowHandle mainWindow;
    plat::WindowHandle userOutputWindow;  // the application's child window in user-window mode
    std::int32_t compositionDisabled;
    std::int32_t captionHeight;
    plat::RegionHandle windowRegion;  // applied at creation, deleted at the end; null when none
    std::int32_t styleIndex;
    std::int32_t userWindowMode;
    plat::WindowProc userWindowProc;
    std::uint32_t mainThreadId;
    plat::Rect windowRect;  // screen coordinates
    plat::Rect clientRect;  // screen coordinates

    // Mode and run flags.
    std::int32_t windowMode;  // 1 windowed, 0 full screen
    std::int32_t inModeChange;
    std::int32_t menuDialogMode;  // the device shows dialog boxes over it while a menu is open
    std::int32_t altEnterSwitch;
    WINDOWMODECALLBACK windowModeChangedCallback;
    void* windowModeChangedData;
    std::int32_t quit;
    std::int32_t closing;
    std::int32_t windowDestroyed;
    std::int32_t displayChanged;
    std::int32_t deferredRepaint;
    std::int32_t deferredRepaintTime;  // ms
    std::int32_t active;
    std::int32_t minimised;
    std::int32_t pendingModeSwitch;
    std::int32_t noDestroyOnClose;
    std::int32_t noQuitMessage;
    std::int32_t endingState;  // ENDINGSTATE_*
    std::int32_t painting;
    std::int32_t paintSeen;
    std::int32_t cursorVisible;
    std::int32_t cursorShown;
    std::int32_t wheelVertical;
    std::int32_t wheelHorizontal;
    std::int32_t keyInputReentry;
    ACTIVATIONEVENT activationQueue[kActivationQueueSize];
    std::int32_t activationCount;
    std::int32_t activationRead;
    std::int32_t activationWrite;

    // Start-up.
    std::int32_t comStarted;
    std::int32_t creating;
    std::int32_t pumpRunning;
    std::int32_t doubleStartAllowed;

    // Activation.
    ACTIVATIONCALLBACK activationCallback;
    void* activationCallbackData;

    // Texts.
    char startDirectory[kMaxPathBytes];
    char title[kWindowTextBytes];
    char className[kWindowTextBytes];

    // Window settings.
    std::int32_t runInBackground;
    std::int32_t iconId;
    void* icon;
    plat::AcceleratorHandle accelerator;
    plat::MenuHandle menu;
    std::int32_t menuInUse;
    std::int32_t menuAttached;
    std::int32_t menuHiddenByUser;
    std::int32_t menuLastVisible;
    std::int32_t menuAlwaysShown;
    std::int32_t menuAutoShowCount;
    std::int32_t selectedCommands[kMaxSelectedMenuCommands];
    std::int32_t selectedCommandCount;
    MENUCOMMANDCALLBACK menuCommandCallback;
    MENUCOMMANDTEXTCALLBACK menuCommandTextCallback;
    MENUITEMENTRY menuItems[kMaxMenuItems];
    std::int32_t menuItemCount;
    std::int32_t toolBarExists;
    plat::ToolBarHandle toolBarWindow;
    void* toolBarBitmap;
    std::int32_t toolBarButtonCount;
    TOOLBARBUTTON toolBarButtons[kMaxToolBarButtons];
    MOUSECLICK mouseClicks[kMaxMouseClicks];
    std::int32_t mouseClickCount;
    std::int32_t sizeChangeable;
    double scaleRateX;
    double scaleRateY;
    std::int32_t freeClientSize;
    std::int32_t oneShotClientWidth;
    std::int32_t oneShotClientHeight;
    std::int32_t oneShotClientSizeSet;
    std::int32_t oneShotClientSizeDeferredClear;
    std::int32_t positionX;
    std::int32_t positionY;
    std::int32_t positionSet;
    std::int32_t styleApplied;
    std::int32_t startHidden;
    std::int32_t startMinimised;
    std::int32_t clipCursor;
    std::int32_t clipCursorApplied;
    std::int32_t systemKeysOff;
    void* keyboardHook;
    plat::SystemKeyHook* systemKeyHooks[2];
    plat::SharedLibraryHandle systemKeyHookLibrary;
    char systemKeyHookLibraryPath[kMaxPathBytes];
    std::int32_t systemKeyHookLibraryIsTemporary;  // the file was written by the engine and is deleted
    std::int32_t layeredWindow;
    plat::ModuleFunction updateLayeredWindow;
    void* layeredWindowBitmap;
    std::int32_t fpuPreserve;  // read by the device creation

    // Hooks and other windows.
    plat::WindowProc messageHook;
    std::int32_t messageHookHandled;
    plat::WindowHandle extraWindows[kMaxExtraWindows];
    std::int32_t extraWindowCount;
    plat::WindowHandle modelessDialog;
    char* droppedFiles[kMaxDroppedFiles];  // tracked blocks
    std::int32_t droppedFileCount;
};

extern WINDOWSTATE g_windowState;

}  // namespace vorna
