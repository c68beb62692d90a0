// Reading and writing the A8R8G8B8 images of the software filter forms: bytes blue, green, red, alpha,
// and the 12-bit fixed-point luma every luma-driven filter compares.
#pragma once

#include <cstdint>

#include "softrender/pixel/pixel_image.h"

namespace vorna {

inline constexpr int kBlue = 0;
inline constexpr int kGreen = 1;
inline constexpr int kRed = 2;
inline constexpr int kAlpha = 3;
inline constexpr int kPixelBytes = 4;

// 0.299, 0.587 and 0.114 times 4096, truncated.
inline constexpr int kLumaRed = 1224;
inline constexpr int kLumaGreen = 2404;
inline constexpr int kLumaBlue = 466;
inline constexpr int kLumaShift = 12;

inline std::uint8_t* PixelAt(const PIXELIMAGE& image, int x, int y) {
    return static_cast<std::uint8_t*>(image.pixels) + static_cast<std::intptr_t>(y) * image.pitch +
           static_cast<std::intptr_t>(x) * kPixelBytes;
}

inline int Luma4096(const std::uint8_t* pixel) {
    return kLumaRed * pixel[kRed] + kLumaGreen * pixel[kGreen] + kLumaBlue * pixel[kBlue];
}

inline int ClampByte(int value) {
    return value < 0 ? 0 : value > 255 ? 255 : value;
}

inline void CopyPixel(std::uint8_t* to, const std::uint8_t* from) {
    for (int i = 0; i < kPixelBytes; ++i) to[i] = from[i];
}

// Runs f(source pixel, destination pixel) over every pixel of the destination's size.
template <typename PixelFn>
void ForEachPixel(const PIXELIMAGE& source, const PIXELIMAGE& dest, PixelFn f) {
    for (int y = 0; y < dest.height; ++y) {
        for (int x = 0; x < dest.width; ++x) f(PixelAt(source, x, y), PixelAt(dest, x, y));
    }
}

}  // namespace vorna
