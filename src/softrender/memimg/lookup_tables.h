// The three lookup tables of the software pixel loops; they replace the divisions by 255 and by 63.
// Built once at graphics start-up and never changed afterwards.
#pragma once

#include <cstdint>

namespace vorna {

inline constexpr int kDiffScaleRowLength = 512;
inline constexpr int kDiffScaleZero = 256;  // index of the difference 0 in a row
inline constexpr int kLerp6Size = 64;
inline constexpr int kLerp6LayerSize = kLerp6Size * kLerp6Size;

// Row a, entry 256 + d = (d * a) / 255 truncated toward zero, d = -255..255; entry 0 is 0.
extern std::int32_t DIFFSCALETABLE[256][kDiffScaleRowLength];
// Row c, entry j = (j * c) / 255; row 255 is the identity.
extern std::int32_t SCALETABLE[256][256];
// Index w * 4096 + m * 64 + n: (m * w + n * (63 - w)) / 63.
extern std::uint8_t LERP6TABLE[kLerp6Size * kLerp6LayerSize];

int BuildMemImgTables();

}  // namespace vorna
