// Boxes into the vertex batch: untextured quads in the box's own colour.
#include "graphics/batch/box_draw.h"

#include <algorithm>

#include "graphics/batch/vertex_batch.h"
#include "graphics/blend/blend_commit.h"
#include "graphics/device/d3d_format_descriptions.h"
#include "graphics/device/device_state.h"
#include "graphics/drawstate/draw_state.h"
#include "graphics/renderstate/render_state_cache.h"
#include "softrender/rect/rect_clip.h"

namespace vorna {

namespace {

constexpr int kBoxFlags = DRAWFLAG_VERTEX_COLOR;
constexpr int kQuadVertices = 6;
// Four rectangles of six vertices each, reserved in one call so that all four sides go into the
// batch with no flush between them.
constexpr int kFrameVertices = 24;
constexpr float kFrameWidth = 1.0f;
// Indexes into the corner order top-left, top-right, bottom-left, bottom-right that WriteRect
// uses: triangles (0, 1, 2) and (3, 2, 1) share the top-right to bottom-left diagonal.
constexpr int kTriangleCorners[kQuadVertices] = {0, 1, 2, 3, 2, 1};

// The screen pixel's channels scaled by the packed vertex colour, with its alpha.
std::uint32_t BoxVertexColor(std::uint32_t color) {
    // The channels stay 0 when the screen format has no description, which leaves only the packed
    // alpha over black.
    int red = 0;
    int green = 0;
    int blue = 0;
    int alpha = 0;
    const PIXELFORMAT* screen = GetPixelFormatForD3DFormat(g_deviceState.screenFormat);
    if (screen != nullptr) DecodePixelColor(screen, color, &red, &green, &blue, &alpha);
    const std::uint32_t packed = g_vertexBatch.packedColor;
    const auto scale = [packed](int channel, int shift) {
        // Integer scaling that rounds down: channel 200 with a packed 128 gives 200 * 128 / 255 =
        // 100.
        return static_cast<std::uint32_t>(channel) * ((packed >> shift) & 0xFF) / 255;
    };
    // The alpha comes from the packed colour alone, not from the decoded pixel.
    return (packed & 0xFF000000u) | scale(red, 16) << 16 | scale(green, 8) << 8 | scale(blue, 0);
}

// Sets up untextured drawing: any pending texture is dropped, and the blend state is committed
// only when the cache marks blend or texture as changed.
void PrepareBoxDraw() {
    OpenDeviceScene();
    DropPendingTexture();
    PrepareDeviceDraw(nullptr, nullptr, kBoxFlags);
    if (g_renderCache.blendChanged != 0 || g_renderCache.textureChanged != 0)
        CommitBlendState(0, nullptr, -1);
}

// Writes six VERTEX2D values at the write pointer and advances it; the caller must already have
// made room for them.
void WriteRect(float left, float top, float right, float bottom, std::uint32_t color) {
    const float xs[4] = {left, right, left, right};
    const float ys[4] = {top, top, bottom, bottom};
    for (int corner : kTriangleCorners) {
        auto* vertex = reinterpret_cast<VERTEX2D*>(g_vertexBatch.write);
        *vertex = VERTEX2D{xs[corner], ys[corner], g_drawState.depth2D, 1.0f, color};
        g_vertexBatch.write += sizeof(VERTEX2D);
    }
    g_vertexBatch.count += kQuadVertices;
}

}  // namespace

int FillBoxOnDevice(int x1, int y1, int x2, int y2, std::uint32_t color) {
    if (DeviceExists() == 0) return -1;
    // The corners are sorted first, so (20, 5, 10, 15) fills the same box as (10, 5, 20, 15).
    INTRECT box{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    ClipRectangle(&box, &g_drawState.drawArea);
    // A box that the clip leaves empty, or one with x1 == x2, adds nothing and still returns 0.
    if (box.right <= box.left || box.bottom <= box.top) return 0;
    PrepareBoxDraw();
    const std::uint32_t vertexColor = BoxVertexColor(color);
    MakeRoomInBatch(kQuadVertices);
    WriteRect(static_cast<float>(box.left), static_cast<float>(box.top), static_cast<float>(box.right),
              static_cast<float>(box.bottom), vertexColor);
    return 0;
}

int FrameBoxOnDevice(int x1, int y1, int x2, int y2, std::uint32_t color) {
    if (DeviceExists() == 0) return -1;
    if (x1 > x2 || y1 > y2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    PrepareBoxDraw();
    const std::uint32_t vertexColor = BoxVertexColor(color);
    MakeRoomInBatch(kFrameVertices);
    // In floats, so that the one-pixel steps in from an edge at either end of the int range stay defined.
    const float left = static_cast<float>(x1);
    const float top = static_cast<float>(y1);
    const float right = static_cast<float>(x2);
    const float bottom = static_cast<float>(y2);
    // The top side runs full width, the right and left sides sit below it, and the bottom side
    // fits between them: for (0, 0)-(10, 5) that is (0,0,10,1), (9,1,10,5), (0,1,1,5) and
    // (1,4,9,5), with no pixel covered twice.
    WriteRect(left, top, right, top + kFrameWidth, vertexColor);
    WriteRect(right - kFrameWidth, top + kFrameWidth, right, bottom, vertexColor);
    WriteRect(left, top + kFrameWidth, left + kFrameWidth, bottom, vertexColor);
    WriteRect(left + kFrameWidth, bottom - kFrameWidth, right - kFrameWidth, bottom, vertexColor);
    return 0;
}

}  // namespace vorna
