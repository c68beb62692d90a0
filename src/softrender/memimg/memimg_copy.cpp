/*
 * Copies pixel data into software images and fills them with a raw value. A copy into a colour
 * body converts the pixels, rebuilds the body's palette from the source's when it has one, and
 * marks the premultiplied plane and run table stale; only a copy that covered the whole body
 * rebuilds them. Channel bodies take a plain conversion. CopyMemImgRect converts between two views
 * without clipping, and FillMemImgPixels stores a value into a clipped rectangle at the body's
 * pixel width.
 */
#include <cstdint>
#include <cstring>

#include "softrender/memimg/memimg.h"
#include "softrender/memimg/memimg_extras.h"
#include "softrender/pixel/pixel_copy.h"
#include "softrender/rect/rect_clip.h"

namespace vorna {

namespace {

// Writes all entries in the body's format, then mirrors them into paletteCopy. RGB565 example: red
// 0xFF, green 0x80, blue 0x40 gives 0xF800 | 0x0400 | 0x0008 = 0xFC08.
void RebuildPalette(MEMIMGBASE* base, const PIXELFORMAT& sourceFormat) {
    if (base->format == MEMIMG_XRGB8888) {
        auto* table = static_cast<std::uint32_t*>(base->palette);
        for (int i = 0; i < kPaletteEntryCount; ++i) {
            const PALETTEENTRY& e = sourceFormat.palette[i];
            table[i] = std::uint32_t{e.red} << 16 | std::uint32_t{e.green} << 8 | e.blue;
        }
        std::memcpy(base->paletteCopy, base->palette, kPaletteEntryCount * sizeof(std::uint32_t));
    } else {
        auto* table = static_cast<std::uint16_t*>(base->palette);
        for (int i = 0; i < kPaletteEntryCount; ++i) {
            const PALETTEENTRY& e = sourceFormat.palette[i];
            table[i] = static_cast<std::uint16_t>((e.red & 0xF8) << 8 | (e.green & 0xFC) << 3 | e.blue >> 3);
        }
        std::memcpy(base->paletteCopy, base->palette, kPaletteEntryCount * sizeof(std::uint16_t));
    }
}

bool IsColorFormat(int format) {
    return format == MEMIMG_RGB565 || format == MEMIMG_XRGB8888;
}

// The area is in view coordinates and already clipped; memcpy stores each pixel without needing
// the row address to be aligned for Pixel.
template <class Pixel>
void FillRows(const MEMIMG& view, const INTRECT& area, std::uint32_t value) {
    const Pixel pixel = static_cast<Pixel>(value);
    for (int y = area.top; y < area.bottom; ++y) {
        std::uint8_t* row =
            view.pixels + std::ptrdiff_t{y} * view.base->pitch + std::ptrdiff_t{area.left} * sizeof(Pixel);
        for (int x = area.left; x < area.right; ++x, row += sizeof(Pixel))
            std::memcpy(row, &pixel, sizeof(Pixel));
    }
}

}  // namespace

int CopyPixelImageToMemImg(const PIXELIMAGE* source, const PIXELIMAGE* alpha, MEMIMG* view, int srcX,
                           int srcY, int width, int height, int destX, int destY, int colorKey) {
    if (!IsMemImgValid(view)) return -1;
    MEMIMGBASE* base = view->base;
    const INTRECT rect{srcX, srcY, srcX + width, srcY + height};
    const bool isChannel = !IsColorFormat(base->format);
    // Channel bodies are converted without a colour key, transparent colour or alpha image.
    if (isChannel) {
        ConvertAndCopyPixels(view->pixels, base->pitch, base->pixelFormat, source->pixels, source->pitch,
                             &source->format, nullptr, 0, nullptr, destX, destY, &rect, 0, 0, 0, 0, 1, 1, 0,
                             0);
    } else {
        const bool withAlphaImage = alpha != nullptr;
        const int result =
            ConvertAndCopyPixels(view->pixels, base->pitch, base->pixelFormat, source->pixels, source->pitch,
                                 &source->format, withAlphaImage ? alpha->pixels : nullptr,
                                 withAlphaImage ? alpha->pitch : 0, withAlphaImage ? &alpha->format : nullptr,
                                 destX, destY, &rect, 0, colorKey, base->transparentColor, 0, 0, 0, 0, 0);
        if (result < 0) return result;
        if (base->hasPalette) {
            // The result is taken as the highest palette index written, so the count is one more;
            // with an alpha image the previous count stays.
            if (!withAlphaImage) base->paletteCount = result + 1;
            RebuildPalette(base, source->format);
        }
    }
    // Both extras are marked stale first, so any copy that returns early leaves them stale.
    base->planeReady = 0;
    base->runTableValid = 0;
    // Both extras describe the whole body, so only a copy that rewrote all of it may rebuild them.
    if (isChannel || width != view->width || height != view->height || base->runTable == nullptr ||
        !IsWholeBodyView(*view)) {
        // Example: a 64x64 view over a 128x128 body fails IsWholeBodyView and returns here with
        // both extras stale.
        return 0;
    }
    base->runTableValid = 1;
    // The plane is rebuilt only for alpha bodies that were created with extras.
    if (base->hasAlpha && base->premultiplied != nullptr) {
        base->planeReady = 1;
        BuildPremultipliedPlane(*view);
    }
    BuildRunTable(*view);
    return 0;
}

// Each entry's raw value goes byte by byte, lowest first, into the first three bytes of the
// format's palette entry, with 0 in the fourth; a 16-bit entry leaves the third byte 0.
void CopyMemImgPaletteToFormat(const MEMIMGBASE& base, PIXELFORMAT* format) {
    if (!base.hasPalette || base.palette == nullptr) return;
    for (int i = 0; i < kPaletteEntryCount; ++i) {
        const std::uint32_t value = base.format == MEMIMG_XRGB8888
                                        ? static_cast<const std::uint32_t*>(base.palette)[i]
                                        : static_cast<const std::uint16_t*>(base.palette)[i];
        format->palette[i] =
            PALETTEENTRY{static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                         static_cast<std::uint8_t>(value >> 16), 0};
    }
}

int CopyMemImgRect(MEMIMG* dest, const MEMIMG* source, const INTRECT* rect, int x, int y) {
    if (!IsMemImgValid(dest) || !IsMemImgValid(source)) return -1;
    const MEMIMGBASE& srcBase = *source->base;
    const INTRECT whole{0, 0, source->width, source->height};
    const INTRECT* area = rect != nullptr ? rect : &whole;
    // No clipping happens here: the caller keeps the rectangle and the target position inside both
    // views.
    return ConvertAndCopyPixels(dest->pixels, dest->base->pitch, dest->base->pixelFormat, source->pixels,
                                srcBase.pitch, srcBase.pixelFormat, nullptr, 0, nullptr, x, y, area, 0, 0, 0,
                                0, 0, 0, 0, 0);
}

void FillMemImgPixels(MEMIMG* view, const INTRECT* rect, std::uint32_t value) {
    if (!IsMemImgValid(view)) return;
    const INTRECT bounds{0, 0, view->width, view->height};
    INTRECT area = rect != nullptr ? *rect : bounds;
    ClipRectangle(&area, &bounds);
    // The store width follows bytes per pixel and the value is truncated to it, so 0x12345678 into
    // a 2-byte body writes 0x5678; other widths store nothing.
    switch (view->base->pixelFormat->bytesPerPixel) {
        case 1:
            FillRows<std::uint8_t>(*view, area, value);
            break;
        case 2:
            FillRows<std::uint16_t>(*view, area, value);
            break;
        case 4:
            FillRows<std::uint32_t>(*view, area, value);
            break;
        default:
            break;
    }
}

}  // namespace vorna
