// The engine's main window: its creation and destruction in the start-up and end sequences, its window
// procedure, and the small queries others make of it.
#pragma once

#include "platform/window/messages.h"

namespace vorna {

// Whether CreateMainWindow is going to refuse this start because another copy of the program runs.
bool IsDoubleStartRefused();
int CreateMainWindow();
int DestroyMainWindow();
plat::LRESULT MainWindowProc(plat::WindowHandle window, std::uint32_t message, plat::WPARAM wParam,
                             plat::LPARAM lParam);

plat::WindowHandle GetMainWindowHwnd();
int IsWindowedMode();
int IsWindowActive();
int IsBackgroundRunEnabled();
int IsMmxAvailable();
int IsWindowClosing();
plat::WindowHandle GetOutputWindow();

// WM_MOVE: the client rectangle (screen coordinates) follows the client origin in lParam. Returns 0.
int UpdateClientOrigin(plat::LPARAM lParam);
// Re-reads the window rectangle into the window state.
void RefreshWindowRect();

// WM_DROPFILES: keeps the names (up to 1000) and finishes the drop.
void KeepDroppedFiles(plat::WPARAM drop);
// Frees every kept name. Returns 0.
int FreeDroppedFileNames();

}  // namespace vorna
