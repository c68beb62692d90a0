// The bracket around a draw call: the outermost Begin copies the destination rectangle into the mask
// drawing screen, the matching End composes it back through the mask.
#include <cstring>

#include "core/log/log.h"
#include "graphics/blend/blend_commit.h"
#include "graphics/device/device_calls.h"
#include "graphics/device/device_state.h"
#include "graphics/drawstate/draw_state.h"
#include "graphics/mask/mask.h"
#include "graphics/renderstate/render_state_cache.h"
#include "graphics/screen/screen_state.h"
#include "softrender/rect/rect_clip.h"

namespace vorna {

namespace {

constexpr std::uint32_t kComposeVertexFormat = plat::D3DFVF_XYZRHW | plat::D3DFVF_DIFFUSE | plat::D3DFVF_TEX1;
constexpr std::uint32_t kWhiteOpaque = 0xFFFFFFFF;
constexpr float kPixelCentreShift = 0.5f;

struct COMPOSEVERTEX {
    float x;
    float y;
    float z;
    float rhw;
    std::uint32_t diffuse;
    float u;
    float v;
};
static_assert(sizeof(COMPOSEVERTEX) == 28);

bool IsEmpty(const INTRECT& rect) {
    return rect.right <= rect.left || rect.bottom <= rect.top;
}

INTRECT ClipToDrawArea(const INTRECT* rect) {
    INTRECT clipped = *rect;
    ClipRectangle(&clipped, &g_drawState.drawArea);
    return clipped;
}

bool HardwareMaskReady() {
    return g_screenState.hardware != 0 && g_maskState.active != 0 && g_maskState.screenSurface != nullptr;
}

bool SoftwareMaskReady() {
    return g_screenState.hardware == 0 && g_maskState.active != 0 && g_maskState.imageMade != 0;
}

// Stage 0 takes the colour of the mask drawing screen, stage 1 the alpha of the mask; the alpha test lets
// through the pixels whose mask value is 0 (not 0 when reversed).
STAGESETUP ComposeStageSetup() {
    STAGESETUP setup{};
    setup.alphaTestEnable = 1;
    setup.alphaRef = 0;
    setup.alphaFunc = g_maskState.reverse != 0 ? plat::D3DCMP_NOTEQUAL : plat::D3DCMP_EQUAL;
    setup.alphaBlendEnable = 0;
    setup.textureFactor = kWhiteOpaque;
    setup.sourceBlend = plat::D3DBLEND_ONE;
    setup.destinationBlend = plat::D3DBLEND_ZERO;
    setup.blendOp = plat::D3DBLENDOP_ADD;
    setup.stageCount = 2;
    SETUPSTAGE& screen = setup.stages[0];
    screen.graph = -1;
    screen.texture = g_maskState.screenTexture;
    screen.resultArg = 0;
    screen.colorArg1 = plat::D3DTA_TEXTURE;
    screen.colorArg2 = -1;
    screen.colorOp = plat::D3DTOP_SELECTARG1;
    screen.alphaArg1 = plat::D3DTA_CURRENT;
    screen.alphaArg2 = -1;
    screen.alphaOp = plat::D3DTOP_SELECTARG1;
    SETUPSTAGE& mask = setup.stages[1];
    mask.graph = -1;
    mask.texture = g_maskState.maskTexture;
    mask.resultArg = 0;
    mask.colorArg1 = plat::D3DTA_CURRENT;
    mask.colorArg2 = -1;
    mask.colorOp = plat::D3DTOP_SELECTARG1;
    mask.alphaArg1 = plat::D3DTA_TEXTURE;
    mask.alphaArg2 = -1;
    mask.alphaOp = plat::D3DTOP_SELECTARG1;
    return setup;
}

// A viewport change ends the open scene, and a draw outside a scene is refused, so the scene opens only
// once every state of the strip is in place.
void ComposeOnDevice(const INTRECT& rect) {
    MASKSTATE& state = g_maskState;
    ApplyRenderTarget(state.savedScreenSurface, 0);
    const std::int32_t zEnable = g_renderCache.zEnable;
    ApplyZEnable(0);
    RemoveShaders();
    ApplyMaskViewport();
    const STAGESETUP setup = ComposeStageSetup();
    CommitBlendStateWithSetup(&setup, -1, 0);
    ApplyVertexFormat(kComposeVertexFormat);
    OpenDeviceScene();
    const float left = static_cast<float>(rect.left);
    const float top = static_cast<float>(rect.top);
    const float right = static_cast<float>(rect.right);
    const float bottom = static_cast<float>(rect.bottom);
    const float width = static_cast<float>(state.textureWidth);
    const float height = static_cast<float>(state.textureHeight);
    const COMPOSEVERTEX strip[4] = {
        {left - kPixelCentreShift, top - kPixelCentreShift, 0, 1, kWhiteOpaque, left / width, top / height},
        {right - kPixelCentreShift, top - kPixelCentreShift, 0, 1, kWhiteOpaque, right / width, top / height},
        {left - kPixelCentreShift, bottom - kPixelCentreShift, 0, 1, kWhiteOpaque, left / width,
         bottom / height},
        {right - kPixelCentreShift, bottom - kPixelCentreShift, 0, 1, kWhiteOpaque, right / width,
         bottom / height}};
    DeviceDrawPrimitiveUP(plat::D3DPT_TRIANGLESTRIP, 2, strip, sizeof(COMPOSEVERTEX));
    CloseDeviceScene();
    OpenDeviceScene();
    ApplyZEnable(zEnable);
    ApplyRenderTarget(state.screenSurface, 0);
    ApplyMaskViewport();
}

// The software screens are screen-sized while the draw area follows the draw screen, which may be larger:
// a rectangle is kept inside both images. False when nothing is left or the target is not valid.
bool ClipToSoftwareScreens(INTRECT* rect, const MEMIMG* target) {
    if (!IsMemImgValid(target)) return false;
    const INTRECT maskBounds{0, 0, g_maskState.drawScreen.width, g_maskState.drawScreen.height};
    const INTRECT targetBounds{0, 0, target->width, target->height};
    ClipRectangle(rect, &maskBounds);
    ClipRectangle(rect, &targetBounds);
    return !IsEmpty(*rect);
}

// Copies the pixels of the mask drawing screen whose mask byte lets drawing through.
void ComposeInSoftware(INTRECT rect) {
    const MASKSTATE& state = g_maskState;
    MEMIMG* target = MaskTargetMemImg();
    if (!ClipToSoftwareScreens(&rect, target)) return;
    const int bytes = target->base->pixelFormat->bytesPerPixel;
    if ((bytes != 2 && bytes != 4) || state.drawScreen.base->pixelFormat->bytesPerPixel != bytes) return;
    const bool passWhereZero = state.reverse == 0;
    for (int y = rect.top; y < rect.bottom; ++y) {
        const std::uint8_t* mask = state.buffer + static_cast<std::ptrdiff_t>(y) * state.bufferPitch;
        const std::uint8_t* from =
            state.drawScreen.pixels + static_cast<std::ptrdiff_t>(y) * state.drawScreen.base->pitch;
        std::uint8_t* to = target->pixels + static_cast<std::ptrdiff_t>(y) * target->base->pitch;
        for (int x = rect.left; x < rect.right; ++x) {
            if ((mask[x] == 0) != passWhereZero) continue;
            std::memcpy(to + static_cast<std::ptrdiff_t>(x) * bytes,
                        from + static_cast<std::ptrdiff_t>(x) * bytes, static_cast<std::size_t>(bytes));
        }
    }
}

}  // namespace

int BeginMaskedDrawing(const INTRECT* rect) {
    MASKSTATE& state = g_maskState;
    HonourMaskClosePending();
    if (state.depth++ != 0) return 0;
    INTRECT clipped = ClipToDrawArea(rect);
    if (HardwareMaskReady()) {
        state.savedScreenSurface = MaskTargetSurface();
        const plat::Rect area{clipped.left, clipped.top, clipped.right, clipped.bottom};
        if (!IsEmpty(clipped)) {
            DeviceStretchRect(state.savedScreenSurface, &area, state.screenSurface, &area,
                              plat::D3DTEXF_NONE);
        }
    }
    MEMIMG* target = MaskTargetMemImg();
    if (SoftwareMaskReady() && ClipToSoftwareScreens(&clipped, target)) {
        CopyMemImgRect(&state.drawScreen, target, &clipped, clipped.left, clipped.top);
    }
    return 0;
}

int EndMaskedDrawing(const INTRECT* rect) {
    MASKSTATE& state = g_maskState;
    if (state.depth <= 0)
        return WriteLogText("開いていないマスク描画を閉じようとしました in EndMaskedDrawing\n");
    if (--state.depth != 0) return 0;
    const INTRECT clipped = ClipToDrawArea(rect);
    if (IsEmpty(clipped)) return 0;
    if (HardwareMaskReady()) ComposeOnDevice(clipped);
    if (SoftwareMaskReady()) ComposeInSoftware(clipped);
    return 0;
}

}  // namespace vorna
