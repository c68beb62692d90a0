#include "graphics/draw/subtract_emulation.h"

#include <cstdint>

#include "graphics/batch/box_draw.h"
#include "graphics/device/texture_formats.h"
#include "graphics/draw/draw_settings.h"
#include "graphics/draw/screen_color.h"
#include "graphics/drawstate/draw_state.h"
#include "vorna.h"

namespace vorna {

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr int kFullParam = 255;

// With BLENDING_SUBTRACT on such a device the blend unit takes (1 - dest) x source and nothing of the
// destination, so a white box turns the rectangle into its inverse. The caller's bright colour is back
// afterwards; the blend mode is left at subtract with full parameter.
void InvertRectangle(const INTRECT* rect) {
    const std::uint32_t bright = DrawBrightColor();
    SetDrawBrightColor(kWhite);
    SetBlendingMode(BLENDING_SUBTRACT, kFullParam);
    FillBoxOnDevice(rect->left, rect->top, rect->right, rect->bottom, MakeScreenColor(255, 255, 255));
    SetDrawBrightColor(bright);
}

}  // namespace

int BeginSubtractEmulation(const INTRECT* rect) {
    if (g_drawState.noDraw != 0) return 0;
    const int param = g_drawState.blendParam;
    InvertRectangle(rect);
    return SetBlendingMode(BLENDING_ADDSTEP, param);
}

int EndSubtractEmulation(const INTRECT* rect) {
    if (g_drawState.noDraw != 0) return 0;
    const int param = g_drawState.blendParam;
    InvertRectangle(rect);
    return SetBlendingMode(BLENDING_SUBTRACT, param);
}

const PIXELFORMAT* GetTextureFormatDesc(int alphaChannel, int alphaTest, int is32Bit, int renderTarget) {
    TEXFORMATREQUEST request{};
    request.alphaChannel = alphaChannel != 0 ? 1 : 0;
    request.alphaTest = alphaTest != 0 ? 1 : 0;
    request.renderTarget = renderTarget != 0 ? 1 : 0;
    request.colorBits = is32Bit != 0 ? 32 : 16;
    return GetPixelFormatForTexFormat(ChooseTexFormatIndex(&request));
}

}  // namespace vorna
