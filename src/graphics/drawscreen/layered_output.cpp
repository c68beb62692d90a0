// The frame shown in a layered window: a 32-bit top-down bitmap as tall as the image plus the tool bar
// (whose rows stay 0), kept while its size stays, in which colour-key pixels and fully transparent pixels
// become 0 and the others carry the alpha the window composes with.
#include <cstring>

#include "core/memory/tracked_memory.h"
#include "core/menu/tool_bar.h"
#include "core/system/system_info.h"
#include "core/system/system_information.h"
#include "core/window/main_window.h"
#include "core/window/window_state.h"
#include "graphics/drawscreen/draw_screen.h"
#include "graphics/graph/graph_record.h"
#include "graphics/system/graphics_system.h"
#include "platform/gdi/dib_present.h"
#include "platform/window/window.h"
#include "softrender/pixel/pixel_copy.h"
#include "softrender/pixel/pixel_format.h"
#include "softrender/pixel/pixel_image.h"

namespace vorna {

namespace {

constexpr std::uint32_t kRgbMask = 0x00FFFFFF;
constexpr std::uint32_t kOpaque = 0xFF000000;
constexpr int kAlphaShift = 24;

struct LAYEREDBITMAP {
    std::uint32_t* bits;
    std::int32_t width;
    std::int32_t height;
};

LAYEREDBITMAP g_layeredBitmap;

// The bitmap for the image and the tool bar, all 0 when it had to be made again.
bool PrepareBitmap(int width, int height) {
    LAYEREDBITMAP& bitmap = g_layeredBitmap;
    if (bitmap.bits != nullptr && bitmap.width == width && bitmap.height == height) return true;
    FreeTrackedMemory(bitmap.bits);
    const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    bitmap.bits = static_cast<std::uint32_t*>(AllocTrackedMemoryZeroed(bytes, __FILE__, __LINE__));
    bitmap.width = bitmap.bits != nullptr ? width : 0;
    bitmap.height = bitmap.bits != nullptr ? height : 0;
    return bitmap.bits != nullptr;
}

// The graph transparent colour (0xRRGGBB) as a window colour key (0xBBGGRR).
std::uint32_t ColorKeyRef(std::uint32_t rgb) {
    return (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
}

std::uint32_t TransparentRgb() {
    GRAPHCREATESETTINGS settings{};
    CaptureGraphCreateSettings(&settings);
    return static_cast<std::uint32_t>(settings.transparentColor) & kRgbMask;
}

std::uint32_t ScaleByAlpha(std::uint32_t pixel) {
    const std::uint32_t alpha = pixel >> kAlphaShift;
    std::uint32_t result = pixel & 0xFF000000u;
    for (int shift : {0, 8, 16}) result |= ((pixel >> shift & 0xFF) * alpha >> 8) << shift;
    return result;
}

// One row of A8R8G8B8 pixels with per-pixel alpha: key and fully transparent pixels become 0.
void FinishAlphaRow(std::uint32_t* row, int width, std::uint32_t key, int premultiplied) {
    for (int x = 0; x < width; ++x) {
        const std::uint32_t pixel = row[x];
        const std::uint32_t alpha = pixel >> kAlphaShift;
        if ((pixel & kRgbMask) == key || alpha == 0) {
            row[x] = 0;
        } else if (premultiplied == 0 && alpha != 0xFF) {
            row[x] = ScaleByAlpha(pixel);
        }
    }
}

// One row without alpha: key pixels become 0, all others opaque.
void FinishOpaqueRow(std::uint32_t* row, int width, std::uint32_t key) {
    for (int x = 0; x < width; ++x) row[x] = (row[x] & kRgbMask) == key ? 0 : (row[x] & kRgbMask) | kOpaque;
}

std::uint32_t Widen565(std::uint16_t pixel) {
    const std::uint32_t red = pixel >> 11 & 0x1F;
    const std::uint32_t green = pixel >> 5 & 0x3F;
    const std::uint32_t blue = pixel & 0x1F;
    return red << 19 | green << 10 | blue << 3;
}

std::uint16_t Narrow565(std::uint32_t rgb) {
    return static_cast<std::uint16_t>((rgb >> 19 & 0x1F) << 11 | (rgb >> 10 & 0x3F) << 5 | (rgb >> 3 & 0x1F));
}

bool Is565(const PIXELFORMAT& format) {
    return format.bytesPerPixel == 2 && format.redMask == 0xF800 && format.greenMask == 0x07E0 &&
           format.blueMask == 0x001F;
}

bool Is8888(const PIXELFORMAT& format) {
    return format.bytesPerPixel == 4 && format.redMask == 0xFF0000 && format.greenMask == 0xFF00 &&
           format.blueMask == 0xFF;
}

std::uint32_t* BitmapRow(int toolBarRows, int y) {
    return g_layeredBitmap.bits + static_cast<std::size_t>(toolBarRows + y) * g_layeredBitmap.width;
}

// The image converted into the bitmap rows below the tool bar as 32-bit pixels.
void ConvertInto(const PIXELIMAGE& image, int toolBarRows, int withAlpha) {
    PIXELFORMAT target{};
    MakeFormatFromMasks(&target, 32, 0xFF0000, 0xFF00, 0xFF, withAlpha != 0 ? 0xFF000000 : 0, 0, 0, 0);
    const INTRECT whole{0, 0, image.width, image.height};
    ConvertAndCopyPixels(BitmapRow(toolBarRows, 0), g_layeredBitmap.width * 4, &target, image.pixels,
                         image.pitch, &image.format, nullptr, 0, nullptr, 0, 0, &whole, 0, 0, 0, 0, 0, 0, 0,
                         0);
}

void CopyRows(const PIXELIMAGE& image, int toolBarRows) {
    for (int y = 0; y < image.height; ++y) {
        std::memcpy(BitmapRow(toolBarRows, y),
                    static_cast<const std::uint8_t*>(image.pixels) + y * image.pitch,
                    static_cast<std::size_t>(image.width) * 4);
    }
}

// Systems before per-pixel alpha windows show the colour key as transparent and everything else opaque.
bool KeyedOnly(int alpha) {
    return alpha == 0 && g_systemInfo.osVersionCode < OSVER_VISTA;
}

void FillBitmapRows(const PIXELIMAGE& image, int toolBarRows, int alpha, int premultiplied,
                    std::uint32_t key) {
    if (KeyedOnly(alpha)) {
        for (int y = 0; y < image.height; ++y) {
            std::uint32_t* row = BitmapRow(toolBarRows, y);
            for (int x = 0; x < g_layeredBitmap.width; ++x) row[x] = key;
        }
        ConvertInto(image, toolBarRows, 0);
        return;
    }
    if (alpha != 0) {
        if (Is8888(image.format) && image.format.alphaMask == 0xFF000000u) {
            CopyRows(image, toolBarRows);
        } else {
            ConvertInto(image, toolBarRows, 1);
        }
        for (int y = 0; y < image.height; ++y)
            FinishAlphaRow(BitmapRow(toolBarRows, y), image.width, key, premultiplied);
        return;
    }
    if (Is565(image.format)) {
        const std::uint16_t key565 = Narrow565(key);
        for (int y = 0; y < image.height; ++y) {
            const auto* from = reinterpret_cast<const std::uint16_t*>(
                static_cast<const std::uint8_t*>(image.pixels) + y * image.pitch);
            std::uint32_t* row = BitmapRow(toolBarRows, y);
            for (int x = 0; x < image.width; ++x)
                row[x] = from[x] == key565 ? 0 : Widen565(from[x]) | kOpaque;
        }
        return;
    }
    if (Is8888(image.format)) {
        CopyRows(image, toolBarRows);
    } else {
        ConvertInto(image, toolBarRows, 0);
    }
    for (int y = 0; y < image.height; ++y) FinishOpaqueRow(BitmapRow(toolBarRows, y), image.width, key);
}

plat::Point WindowPosition(plat::WindowHandle window) {
    plat::Rect rect{};
    plat::GetWindowRect(window, &rect);
    return plat::Point{rect.left, rect.top};
}

}  // namespace

void PresentLayeredWindow(const PIXELIMAGE* image, plat::DeviceContextRecord* dc, int alpha,
                          int premultiplied) {
    const plat::WindowHandle window = GetOutputWindow();
    int width = 0;
    int height = 0;
    ReadScreenSize(&width, &height);
    const std::uint32_t key = TransparentRgb();
    if (dc != nullptr) {
        plat::UpdateLayeredWindowFromContext(window, WindowPosition(window), width, height, dc,
                                             ColorKeyRef(key), plat::ULW_COLORKEY);
        return;
    }
    if (image == nullptr) return;
    const int toolBarRows = g_windowState.toolBarExists != 0 ? MeasureToolBarHeight() : 0;
    if (!PrepareBitmap(image->width, image->height + toolBarRows)) return;
    FillBitmapRows(*image, toolBarRows, alpha, premultiplied, key);
    // The window shows the logical screen (the top-left of a larger image) and the tool bar above it.
    const int shownWidth = width < image->width ? width : image->width;
    const int shownHeight = (height < image->height ? height : image->height) + toolBarRows;
    plat::UpdateLayeredWindow(window, WindowPosition(window), shownWidth, shownHeight, g_layeredBitmap.bits,
                              g_layeredBitmap.width * 4, ColorKeyRef(key), 0xFF,
                              KeyedOnly(alpha) ? plat::ULW_COLORKEY : plat::ULW_ALPHA);
}

void ReleaseLayeredWindowBitmap() {
    FreeTrackedMemory(g_layeredBitmap.bits);
    g_layeredBitmap = LAYEREDBITMAP{};
}

}  // namespace vorna
