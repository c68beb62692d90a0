/*
 * Turns the levels parameters into ordered byte ranges and keeps one shared gamma lookup table,
 * rebuilt only when the gamma changes.
 */
#include "graphics/filter/level_table.h"

#include <algorithm>
#include <cmath>

#include "graphics/filter/soft_pixels.h"

namespace vorna {

namespace {

constexpr double kMinGamma = 0.001;
constexpr double kGammaTolerance = 0.0001;
constexpr double kPercent = 100.0;
// (i / 255) x 255 must come back as i: the quotient's rounding would otherwise drop whole levels.
constexpr double kRoundingSlack = 1e-9;

struct LEVELTABLE {
    double gamma = -10000000.0;
    std::uint8_t entries[kLevelTableSize];
};

LEVELTABLE g_levelTable;

}  // namespace

LEVELRANGE MakeLevelRange(const FILTERPARAMS& params) {
    LEVELRANGE range{};
    const int inMax = ClampByte(params.levelMax);
    // A minimum above its maximum is lowered to it: min 200 and max 100 give min 100 and span 0.
    const int inMin = std::min(ClampByte(params.levelMin), inMax);
    range.inputMin = inMin;
    range.inputSpan = inMax - inMin;
    range.outputMax = ClampByte(params.levelOutMax);
    range.outputMin = std::min(ClampByte(params.levelOutMin), range.outputMax);
    // Converts percent to a factor, so 100 becomes 1.0; 0 or less becomes 0.001, which keeps 1 /
    // gamma finite.
    range.gamma = std::max(params.levelGamma / kPercent, kMinGamma);
    return range;
}

const std::uint8_t* GetLevelGammaTable(double gamma) {
    if (std::fabs(gamma - g_levelTable.gamma) > kGammaTolerance) {
        g_levelTable.gamma = gamma;
        for (int i = 0; i < kLevelTableSize; ++i) {
            // With gamma 2 at i 64, sqrt(64 / 255) x 255 is about 127.75, which is stored as 127.
            const double level = std::pow(i / 255.0, 1.0 / gamma) * 255.0 + kRoundingSlack;
            g_levelTable.entries[i] = static_cast<std::uint8_t>(std::min(255, static_cast<int>(level)));
        }
    }
    // The entries are shared: a later call with another gamma overwrites them.
    return g_levelTable.entries;
}

}  // namespace vorna
