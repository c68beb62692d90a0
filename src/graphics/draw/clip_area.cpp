// The draw area: stored as ints and floats, handed to the software renderer, and on the device made the
// viewport and scissor rectangle, with the projection adjusted so that 3D drawing keeps its placement.
#include "graphics/draw/clip_area.h"

#include <algorithm>
#include <utility>

#include "core/log/log.h"
#include "graphics/device/device_state.h"
#include "graphics/draw/draw_settings.h"
#include "graphics/drawstate/draw_state.h"
#include "graphics/graph/graph_queries.h"
#include "graphics/graph/graph_record.h"
#include "graphics/mask/mask.h"
#include "graphics/math/matrix_ops.h"
#include "graphics/math/projection.h"
#include "graphics/renderstate/render_state_cache.h"
#include "graphics/screen/screen_state.h"
#include "graphics/transform/matrix_send.h"
#include "graphics/transform/transform.h"
#include "softrender/memimg/soft_draw_state.h"
#include "vorna.h"

namespace vorna {

namespace {

// The corners are kept as passed, before swapping or clamping, and even when the draw screen later
// proves invalid.
void RememberRequest(int x1, int y1, int x2, int y2) {
    g_screenState.clipLeft = x1;
    g_screenState.clipTop = y1;
    g_screenState.clipRight = x2;
    g_screenState.clipBottom = y2;
}

// The back and front screens are accepted without a graph lookup; any other handle must name a
// graph entry. A non-zero result from QueryGraphSize means failure to the caller.
int DrawScreenSize(int* width, int* height) {
    const int screen = GetCurrentDrawScreen();
    if (screen != DRAWSCREEN_BACK && screen != DRAWSCREEN_FRONT && GetGraphEntry(screen, 0) == nullptr) {
        return -1;
    }
    return QueryGraphSize(screen, width, height);
}

// The int and float copies are kept in step. The same rectangle goes to the software renderer even
// when Direct3D draws.
void StoreDrawArea(const INTRECT& area) {
    g_drawState.drawArea = area;
    g_drawState.drawAreaF[0] = static_cast<float>(area.left);
    g_drawState.drawAreaF[1] = static_cast<float>(area.top);
    g_drawState.drawAreaF[2] = static_cast<float>(area.right);
    g_drawState.drawAreaF[3] = static_cast<float>(area.bottom);
    SetMemImgClipRect(&area);
}

// Called only with sorted, non-empty corners, so width and height are positive.
void ApplyDeviceDrawArea(const INTRECT& area) {
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    const plat::D3DVIEWPORT9 viewport{static_cast<std::uint32_t>(area.left),
                                      static_cast<std::uint32_t>(area.top),
                                      static_cast<std::uint32_t>(width),
                                      static_cast<std::uint32_t>(height),
                                      0.0f,
                                      1.0f};
    ApplyViewport(&viewport);
    const plat::Rect scissor{area.left, area.top, area.right, area.bottom};
    ApplyScissorRect(&scissor);
    MAT4F viewportMatrix;
    // The matrix is centred on the area. An area from (100,50) to (300,250) gives the centre
    // (200,150) and a size of 200 by 200.
    BuildViewportMatrix(&viewportMatrix, static_cast<float>(area.left) + static_cast<float>(width) / 2.0f,
                        static_cast<float>(area.top) + static_cast<float>(height) / 2.0f,
                        static_cast<float>(width), static_cast<float>(height));
    MAT4F inverse;
    // The inverse is kept only when inversion returns 0, otherwise the previous one stays. The
    // projection is sent in either case.
    if (InvertMatrix(&inverse, &viewportMatrix) == 0) KeepDrawAreaViewportInverse(&inverse);
    SendDrawAreaProjection();
}

}  // namespace

int SetClipArea(int x1, int y1, int x2, int y2) {
    if (g_drawState.noDraw != 0) return 0;
    HonourMaskClosePending();
    RememberRequest(x1, y1, x2, y2);
    int width = 0;
    int height = 0;
    if (DrawScreenSize(&width, &height) != 0) {
        return WriteLogText("描画先のグラフィックハンドルが無効です in SetClipArea\n");
    }
    // Corners are sorted, then clamped. On a 640 by 480 screen, (700,-10,100,50) becomes x
    // 100..700 and then the area (100,0,640,50).
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    const INTRECT area{std::clamp(x1, 0, width), std::clamp(y1, 0, height), std::clamp(x2, 0, width),
                       std::clamp(y2, 0, height)};
    StoreDrawArea(area);
    // An empty area is flagged, and draws then return 0 at once. The device viewport keeps its
    // previous value.
    if (area.right == area.left || area.bottom == area.top) {
        g_drawState.drawAreaEmpty = 1;
        return 0;
    }
    g_drawState.drawAreaEmpty = 0;
    if (UsesDirect3D() == 0) return 0;
    // Without a device the area has already been stored; only the viewport, scissor and projection
    // are skipped.
    if (DeviceExists() == 0) return -1;
    ApplyDeviceDrawArea(area);
    return 0;
}

}  // namespace vorna
