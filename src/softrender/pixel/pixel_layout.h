// Layout arithmetic shared by the pixel and image code: pitches, the size cap, DXT block sizes, mip
// chains, and loading and storing one pixel of 1 to 4 bytes. Sizes are 64-bit so that no header value
// can wrap them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/memory/tracked_memory.h"
#include "softrender/pixel/pixel_image.h"

namespace vorna {

inline constexpr int kDxtBlockSide = 4;
inline constexpr int kDxt1BlockBytes = 8;
inline constexpr int kDxtBlockBytes = 16;

inline bool IsImageSizeAllowed(std::int64_t width, std::int64_t height) {
    return width >= 0 && height >= 0 && width <= kMaxImageDimension && height <= kMaxImageDimension;
}

// Rows rounded up to 4 bytes, as every image the engine allocates has them.
inline std::int32_t RoundedPitch(std::int64_t width, int bytesPerPixel) {
    return static_cast<std::int32_t>((width * bytesPerPixel + 3) / 4 * 4);
}

inline int DxtBlockBytes(int kind) {
    return kind == PIXELKIND_DXT1 ? kDxt1BlockBytes : kDxtBlockBytes;
}

inline std::int64_t DxtBlockCount(std::int64_t pixels) {
    return (pixels + kDxtBlockSide - 1) / kDxtBlockSide;
}

// Bytes of one DXT level: partial blocks at the right and bottom edges count as whole blocks.
inline std::int64_t DxtLevelSize(int kind, std::int64_t width, std::int64_t height) {
    return DxtBlockCount(width) * DxtBlockCount(height) * DxtBlockBytes(kind);
}

// The longest chain of halvings down to 1 x 1, so that a header's count cannot make a loop run long.
int FullMipChainLength(std::int64_t width, std::int64_t height);

// Bytes of a whole mip chain, largest level first. DXT levels are sized from their own dimensions in
// whole blocks; plain levels are a quarter of the previous one.
std::int64_t ComputeMipChainSize(int kind, std::int64_t width, std::int64_t height, std::int64_t pitch,
                                 int levels);

inline void* AllocImageMemory(std::size_t size) {
    return AllocTrackedMemory(size, "", 0);
}
inline void* AllocImageMemoryZeroed(std::size_t size) {
    return AllocTrackedMemoryZeroed(size, "", 0);
}

inline std::uint32_t LoadPixel(const std::uint8_t* p, int bytes) {
    switch (bytes) {
        case 1:
            return p[0];
        case 2:
            return static_cast<std::uint32_t>(p[0] | (p[1] << 8));
        case 3:
            return static_cast<std::uint32_t>(p[0] | (p[1] << 8) | (p[2] << 16));
        case 4: {
            std::uint32_t value;
            std::memcpy(&value, p, 4);
            return value;
        }
        default:
            return 0;
    }
}

inline void StorePixel(std::uint8_t* p, int bytes, std::uint32_t value) {
    switch (bytes) {
        case 1:
            p[0] = static_cast<std::uint8_t>(value);
            break;
        case 2:
            p[0] = static_cast<std::uint8_t>(value);
            p[1] = static_cast<std::uint8_t>(value >> 8);
            break;
        case 3:
            p[0] = static_cast<std::uint8_t>(value);
            p[1] = static_cast<std::uint8_t>(value >> 8);
            p[2] = static_cast<std::uint8_t>(value >> 16);
            break;
        case 4:
            std::memcpy(p, &value, 4);
            break;
        default:
            break;
    }
}

inline std::uint32_t PaletteEntryValue(const PALETTEENTRY& entry) {
    return static_cast<std::uint32_t>(entry.blue) | (static_cast<std::uint32_t>(entry.green) << 8) |
           (static_cast<std::uint32_t>(entry.red) << 16) | (static_cast<std::uint32_t>(entry.reserved) << 24);
}

inline std::uint8_t* PixelAddress(void* base, int pitch, int x, int y, int bytes) {
    return static_cast<std::uint8_t*>(base) + static_cast<std::ptrdiff_t>(y) * pitch +
           static_cast<std::ptrdiff_t>(x) * bytes;
}

inline const std::uint8_t* PixelAddress(const void* base, int pitch, int x, int y, int bytes) {
    return static_cast<const std::uint8_t*>(base) + static_cast<std::ptrdiff_t>(y) * pitch +
           static_cast<std::ptrdiff_t>(x) * bytes;
}

}  // namespace vorna
