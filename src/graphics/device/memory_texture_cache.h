// The staging textures through which pixels reach default-pool textures: system-memory textures of exact
// shapes, lent out and given back, kept for reuse (up to 2048; the least-used idle one is dropped when the
// cache is full) and lent at most sixteen at a time per shape.
#pragma once

#include <cstdint>

#include "platform/d3d/d3d_interfaces.h"

namespace vorna {

inline constexpr int kMemoryTextureSlots = 2048;
inline constexpr int kMaxLoansOfOneShape = 16;

struct MEMORYTEXTURESLOT {
    std::uint8_t used;
    std::uint8_t busy;  // lent out and not yet given back
    std::int16_t width;
    std::int16_t height;
    std::uint8_t levels;
    std::uint8_t formatIndex;
    std::uint32_t useCount;
    plat::Direct3DTexture9* texture;  // null after a device reset until made again
};

struct MEMORYTEXTURECACHE {
    MEMORYTEXTURESLOT slots[kMemoryTextureSlots];
    std::int32_t usedCount;
};

extern MEMORYTEXTURECACHE g_memoryTextures;

// The slot of a texture of exactly that shape, lent to the caller, or -1. fromWorker runs it on the main
// thread.
int AcquireMemoryTexture(int width, int height, int levels, int formatIndex, int fromWorker);
int ReleaseMemoryTexture(int slot, int fromWorker);
// Releases every cached texture and empties the cache. Returns 0.
int FreeAllMemoryTextures();

}  // namespace vorna
