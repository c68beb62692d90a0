// What this layer knows of each format: its name, its size, what it may be used for, and how its
// channels are stored, so that copies, fills and clears done on the processor agree with the ones done by
// the graphics back end. The uses are fixed, so the format survey gives the same answer on every machine:
// the 16- and 32-bit colour formats and the channel formats serve as textures and render targets, the
// depth formats as depth buffers, and no DXT format is available.
#pragma once

#include <cstdint>

#include "platform/d3d/d3d_constants.h"

namespace plat {

inline constexpr std::uint32_t kFormatTexture = 0x1;
inline constexpr std::uint32_t kFormatRenderTarget = 0x2;
inline constexpr std::uint32_t kFormatDepth = 0x4;
inline constexpr std::uint32_t kFormatDisplay = 0x8;  // may be a back buffer and a display mode

enum class ChannelLayout : std::uint8_t {
    Packed,   // masks within a 16- or 32-bit word
    Unorm8,   // luminance (1 channel) or luminance and alpha (2)
    Unorm16,  // 1 (luminance), 2 (red, green) or 4 channels
    Half,     // 16-bit floats: red, red-green or red-green-blue-alpha
    Float,    // 32-bit floats, likewise
    Depth,
};

struct FormatInfo {
    D3DFORMAT format;
    const char* name;
    std::uint8_t bytesPerPixel;
    std::uint32_t uses;
    ChannelLayout layout;
    std::uint8_t channels;
    // Packed only: red, green, blue, alpha masks, and the bits no channel uses.
    std::uint32_t masks[4];
    std::uint32_t unusedMask;
};

// Null for a format this layer does not know.
const FormatInfo* FindFormat(D3DFORMAT format);
bool FormatHasUse(D3DFORMAT format, std::uint32_t use);
// "D3DFMT_..." or "D3DFMT_UNKNOWN".
const char* FormatName(D3DFORMAT format);

// One pixel as four floats in 0..1 (red, green, blue, alpha); channels a format lacks read as 1 (alpha)
// or 0 (colour of a depth format). Writing rounds to 8 bits and keeps the top bits of channels narrower
// than that (as the engine's pixel code and the OpenGL rasteriser narrow 8-bit colour); wider channels
// round to the nearest step. Unused bits get 1s.
void DecodePixel(const FormatInfo& format, const std::uint8_t* pixel, float rgba[4]);
void EncodePixel(const FormatInfo& format, const float rgba[4], std::uint8_t* pixel);
void EncodeColor(const FormatInfo& format, D3DCOLOR color, std::uint8_t* pixel);

}  // namespace plat
