/*
 * Fills the three lookup tables that the header declares. BuildMemImgTables must run before any
 * pixel loop reads them, and it always returns 0.
 */
#include "softrender/memimg/lookup_tables.h"

namespace vorna {

std::int32_t DIFFSCALETABLE[256][kDiffScaleRowLength];
std::int32_t SCALETABLE[256][256];
std::uint8_t LERP6TABLE[kLerp6Size * kLerp6LayerSize];

int BuildMemImgTables() {
    constexpr int kLerp6Max = kLerp6Size - 1;
    for (int a = 0; a < 256; ++a) {
        DIFFSCALETABLE[a][0] = 0;
        // Integer division truncates toward zero, so a 128 with d -255 stores -128.
        for (int d = -255; d <= 255; ++d) DIFFSCALETABLE[a][kDiffScaleZero + d] = d * a / 255;
        for (int j = 0; j < 256; ++j) SCALETABLE[a][j] = j * a / 255;
    }
    for (int w = 0; w < kLerp6Size; ++w) {
        for (int m = 0; m < kLerp6Size; ++m) {
            for (int n = 0; n < kLerp6Size; ++n) {
                LERP6TABLE[w * kLerp6LayerSize + m * kLerp6Size + n] =
                    static_cast<std::uint8_t>((m * w + n * (kLerp6Max - w)) / kLerp6Max);
            }
        }
    }
    return 0;
}

}  // namespace vorna
