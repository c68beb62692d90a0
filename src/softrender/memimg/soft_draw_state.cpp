/*
 * Holds the single global software draw state and its start-up values. Five setters store what
 * they are given without checks and return 0. Two builders fill the blend-graph ramp.
 */
#include "softrender/memimg/soft_draw_state.h"

#include <algorithm>
#include <cstring>

#include "softrender/memimg/memimg.h"

namespace vorna {

namespace {

constexpr int kMaxByte = 255;
constexpr int kOpaqueParam = 255;

}  // namespace

SOFTDRAWSTATE g_softDrawState = {{}, MEMIMG_RGB565, {0, 0, 0, 0}, 0, kOpaqueParam, kBrightOff, 0};

int SetDefaultMemImgFormat(int format) {
    g_softDrawState.defaultFormat = format;
    return 0;
}

int SetMemImgClipRect(const INTRECT* rect) {
    g_softDrawState.clip = *rect;
    return 0;
}

int SetMemImgBlend(int mode, int param) {
    g_softDrawState.blendMode = mode;
    g_softDrawState.blendParam = param;
    return 0;
}

int SetMemImgBrightColor(std::uint32_t color) {
    g_softDrawState.brightColor = color;
    return 0;
}

int SetMemImgMmx(int mmx) {
    g_softDrawState.mmx = mmx;
    return 0;
}

void BuildBlendGraphRamp(int borderPosition, int borderRange) {
    // Out-of-range values would divide by zero or overflow; the callers clamp, so this only guards.
    const int position = std::clamp(borderPosition, 0, kMaxByte);
    const int range = std::clamp(borderRange, 0, kMaxByte);
    // With range 255 the slope is 256 and the offset is 2 * position, so position 128 gives weight
    // i, a straight ramp. With range 0 each step of i adds 256, so position 128 gives 0 at i =
    // 127, 128 at i = 128, and 255 above that.
    const int slope = 65536 / (range + 1);
    const int offset = position * (slope + 256) / 256;
    for (int i = 0; i < kBlendGraphRampSize; ++i) {
        const int weight = i * 256 / (range + 1) + 256 - offset;
        g_softDrawState.blendGraphRamp[i] = static_cast<std::uint8_t>(std::clamp(weight, 0, kMaxByte));
    }
}

void BuildCrossFadeRamp(int ratio) {
    const int weight = kMaxByte - std::clamp(ratio, 0, kMaxByte);
    std::memset(g_softDrawState.blendGraphRamp, weight, sizeof g_softDrawState.blendGraphRamp);
}

}  // namespace vorna
