/*
 * Cuts the draw state's blend parameter to a byte and builds the table rows that every pixel
 * operation of a draw call indexes, using that parameter and a bright colour. PreparePixelParams
 * indexes the tables with its parameter unchecked, so it relies on a value in 0..255 such as
 * CurrentBlendParam gives.
 */
#include "softrender/pixel_params.h"

#include <algorithm>

#include "softrender/memimg/lookup_tables.h"
#include "softrender/memimg/soft_draw_state.h"

namespace vorna {

int CurrentBlendParam() {
    return std::clamp(g_softDrawState.blendParam, 0, kMaxBlendParam);
}

PIXELPARAMS PreparePixelParams(int param, std::uint32_t brightColor) {
    const auto p = static_cast<std::uint32_t>(param);
    PIXELPARAMS params{};
    params.param = p;
    params.scaleRow = SCALETABLE[p];
    // The offset lets signed channel differences index the row directly.
    params.diffRow = DIFFSCALETABLE[p] + kDiffScaleZero;
    // Layers step every four parameter values: a parameter of 200 selects layer 50.
    params.lerpLayer = LERP6TABLE + (p >> 2) * kLerp6LayerSize;
    params.bright[kChannelBlue] = SCALETABLE[brightColor & 0xFF];
    params.bright[kChannelGreen] = SCALETABLE[brightColor >> 8 & 0xFF];
    params.bright[kChannelRed] = SCALETABLE[brightColor >> 16 & 0xFF];
    params.ramp = g_softDrawState.blendGraphRamp;
    return params;
}

}  // namespace vorna
