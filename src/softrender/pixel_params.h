// The table rows and values one software draw call fixes before its loop runs, read by every pixel
// operation of that call.
#pragma once

#include <cstdint>

namespace vorna {

inline constexpr int kChannelBlue = 0;
inline constexpr int kChannelGreen = 1;
inline constexpr int kChannelRed = 2;

struct PIXELPARAMS {
    std::uint32_t param;            // blend parameter p, 0..255
    const std::int32_t* scaleRow;   // SCALETABLE row p
    const std::int32_t* diffRow;    // DIFFSCALETABLE row p, at the entry for a difference of 0
    const std::uint8_t* lerpLayer;  // LERP6TABLE layer p >> 2
    const std::int32_t* bright[3];  // SCALETABLE rows of the bright colour's blue, green and red bytes
    const std::uint8_t* ramp;       // blend-graph weight ramp
};

inline constexpr int kMaxBlendParam = 255;

// The draw state's blend parameter cut to 0..255: its setter stores whatever it is given, and a value
// outside a byte would index past the tables.
int CurrentBlendParam();
// Takes the rows for the parameter (0..255), the bright colour and the ramp of the software draw state.
PIXELPARAMS PreparePixelParams(int param, std::uint32_t brightColor);

}  // namespace vorna
