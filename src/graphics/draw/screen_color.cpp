// The screen format: R5G6B5 or X8R8G8B8 by the screen's colour bits, described by the device layer with
// Direct3D drawing and by the software renderer otherwise.
#include "graphics/draw/screen_color.h"

#include <algorithm>

#include "graphics/device/d3d_format_descriptions.h"
#include "graphics/draw/draw_settings.h"
#include "graphics/system/graphics_system.h"
#include "softrender/memimg/memimg.h"

namespace vorna {

namespace {

constexpr int kSixteenBits = 16;
constexpr int kChannelBits = 8;

const PIXELFORMAT* ScreenPixelFormat() {
    const bool sixteen = ReadScreenColorBits() == kSixteenBits;
    if (UsesDirect3D() != 0) {
        return GetPixelFormatForD3DFormat(sixteen ? plat::D3DFMT_R5G6B5 : plat::D3DFMT_X8R8G8B8);
    }
    return GetMemImgPixelFormat(sixteen ? MEMIMG_RGB565 : MEMIMG_XRGB8888, 0, 0);
}

// A value outside 0..255 would spill into the neighbouring channel: it is clamped first.
std::uint32_t PlaceChannel(int value, int width, int shift) {
    const std::uint32_t clamped = static_cast<std::uint32_t>(std::clamp(value, 0, 255));
    return (clamped >> (kChannelBits - width)) << shift;
}

int ReadChannel(std::uint32_t color, std::uint32_t mask, int width, int shift) {
    if (width == 0) return 0;
    const std::uint32_t maximum = (1u << width) - 1;
    return static_cast<int>(((color & mask) >> shift) * 255 / maximum);
}

}  // namespace

std::uint32_t MakeScreenColor(int red, int green, int blue) {
    const PIXELFORMAT* format = ScreenPixelFormat();
    if (format == nullptr) return 0;
    return PlaceChannel(red, format->redWidth, format->redShift) +
           PlaceChannel(green, format->greenWidth, format->greenShift) +
           PlaceChannel(blue, format->blueWidth, format->blueShift) + format->unusedMask;
}

int SplitScreenColor(std::uint32_t color, int* red, int* green, int* blue) {
    const PIXELFORMAT* format = ScreenPixelFormat();
    if (format == nullptr) return -1;
    if (red != nullptr) *red = ReadChannel(color, format->redMask, format->redWidth, format->redShift);
    if (green != nullptr)
        *green = ReadChannel(color, format->greenMask, format->greenWidth, format->greenShift);
    if (blue != nullptr) *blue = ReadChannel(color, format->blueMask, format->blueWidth, format->blueShift);
    return 0;
}

}  // namespace vorna
