/*
 * Keeps the cursor's display counter and image switch in atomics that any thread may change, but
 * calls SDL only on the video thread. ShowCursor and SetCursorImage update that state and, when on
 * the video thread, apply it through SDL_ShowCursor. Positions are screen coordinates: reading and
 * warping go through the window that holds the point, and a remembered position answers on drivers
 * without a desktop pointer. ClipCursor confines the mouse to a rectangle in one window, or clears
 * every window's rectangle.
 */
#include "platform/window/cursor.h"

#include <SDL.h>

#include <atomic>

#include "platform/window/window.h"
#include "platform/window/window_system.h"

namespace plat {

namespace {

// Starts at 0, so the cursor is drawn; one hide takes it to -1 and a later show brings it back.
std::atomic<int> g_displayCount{0};
std::atomic<bool> g_arrowImage{true};
// Where the cursor was last placed by this layer; drivers without a desktop pointer (offscreen, dummy)
// know no other position.
Point g_placedPosition{0, 0};

bool DriverHasDesktopPointer() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && SDL_strcmp(driver, "offscreen") != 0 && SDL_strcmp(driver, "dummy") != 0;
}

void ApplyCursorState() {
    // Off the video thread only the atomics change.
    if (detail::IsVideoThread()) SDL_ShowCursor(IsCursorDrawn() ? SDL_ENABLE : SDL_DISABLE);
}

// The window of this process whose client area holds the screen point, or null.
detail::WindowRecord* WindowAt(int x, int y, Point* clientOrigin) {
    detail::WindowSystem& system = detail::System();
    std::lock_guard lock(system.mutex);
    // Searched in creation order, so where windows overlap the earliest created wins. Edges are
    // half-open: a window at (100,50) of 640x480 holds x 100 to 739.
    for (WindowHandle handle : system.creationOrder) {
        detail::WindowRecord* record = system.windows.at(handle).get();
        int left = 0, top = 0, width = 0, height = 0;
        SDL_GetWindowPosition(record->sdl, &left, &top);
        SDL_GetWindowSize(record->sdl, &width, &height);
        if (x >= left && x < left + width && y >= top && y < top + height) {
            *clientOrigin = Point{left, top};
            return record;
        }
    }
    return nullptr;
}

}  // namespace

int ShowCursor(bool show) {
    const int count = show ? ++g_displayCount : --g_displayCount;
    ApplyCursorState();
    return count;
}

void SetCursorImage(bool arrow) {
    g_arrowImage = arrow;
    ApplyCursorState();
}

bool IsCursorDrawn() {
    return g_displayCount >= 0 && g_arrowImage;
}

bool GetCursorPos(Point* position) {
    if (position == nullptr || !detail::IsVideoThread()) return false;
    // Where the system cannot tell the global position, the position inside the window under the mouse
    // and that window's place on the screen give it.
    if (SDL_Window* window = SDL_GetMouseFocus()) {
        int x = 0, y = 0, left = 0, top = 0;
        SDL_GetMouseState(&x, &y);
        SDL_GetWindowPosition(window, &left, &top);
        *position = Point{left + x, top + y};
        return true;
    }
    if (!DriverHasDesktopPointer()) {
        *position = g_placedPosition;
        return true;
    }
    SDL_GetGlobalMouseState(&position->x, &position->y);
    return true;
}

bool SetCursorPos(int x, int y) {
    if (!detail::IsVideoThread()) return false;
    // Remembered before warping, even when the warp fails.
    g_placedPosition = Point{x, y};
    Point origin{};
    if (detail::WindowRecord* record = WindowAt(x, y, &origin)) {
        // Screen (110,70) over a window at (100,50) warps to (10,20) in that window.
        SDL_WarpMouseInWindow(record->sdl, x - origin.x, y - origin.y);
        return true;
    }
    return SDL_WarpMouseGlobal(x, y) == 0;
}

bool ClipCursor(const Rect* screenRect) {
    if (!detail::IsVideoThread()) return false;
    if (screenRect == nullptr) {
        detail::WindowSystem& system = detail::System();
        std::lock_guard lock(system.mutex);
        // Null frees the cursor from every window's rectangle.
        for (auto& [handle, record] : system.windows) SDL_SetWindowMouseRect(record->sdl, nullptr);
        return true;
    }
    Point origin{};
    // The window is chosen by the rectangle's top-left corner alone.
    detail::WindowRecord* record = WindowAt(screenRect->left, screenRect->top, &origin);
    if (record == nullptr) return false;
    // Screen (110,70)-(310,270) over a window at (100,50) becomes x 10, y 20, 200 by 200.
    const SDL_Rect area{screenRect->left - origin.x, screenRect->top - origin.y,
                        screenRect->right - screenRect->left, screenRect->bottom - screenRect->top};
    return SDL_SetWindowMouseRect(record->sdl, &area) == 0;
}

}  // namespace plat
