// The per-tile writers of a pixel transfer.
#include "graphics/transfer/texture_write.h"

#include <cstring>

#include "core/log/log.h"
#include "core/memory/tracked_memory.h"
#include "graphics/device/main_thread_forms.h"
#include "graphics/pixel/pixel_image_ops.h"
#include "softrender/pixel/pixel_copy.h"

namespace vorna {

namespace {

// y is widened before multiplying by the pitch so large offsets are computed in pointer width.
std::uint8_t* PixelAt(void* bits, int pitch, int bytes, int x, int y) {
    return static_cast<std::uint8_t*>(bits) + static_cast<std::ptrdiff_t>(y) * pitch + x * bytes;
}

// Repeats the last written row and column into the texels past them, so that filtering at the edge of
// the image's part of the texture does not pull in texels the image never wrote.
void RepeatEdges(void* bits, int pitch, int bytes, int width, int height, bool right, bool bottom) {
    // width and height are the written rectangle's; the caller locked one row or column more,
    // which this fills from the last written one.
    if (bottom) {
        std::memcpy(PixelAt(bits, pitch, bytes, 0, height), PixelAt(bits, pitch, bytes, 0, height - 1),
                    static_cast<std::size_t>(width) * bytes);
    }
    // The right column is repeated only for 2- or 4-byte texels, while the bottom row is copied
    // for any size.
    if (right && (bytes == 2 || bytes == 4)) {
        for (int y = 0; y < height; ++y) {
            std::memcpy(PixelAt(bits, pitch, bytes, width, y), PixelAt(bits, pitch, bytes, width - 1, y),
                        bytes);
        }
    }
    // The corner texel beyond both edges takes the last written texel.
    if (right && bottom) {
        std::memcpy(PixelAt(bits, pitch, bytes, width, height),
                    PixelAt(bits, pitch, bytes, width - 1, height - 1), bytes);
    }
}

// Returns 1 for values up to 1; 100 gives 128.
int NextPowerOfTwo(int value) {
    int result = 1;
    while (result < value) result *= 2;
    return result;
}

// The level's rectangle: each edge shifted right by the level, an empty pair widened to one texel.
INTRECT LevelRect(const INTRECT& rect, int level) {
    // {3, 5, 4, 9} at level 2 gives {0, 1, 1, 2}; {5, 0, 7, 4} at level 2 has left and right both
    // 1 and is widened to {1, 0, 2, 1}.
    INTRECT out{rect.left >> level, rect.top >> level, rect.right >> level, rect.bottom >> level};
    if (out.right == out.left) ++out.right;
    if (out.bottom == out.top) ++out.bottom;
    return out;
}

// The image's levels lie one after another with pitch width*bytes, each half the previous size
// down to 1; each level is locked whole and written from the texture's top-left.
int CopyLevelsAsTheyAre(const TEXTUREWRITE& write) {
    const int bytes = write.image->format.bytesPerPixel;
    const auto* level = static_cast<const std::uint8_t*>(write.image->pixels);
    int width = write.image->width;
    int height = write.image->height;
    for (int i = 0; i < write.mipLevels; ++i) {
        plat::D3DLOCKED_RECT locked{};
        if (LockTextureViaMainThread(write.texture, i, &locked, nullptr, 0, write.fromWorker) != 0) {
            WriteLogText("ミップマップテクスチャのロックに失敗しました\n");
            return -1;
        }
        for (int y = 0; y < height; ++y) {
            std::memcpy(PixelAt(locked.pBits, locked.Pitch, bytes, 0, y),
                        level + static_cast<std::ptrdiff_t>(y) * width * bytes,
                        static_cast<std::size_t>(width) * bytes);
        }
        UnlockTextureViaMainThread(write.texture, i, write.fromWorker);
        level += static_cast<std::ptrdiff_t>(width) * height * bytes;
        width = width > 1 ? width / 2 : 1;
        height = height > 1 ? height / 2 : 1;
    }
    return 0;
}

}  // namespace

int ConvertImageRect(const TEXTUREWRITE& write, void* dest, int destPitch) {
    const PIXELIMAGE* alpha = write.alphaImage;
    // Colour keying turns into alpha only when asked for, the texture format has alpha and no
    // separate alpha image is given.
    const int keyToAlpha = write.colorKey != 0 && HasAlpha(*write.textureFormat) && alpha == nullptr ? 1 : 0;
    ConvertAndCopyPixels(dest, destPitch, write.textureFormat, write.image->pixels, write.image->pitch,
                         &write.image->format, alpha != nullptr ? alpha->pixels : nullptr,
                         alpha != nullptr ? alpha->pitch : 0, alpha != nullptr ? &alpha->format : nullptr, 0,
                         0, &write.imageRect, 0, keyToAlpha, write.transparentColor, DITHER_NONE, 0,
                         write.blendGraph, 0, 0);
    return 0;
}

int UploadImageToTextureRect(const TEXTUREWRITE& write) {
    const INTRECT& rect = write.tileRect;
    // An edge is repeated only where the texture has spare texels past the used area and the
    // rectangle reaches that edge: usedWidth 100 in a 128-wide texture with rect.right 100 locks
    // up to 101.
    const bool right = write.usedWidth < write.textureWidth && rect.right == write.usedWidth;
    const bool bottom = write.usedHeight < write.textureHeight && rect.bottom == write.usedHeight;
    const plat::Rect lockRect{rect.left, rect.top, rect.right + (right ? 1 : 0),
                              rect.bottom + (bottom ? 1 : 0)};
    plat::D3DLOCKED_RECT locked{};
    if (LockTextureViaMainThread(write.texture, 0, &locked, &lockRect, 0, write.fromWorker) != 0) {
        WriteLogText("テクスチャのロックに失敗しました\n");
        return -1;
    }
    ConvertImageRect(write, locked.pBits, locked.Pitch);
    RepeatEdges(locked.pBits, locked.Pitch, write.textureFormat->bytesPerPixel, rect.right - rect.left,
                rect.bottom - rect.top, right, bottom);
    UnlockTextureViaMainThread(write.texture, 0, write.fromWorker);
    return 0;
}

int UploadImageToMipTexture(const TEXTUREWRITE& write) {
    // An image already holding at least as many levels in exactly the texture's format is copied
    // level by level without rebuilding.
    if (write.image->mipLevels >= write.mipLevels &&
        std::memcmp(&write.image->format, write.textureFormat, sizeof(PIXELFORMAT)) == 0) {
        return CopyLevelsAsTheyAre(write);
    }
    const int bytes = write.textureFormat->bytesPerPixel;
    // The rectangle is rounded up to powers of two so each halving stays whole; the zeroed buffer
    // holds two such levels used in turn.
    const int width = NextPowerOfTwo(write.tileRect.right - write.tileRect.left);
    const int height = NextPowerOfTwo(write.tileRect.bottom - write.tileRect.top);
    const int pitch = width * bytes;
    const std::size_t half = static_cast<std::size_t>(pitch) * height;
    auto* buffer = static_cast<std::uint8_t*>(AllocTrackedMemoryZeroed(half * 2, "", __LINE__));
    if (buffer == nullptr) {
        WriteLogText("テクスチャへ転送する画像を一時的に格納するメモリ領域の確保に失敗しました\n");
        return -1;
    }
    ConvertImageRect(write, buffer, pitch);
    int result = 0;
    int levelWidth = width;
    int levelHeight = height;
    for (int i = 0; i < write.mipLevels; ++i) {
        // Level i lives in half i % 2 and is downsampled from the other half, which holds level
        // i-1.
        std::uint8_t* level = buffer + (i % 2) * half;
        if (i > 0) {
            DownsamplePixelsByHalf(write.textureFormat, level, pitch, buffer + ((i - 1) % 2) * half, pitch, 0,
                                   0, 0, 0, levelWidth, levelHeight);
            // The sizes are halved after downsampling, so the call above receives the previous
            // level's size.
            levelWidth = levelWidth > 1 ? levelWidth / 2 : 1;
            levelHeight = levelHeight > 1 ? levelHeight / 2 : 1;
        }
        const INTRECT area = LevelRect(write.tileRect, i);
        const plat::Rect lockRect{area.left, area.top, area.right, area.bottom};
        plat::D3DLOCKED_RECT locked{};
        if (LockTextureViaMainThread(write.texture, i, &locked, &lockRect, 0, write.fromWorker) != 0) {
            WriteLogText("ミップマップテクスチャのロックに失敗しました\n");
            result = -1;
            // A failed lock stops the chain but still frees the buffer below.
            break;
        }
        // Rows and columns are clamped to both the locked area and the built level's size.
        const int rows = area.bottom - area.top < levelHeight ? area.bottom - area.top : levelHeight;
        const int columns = area.right - area.left < levelWidth ? area.right - area.left : levelWidth;
        for (int y = 0; y < rows; ++y) {
            std::memcpy(PixelAt(locked.pBits, locked.Pitch, bytes, 0, y),
                        level + static_cast<std::ptrdiff_t>(y) * pitch,
                        static_cast<std::size_t>(columns) * bytes);
        }
        UnlockTextureViaMainThread(write.texture, i, write.fromWorker);
    }
    FreeTrackedMemory(buffer);
    return result;
}

}  // namespace vorna
