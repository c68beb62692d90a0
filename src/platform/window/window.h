// Windows over SDL2: classes with a window procedure, windows with Win32-shaped styles, placement, show
// state, focus, stacking, rectangles and a title in the layer's code page. Every call here but the queries
// belongs on the thread that created the window (the main thread, which also owns SDL's video).
#pragma once

#include <cstdint>

#include "platform/window/messages.h"

struct SDL_Window;

namespace plat {

// Window styles.
inline constexpr std::uint32_t WS_POPUP = 0x80000000;
inline constexpr std::uint32_t WS_MINIMIZE = 0x20000000;
inline constexpr std::uint32_t WS_VISIBLE = 0x10000000;
inline constexpr std::uint32_t WS_MAXIMIZE = 0x01000000;
inline constexpr std::uint32_t WS_CAPTION = 0x00C00000;
inline constexpr std::uint32_t WS_SYSMENU = 0x00080000;
inline constexpr std::uint32_t WS_THICKFRAME = 0x00040000;
inline constexpr std::uint32_t WS_MINIMIZEBOX = 0x00020000;
inline constexpr std::uint32_t WS_MAXIMIZEBOX = 0x00010000;
// Extended styles.
inline constexpr std::uint32_t WS_EX_TOPMOST = 0x00000008;
inline constexpr std::uint32_t WS_EX_TOOLWINDOW = 0x00000080;
inline constexpr std::uint32_t WS_EX_WINDOWEDGE = 0x00000100;
inline constexpr std::uint32_t WS_EX_CLIENTEDGE = 0x00000200;
inline constexpr std::uint32_t WS_EX_LAYERED = 0x00080000;

// A position or size the system chooses (centred on the desktop, 640 x 480).
inline constexpr int kUseDefault = static_cast<int>(0x80000000u);

enum class ShowCommand { Hide, Show, Minimize, Maximize, Restore };

enum class ZOrder { Keep, Top, Topmost, NotTopmost };

inline constexpr std::uint32_t SWP_NOSIZE = 0x0001;
inline constexpr std::uint32_t SWP_NOMOVE = 0x0002;
inline constexpr std::uint32_t SWP_NOREDRAW = 0x0008;
inline constexpr std::uint32_t SWP_NOACTIVATE = 0x0010;
inline constexpr std::uint32_t SWP_SHOWWINDOW = 0x0040;

// False when the name is empty or already registered in this process.
bool RegisterWindowClass(const char* className, WindowProc proc);
// False when the class is unknown or still has windows.
bool UnregisterWindowClass(const char* className);

struct WindowCreateParams {
    const char* className;
    const char* title;  // in the layer's code page, may be null
    std::uint32_t style;
    std::uint32_t exStyle;
    int x, y, width, height;  // the window rectangle, frame included
};

// Sends WM_CREATE (a result of -1 refuses the window) and, with WS_VISIBLE, shows the window.
// Null when the class is unknown, the window system cannot start, or the procedure refused.
WindowHandle CreateWindow(const WindowCreateParams& params);
// An SDL window the application made itself, handed to the layer: from then on it is a window like the
// others, with the procedure given, its SDL events as messages and no class. The SDL window stays the
// application's: DestroyWindow forgets it (WM_DESTROY included) but leaves it to be destroyed with SDL.
// Null when the SDL window is null or already known, or SDL's video belongs to another thread. An
// application that starts SDL itself leaves the termination signals to the layer (SDL's hint
// SDL_HINT_NO_SIGNAL_HANDLERS), which turns them into close requests only where they are not caught.
WindowHandle AdoptWindow(SDL_Window* window, WindowProc proc);
// Sends WM_DESTROY, then removes the window with its queued messages and timers.
bool DestroyWindow(WindowHandle window);
bool IsWindow(WindowHandle window);

// A window of the class made by this process, or null.
WindowHandle FindWindowOfClass(const char* className);
// True when another process of this user has a window of the class open.
bool IsClassOpenElsewhere(const char* className);

// The procedure messages of the window go to; null for a window that does not exist.
WindowProc GetWindowProc(WindowHandle window);
// Puts another procedure in place (a window is subclassed by a procedure that calls the one it replaced)
// and returns the one it replaced; null, and nothing changed, for a window that is not the caller's or a
// null procedure.
WindowProc SetWindowProc(WindowHandle window, WindowProc proc);

bool SetWindowStyle(WindowHandle window, std::uint32_t style, std::uint32_t exStyle);
std::uint32_t GetWindowStyle(WindowHandle window);
std::uint32_t GetWindowExStyle(WindowHandle window);

// The frame the styles put around a client rectangle; the rectangle grows by it.
Rect AdjustWindowRect(const Rect& client, std::uint32_t style, std::uint32_t exStyle);
bool GetWindowRect(WindowHandle window, Rect* screenRect);
// The client area: (0, 0) to its size.
bool GetClientRect(WindowHandle window, Rect* clientRect);
bool ClientToScreen(WindowHandle window, Point* point);

// Places the window rectangle (frame included); WM_MOVE and WM_SIZE are sent when they change.
bool SetWindowPos(WindowHandle window, ZOrder order, int x, int y, int width, int height,
                  std::uint32_t flags);
bool MoveWindow(WindowHandle window, int x, int y, int width, int height, bool repaint);
bool ShowWindow(WindowHandle window, ShowCommand command);
bool IsWindowVisible(WindowHandle window);
bool IsIconic(WindowHandle window);
bool IsZoomed(WindowHandle window);
bool SetForegroundWindow(WindowHandle window);
bool BringWindowToTop(WindowHandle window);
// The window that has the keyboard focus (as last reported by the system), or null.
WindowHandle GetForegroundWindow();

bool SetWindowText(WindowHandle window, const char* text);
// The title in the layer's code page; at most outBytes - 1 bytes, always terminated.
bool GetWindowText(WindowHandle window, char* out, int outBytes);

// Painting: a window needs painting after it is shown, exposed or invalidated; WM_PAINT is delivered
// when no other message waits. BeginPaint hands out the region to paint and validates the window.
struct PaintInfo {
    Rect update;
};
bool InvalidateWindow(WindowHandle window);
bool ValidateWindow(WindowHandle window);
bool BeginPaint(WindowHandle window, PaintInfo* paint);
void EndPaint(WindowHandle window, const PaintInfo& paint);
// Sends WM_PAINT at once when the window needs painting.
bool UpdateWindow(WindowHandle window);

// For the graphics layer, which draws into the window.
SDL_Window* GetSdlWindow(WindowHandle window);
// Whether another client destroyed the window system's window under an SDL window (X only), as the
// window's destruction event or an X error naming it told; the server is not asked. Requests on such a
// window fail, and the error handler takes their errors; the next message peek closes it.
bool IsWindowLost(SDL_Window* window);

}  // namespace plat
