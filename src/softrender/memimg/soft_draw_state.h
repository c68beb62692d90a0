// The software renderer's global draw state. The graphics subsystem keeps it in step with its own draw
// state through the setters below; the pixel routines only read it.
#pragma once

#include <cstdint>

#include "softrender/rect/int_rect.h"

namespace vorna {

// Low 24 bits of the bright colour that mean "no brightness change".
inline constexpr std::uint32_t kBrightOff = 0xFFFFFF;
inline constexpr int kBlendGraphRampSize = 256;

struct SOFTDRAWSTATE {
    std::uint8_t blendGraphRamp[kBlendGraphRampSize];  // weight for each blend-graph value
    std::int32_t defaultFormat;                        // format of screens created with format -1
    INTRECT clip;                                      // right and bottom exclusive
    std::int32_t blendMode;
    std::int32_t blendParam;    // 0..255
    std::uint32_t brightColor;  // 0x00RRGGBB
    std::int32_t mmx;           // 1 when the processor check found MMX
};

extern SOFTDRAWSTATE g_softDrawState;

inline bool IsBrightOn(std::uint32_t brightColor) {
    return (brightColor & kBrightOff) != kBrightOff;
}

int SetDefaultMemImgFormat(int format);
int SetMemImgClipRect(const INTRECT* rect);
int SetMemImgBlend(int mode, int param);
int SetMemImgBrightColor(std::uint32_t color);
// 1 selects the byte-saturating forms of the 32-bit add and subtract, which the processor check chose
// when it found MMX; the graphics start-up hands its finding on.
int SetMemImgMmx(int mmx);
// Fills the ramp for a wipe blend graph: entries below the border are 0, above it 255, with a slope of
// the given range (0 = a hard edge) centred on the position.
void BuildBlendGraphRamp(int borderPosition, int borderRange);
// Fills the ramp for a cross-fade blend graph: every blend-graph value weighs the source by 255 - ratio,
// so that ratio 0 draws the source and 255 leaves the destination. The device fades toward the blend
// graph's picture instead, which a one-channel image cannot hold; what lies beneath stands in for it.
void BuildCrossFadeRamp(int ratio);

}  // namespace vorna
