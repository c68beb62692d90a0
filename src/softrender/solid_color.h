// The colour of a fill or a line, prepared once per call, and the loop step that blends it into one
// destination pixel.
#pragma once

#include <cstdint>

#include "softrender/blend_case.h"
#include "softrender/blit_frame.h"
#include "softrender/rgb565_blend.h"
#include "softrender/xrgb_blend.h"

namespace vorna {

// The colour cut to the format's pixel width, with draw-bright applied as floor(c * k / 256) per
// channel (the fill's own rounding; blits divide by 255). The fourth byte of a 32-bit colour is kept.
std::uint32_t PrepareSolidColor(int format, std::uint32_t color, std::uint32_t brightColor);

// Blends the prepared colour into the pixel at p.
template <int Case, int Format>
struct SolidPixel {
    static void Draw(const PIXELPARAMS& pp, std::uint8_t* p, std::uint32_t color) {
        if constexpr (Format == MEMIMG_XRGB8888) {
            Store32(p, xrgb::Blend<Case, false, false, false>(pp, Load32(p), color, 0, 0));
        } else {
            Store16(p, rgb565::Blend<Case, false, false, false>(pp, Load16(p), color, 0, 0));
        }
    }
};

}  // namespace vorna
