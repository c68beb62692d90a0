// Showing device-independent bitmaps in a window: a drawing context on the window's client area (backed by
// SDL's window surface, shown when the context is released), plain and stretched copies of bitmap pixels
// into it, and the content of a layered window. SDL cannot make a window whose pixels carry their own
// alpha, so a layered window's content is kept here, where it can be read, instead of being composed.
#pragma once

#include <cstdint>

#include "platform/gdi/bitmap_header.h"
#include "platform/window/messages.h"

namespace plat {

inline constexpr std::uint32_t DIB_RGB_COLORS = 0;
inline constexpr std::uint32_t SRCCOPY = 0x00CC0020;

// With BI_BITFIELDS the red, green and blue masks follow the header.
struct BitmapInfo {
    BitmapInfoHeader header;
    std::uint32_t masks[3];
};

struct DeviceContextRecord;
using DeviceContext = DeviceContextRecord*;

// Null when the window does not exist or has no surface to draw on.
DeviceContext GetDC(WindowHandle window);
// Shows what was drawn and ends the context. 1, or 0 for a context of another window.
int ReleaseDC(WindowHandle window, DeviceContext dc);

// Source rectangles are counted from the bottom row of the bitmap, whichever way its rows run. Both return
// the number of rows copied, 0 on failure. Only 16- and 32-bit bitmaps are understood.
int SetDIBitsToDevice(DeviceContext dc, int x, int y, int width, int height, int srcX, int srcY,
                      int startScan, int lines, const void* bits, const BitmapInfo* info,
                      std::uint32_t usage);
int StretchDIBits(DeviceContext dc, int x, int y, int width, int height, int srcX, int srcY, int srcWidth,
                  int srcHeight, const void* bits, const BitmapInfo* info, std::uint32_t usage,
                  std::uint32_t rop);

inline constexpr std::uint32_t ULW_COLORKEY = 0x01;
inline constexpr std::uint32_t ULW_ALPHA = 0x02;

// What a layered window shows: 32-bit 0xAARRGGBB pixels, top-down, width * 4 bytes a row.
struct LayeredWindowImage {
    int x;
    int y;
    int width;
    int height;
    std::uint32_t colorKey;  // 0x00BBGGRR
    std::uint32_t flags;     // ULW_*
    std::uint8_t constantAlpha;
    const std::uint32_t* pixels;
};

// pixels: 32-bit top-down rows of pitch bytes. False for a window that does not exist.
bool UpdateLayeredWindow(WindowHandle window, Point position, int width, int height, const void* pixels,
                         int pitch, std::uint32_t colorKey, std::uint8_t constantAlpha, std::uint32_t flags);
// The same from what was drawn into a context (its top-left width x height).
bool UpdateLayeredWindowFromContext(WindowHandle window, Point position, int width, int height,
                                    DeviceContext dc, std::uint32_t colorKey, std::uint32_t flags);
// The last content given for the window; the pixels stay valid until the next update or the clear.
bool ReadLayeredWindowImage(WindowHandle window, LayeredWindowImage* image);
void ClearLayeredWindowImage();

}  // namespace plat
