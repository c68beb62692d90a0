// The levels filter's ranges and gamma table, shared by the software form and the shader's lookup graph.
#pragma once

#include <cstdint>

#include "graphics/filter/filter_info.h"

namespace vorna {

inline constexpr int kLevelTableSize = 256;

// The ranges in bytes, ordered (a minimum above its maximum is lowered to it), and the gamma.
struct LEVELRANGE {
    int inputMin;
    int inputSpan;  // input maximum - input minimum, 0 or more
    int outputMin;
    int outputMax;
    double gamma;  // at least 0.001
};

LEVELRANGE MakeLevelRange(const FILTERPARAMS& params);
// Entry i = min(255, trunc((i / 255) ^ (1 / gamma) x 255)); made again when the gamma moved by more than
// 0.0001.
const std::uint8_t* GetLevelGammaTable(double gamma);

}  // namespace vorna
