// The software form of the levels filter: the input range stretched over 0..255, through the gamma
// table, into the output range.
#include <algorithm>
#include <cmath>

#include "graphics/filter/level_table.h"
#include "graphics/filter/soft_forms.h"
#include "graphics/filter/soft_pixels.h"

namespace vorna {

namespace {

int LevelChannel(const LEVELRANGE& range, const std::uint8_t* table, int c) {
    int index = 0;
    if (range.inputSpan == 0) {
        // An empty input range is a hard step at its value.
        index = c < range.inputMin ? 0 : 255;
    } else {
        index = ClampByte((c - range.inputMin) * 256 / range.inputSpan);
    }
    return (range.outputMin * 256 + (range.outputMax - range.outputMin) * table[index]) >> 8;
}

}  // namespace

void SoftLevels(const FILTERPARAMS& params, const PIXELIMAGE& source, PIXELIMAGE* dest) {
    const LEVELRANGE range = MakeLevelRange(params);
    const std::uint8_t* table = GetLevelGammaTable(range.gamma);
    ForEachPixel(source, *dest, [&](const std::uint8_t* from, std::uint8_t* to) {
        for (int c : {kBlue, kGreen, kRed})
            to[c] = static_cast<std::uint8_t>(LevelChannel(range, table, from[c]));
        to[kAlpha] = from[kAlpha];
    });
}

}  // namespace vorna
