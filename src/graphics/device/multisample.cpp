// The multisample count and quality a surface format can have, lowered from what was asked for.
#include <algorithm>

#include "core/window/main_window.h"
#include "graphics/device/device_state.h"

namespace vorna {

namespace {

// The largest count up to the one asked for that the format accepts, with its quality levels; with the
// exact flag only the count asked for. False when nothing fits (count and quality are then settled).
bool SearchCount(plat::D3DFORMAT format, int* count, int* quality, int exact, std::uint32_t* levels) {
    while (g_deviceState.direct3d->CheckDeviceMultiSampleType(
               0, plat::D3DDEVTYPE_HAL, format, IsWindowedMode(), *count, levels) != plat::D3D_OK) {
        if (exact != 0 || --*count == 0) {
            *quality = 0;
            return false;
        }
    }
    return true;
}

}  // namespace

int FindSupportedMultiSample(int format, int* count, int* quality, int exact) {
    std::uint32_t surfaceLevels = 0;
    if (!SearchCount(format, count, quality, exact, &surfaceLevels)) return exact != 0 ? -1 : 0;
    std::uint32_t depthLevels = 0;
    if (!SearchCount(plat::D3DFMT_D16, count, quality, exact, &depthLevels)) return exact != 0 ? -1 : 0;
    const int levels = static_cast<int>(std::min(surfaceLevels, depthLevels));
    *quality = std::min(*quality, levels - 1);
    return 0;
}

}  // namespace vorna
