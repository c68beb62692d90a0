/*
 * PixelPlane holds rows padded to 4 bytes in one byte vector. The copy, fill and stretch functions
 * address it through Pixel and do no clipping, so callers keep the rectangles within the planes,
 * as IsRectInside and Intersect help them do.
 */
#include "platform/d3d/pixel_plane.h"

#include <algorithm>
#include <cstring>

namespace plat {

int RowPitch(int width, const FormatInfo& format) {
    // For example, a width of 3 at 3 bytes per pixel is 9 bytes, rounded up to 12.
    return (width * format.bytesPerPixel + 3) & ~3;
}

PixelPlane::PixelPlane(int width, int height, const FormatInfo& format)
    : width_(width),
      height_(height),
      pitch_(RowPitch(width, format)),
      format_(&format),
      bytes_(static_cast<std::size_t>(pitch_) * static_cast<std::size_t>(height)) {}

bool IsEmpty(const Rect& rect) {
    return rect.right <= rect.left || rect.bottom <= rect.top;
}

bool IsRectInside(const Rect& rect, int width, int height) {
    return !IsEmpty(rect) && rect.left >= 0 && rect.top >= 0 && rect.right <= width && rect.bottom <= height;
}

Rect Intersect(const Rect& a, const Rect& b) {
    // Rectangles that do not overlap give right < left or bottom < top, which IsEmpty reports.
    return Rect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}

void CopyPlaneRect(const PixelPlane& source, const Rect& sourceRect, PixelPlane& destination, Point at) {
    const int bytes = source.Format().bytesPerPixel;
    const std::size_t rowBytes = static_cast<std::size_t>((sourceRect.right - sourceRect.left) * bytes);
    for (int y = sourceRect.top; y < sourceRect.bottom; ++y) {
        // memmove lets a row's source and destination bytes overlap.
        std::memmove(destination.Pixel(at.x, at.y + y - sourceRect.top), source.Pixel(sourceRect.left, y),
                     rowBytes);
    }
}

void FillPlaneRect(PixelPlane& plane, const Rect& rect, D3DCOLOR color) {
    const FormatInfo& format = plane.Format();
    std::uint8_t pixel[16] = {};
    // The colour is encoded once into the scratch pixel, then copied into every position of the
    // rectangle.
    EncodeColor(format, color, pixel);
    for (int y = rect.top; y < rect.bottom; ++y) {
        for (int x = rect.left; x < rect.right; ++x)
            std::memcpy(plane.Pixel(x, y), pixel, format.bytesPerPixel);
    }
}

void StretchPlaneRect(const PixelPlane& source, const Rect& sourceRect, PixelPlane& destination,
                      const Rect& destinationRect) {
    const int sourceWidth = sourceRect.right - sourceRect.left;
    const int sourceHeight = sourceRect.bottom - sourceRect.top;
    const int width = destinationRect.right - destinationRect.left;
    const int height = destinationRect.bottom - destinationRect.top;
    for (int y = 0; y < height; ++y) {
        // Each destination row takes the source row under its centre, (2y + 1) * sourceHeight / (2
        // * height). Doubling 4 rows to 8 gives 0, 0, 1, 1, 2, 2, 3, 3. The 64-bit products keep
        // large sizes from overflowing.
        const int sy = sourceRect.top + static_cast<int>((2LL * y + 1) * sourceHeight / (2LL * height));
        for (int x = 0; x < width; ++x) {
            const int sx = sourceRect.left + static_cast<int>((2LL * x + 1) * sourceWidth / (2LL * width));
            float rgba[4];
            DecodePixel(source.Format(), source.Pixel(sx, sy), rgba);
            EncodePixel(destination.Format(), rgba,
                        destination.Pixel(destinationRect.left + x, destinationRect.top + y));
        }
    }
}

}  // namespace plat
