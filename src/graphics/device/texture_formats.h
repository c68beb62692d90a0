// The texture formats the engine asks the device for: the index constants, the request a graph's storage
// is made from, the mapping from a request to an index, and the engine's own pixel description of each
// index (independent of the device format the survey picked for it).
#pragma once

#include <cstdint>

#include "softrender/pixel/pixel_format.h"

namespace vorna {

inline constexpr int TEXFMT_PLAIN16 = 0;
inline constexpr int TEXFMT_PLAIN32 = 1;
inline constexpr int TEXFMT_ALPHA16 = 2;
inline constexpr int TEXFMT_ALPHA32 = 3;
inline constexpr int TEXFMT_ALPHATEST16 = 4;
inline constexpr int TEXFMT_ALPHATEST32 = 5;
inline constexpr int TEXFMT_DXT1 = 6;
inline constexpr int TEXFMT_DXT2 = 7;
inline constexpr int TEXFMT_DXT3 = 8;
inline constexpr int TEXFMT_DXT4 = 9;
inline constexpr int TEXFMT_DXT5 = 10;
inline constexpr int TEXFMT_TARGET16 = 11;
inline constexpr int TEXFMT_TARGET32 = 12;
inline constexpr int TEXFMT_TARGETALPHA = 13;
inline constexpr int TEXFMT_INT16X4 = 14;
inline constexpr int TEXFMT_FLOAT16X4 = 15;
inline constexpr int TEXFMT_FLOAT32X4 = 16;
inline constexpr int TEXFMT_INT8X1 = 17;
inline constexpr int TEXFMT_INT16X1 = 18;
inline constexpr int TEXFMT_FLOAT16X1 = 19;
inline constexpr int TEXFMT_FLOAT32X1 = 20;
inline constexpr int TEXFMT_INT8X2 = 21;
inline constexpr int TEXFMT_INT16X2 = 22;
inline constexpr int TEXFMT_FLOAT16X2 = 23;
inline constexpr int TEXFMT_FLOAT32X2 = 24;
// Entries of the format list beyond the index constants.
inline constexpr int TEXFMT_SCREEN_TARGET = 25;
inline constexpr int TEXFMT_SCREEN_ALPHATEST = 26;
inline constexpr int TEXFMT_DEPTH = 27;
inline constexpr int kTexFormatCount = 25;
inline constexpr int kTexFormatListSize = 28;

// What a graph's storage asks of its textures (16 bytes).
struct TEXFORMATREQUEST {
    std::uint8_t hardware;
    std::uint8_t alphaChannel;
    std::uint8_t renderTarget;
    std::uint8_t softwareImage;
    std::uint8_t managedPool;
    std::uint8_t dxtKind;  // 0 none, 1..5 DXT1..DXT5
    std::uint8_t mipLevels;
    std::uint8_t alphaTest;  // a transparent-colour format
    std::uint8_t floatChannels;
    std::uint8_t colorBits;
    std::uint8_t channelCount;  // 0 colour formats, 1 or 2 channel formats
    std::uint8_t bitsPerChannel;
    std::uint8_t blendGraphImage;
    std::uint8_t paletteImage;
    std::uint8_t multiSampleCount;
    std::uint8_t multiSampleQuality;
};

int ChooseTexFormatIndex(const TEXFORMATREQUEST* request);
// Null for an index above 24.
const PIXELFORMAT* GetPixelFormatForTexFormat(int index);

}  // namespace vorna
