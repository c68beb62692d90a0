// The viewport and the scissor rectangle as the device has them.
#include "core/log/log.h"
#include "graphics/batch/vertex_batch.h"
#include "graphics/device/device_calls.h"
#include "graphics/device/device_state.h"
#include "graphics/renderstate/render_state_cache.h"
#include "graphics/renderstate/state_rule.h"

namespace vorna {

// Only X, Y, Width and Height are compared, so a change in MinZ or MaxZ alone reaches the device
// only during a forced re-send. The scene is closed before the viewport changes. On failure the
// log call's result is returned and the cache keeps the old viewport, so the next call tries
// again.
int ApplyViewport(const plat::D3DVIEWPORT9* viewport) {
    if (DeviceExists() == 0) return -1;
    const plat::D3DVIEWPORT9& cached = g_renderCache.viewport;
    const bool unchanged = cached.X == viewport->X && cached.Y == viewport->Y &&
                           cached.Width == viewport->Width && cached.Height == viewport->Height;
    if (!ShouldSend(unchanged)) return 0;
    CloseDeviceScene();
    const plat::HRESULT result = DeviceSetViewport(viewport);
    if (plat::Failed(result)) {
        return WriteLogFormat("ビューポートのセットに失敗しました ErrorCode %x",
                              static_cast<unsigned>(result));
    }
    g_renderCache.viewport = *viewport;
    return 0;
}

// Converts corners to an origin and a size with depth 0..1: (10, 20)-(110, 70) gives a 100 by 50
// viewport at (10, 20).
int ApplyViewportRect(int x1, int y1, int x2, int y2) {
    const plat::D3DVIEWPORT9 viewport{static_cast<std::uint32_t>(x1),
                                      static_cast<std::uint32_t>(y1),
                                      static_cast<std::uint32_t>(x2 - x1),
                                      static_cast<std::uint32_t>(y2 - y1),
                                      0.0f,
                                      1.0f};
    return ApplyViewport(&viewport);
}

// Returns -1 without a device. The cache takes the rectangle once it has been sent, whatever the
// device call returns.
int ApplyScissorRect(const plat::Rect* rect) {
    if (DeviceExists() == 0) return -1;
    const plat::Rect& cached = g_renderCache.scissor;
    const bool unchanged = cached.left == rect->left && cached.top == rect->top &&
                           cached.right == rect->right && cached.bottom == rect->bottom;
    if (!ShouldSend(unchanged)) return 0;
    CloseDeviceScene();
    DeviceSetScissorRect(rect);
    g_renderCache.scissor = *rect;
    return 0;
}

}  // namespace vorna
