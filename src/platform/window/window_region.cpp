/*
 * Gives a window a shape on X11 by turning a region's rectangles into an XShape bounding shape.
 * The rectangles are kept on the window record so GetWindowRgn can return them. Under another SDL
 * video backend the shape is not applied, but the region is still stored.
 */
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

#include "platform/os/thread.h"
#include "platform/window/region.h"
#include "platform/window/region_shape.h"
#include "platform/window/window_system.h"

namespace plat {

namespace {

// X rectangles hold 16-bit positions and sizes.
short ToXPosition(int value) {
    // Values are pinned to the short range rather than wrapped. Example: 40000 becomes 32767 and
    // -40000 becomes -32768.
    return static_cast<short>(
        std::clamp(value, int{std::numeric_limits<short>::min()}, int{std::numeric_limits<short>::max()}));
}

unsigned short ToXSize(int value) {
    // A negative size, from a rectangle whose right lies before its left, becomes 0, and sizes
    // above 65535 become 65535.
    return static_cast<unsigned short>(std::clamp(value, 0, int{std::numeric_limits<unsigned short>::max()}));
}

std::vector<XRectangle> ToXRectangles(const std::vector<Rect>& rects) {
    std::vector<XRectangle> converted;
    converted.reserve(rects.size());
    for (const Rect& rect : rects) {
        converted.push_back(XRectangle{ToXPosition(rect.left), ToXPosition(rect.top),
                                       ToXSize(rect.right - rect.left), ToXSize(rect.bottom - rect.top)});
    }
    return converted;
}

}  // namespace

namespace detail {

bool ApplyWindowShape(SDL_Window* window, const std::vector<Rect>* rects) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    // Without X11 information from SDL, this returns true having done nothing, so callers treat
    // other backends as success. It returns false only when the server lacks the shape extension.
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return true;
    Display* display = info.info.x11.display;
    const ::Window xWindow = info.info.x11.window;
    int eventBase = 0;
    int errorBase = 0;
    if (XShapeQueryExtension(display, &eventBase, &errorBase) == False) return false;
    if (rects == nullptr) {
        // A null list sets the bounding mask to None, which gives the window back its whole
        // rectangle.
        XShapeCombineMask(display, xWindow, ShapeBounding, 0, 0, None, ShapeSet);
    } else {
        std::vector<XRectangle> converted = ToXRectangles(*rects);
        XShapeCombineRectangles(display, xWindow, ShapeBounding, 0, 0, converted.data(),
                                static_cast<int>(converted.size()), ShapeSet, Unsorted);
    }
    // Flushed so the shape reaches the server without waiting for the next event read.
    XFlush(display);
    return true;
}

}  // namespace detail

bool SetWindowRgn(WindowHandle window, RegionHandle region) {
    detail::WindowRecord* record = detail::FindWindowRecord(window);
    // The record changes only after the read and the shape both succeed, so a failure leaves the
    // old region in place.
    if (record == nullptr || record->ownerThread != CurrentThreadId()) return false;
    std::optional<std::vector<Rect>> rects;
    if (region != nullptr) {
        rects.emplace();
        if (!detail::ReadRegionRects(region, &*rects)) return false;
    }
    if (!detail::ApplyWindowShape(record->sdl, rects ? &*rects : nullptr)) return false;
    record->region = std::move(rects);
    return true;
}

bool GetWindowRgn(WindowHandle window, RegionHandle region) {
    const detail::WindowRecord* record = detail::FindWindowRecord(window);
    // False when no region was set, or it was cleared with a null region.
    if (record == nullptr || !record->region) return false;
    return detail::WriteRegionRects(region, *record->region);
}

}  // namespace plat
