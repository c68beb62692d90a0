// The device's own surfaces besides the back buffer: the main depth buffer and the sub back buffer.
#include "core/log/log.h"
#include "graphics/device/device_calls.h"
#include "graphics/device/device_state.h"
#include "graphics/screen/screen_state.h"

namespace vorna {

namespace {

// Doubles from 1 until it reaches value: 800 gives 1024, 600 gives 1024, 512 stays 512, and zero
// or a negative value gives 1.
std::int32_t PowerOfTwoAtLeast(std::int32_t value) {
    std::int32_t power = 1;
    while (power < value) power *= 2;
    return power;
}

// Nulls the caller's pointer too, so a repeated call or a later create never releases the same
// surface twice.
void Release(plat::Direct3DSurface9*& surface) {
    if (surface != nullptr) ReleaseComObject(surface);
    surface = nullptr;
}

}  // namespace

int CreateDepthBuffer() {
    if (DeviceExists() == 0) return -1;
    // The previous depth surface is released first, so after a failed create below no depth
    // surface is left.
    Release(g_deviceState.depthSurface);
    WriteLogText("Ｚバッファを作成します.... ");
    // A size set earlier is kept only when both sides are nonzero; otherwise both come from the
    // device size rounded up to powers of two.
    if (g_deviceState.depthSizeSet == 0 || g_deviceState.depthWidth == 0 || g_deviceState.depthHeight == 0) {
        g_deviceState.depthWidth = PowerOfTwoAtLeast(g_screenState.deviceWidth);
        g_deviceState.depthHeight = PowerOfTwoAtLeast(g_screenState.deviceHeight);
    }
    if (DeviceCreateDepthStencilSurface(
            static_cast<std::uint32_t>(g_deviceState.depthWidth),
            static_cast<std::uint32_t>(g_deviceState.depthHeight), g_deviceState.textureFormats[TEXFMT_DEPTH],
            g_deviceState.multiSampleCount, static_cast<std::uint32_t>(g_deviceState.multiSampleQuality), 1,
            &g_deviceState.depthSurface, nullptr) != plat::D3D_OK) {
        g_deviceState.depthSurface = nullptr;
        // The failure is reported through WriteLogText's return value.
        return WriteLogText("Ｚバッファの作成に失敗しました\n");
    }
    DeviceSetDepthStencilSurface(g_deviceState.depthSurface);
    // Clearing to 1.0 starts every pixel at the far depth.
    DeviceClear(0, nullptr, plat::D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    WriteLogText("成功\n");
    return 0;
}

int AllocateSubBackBuffer() {
    if (DeviceExists() == 0) return -1;
    Release(g_deviceState.subBackBuffer);
    // Same size, format and multisampling as the device screen, and not lockable.
    if (DeviceCreateRenderTarget(static_cast<std::uint32_t>(g_screenState.deviceWidth),
                                 static_cast<std::uint32_t>(g_screenState.deviceHeight),
                                 g_deviceState.screenFormat, g_deviceState.multiSampleCount,
                                 static_cast<std::uint32_t>(g_deviceState.multiSampleQuality), 0,
                                 &g_deviceState.subBackBuffer, nullptr) != plat::D3D_OK) {
        g_deviceState.subBackBuffer = nullptr;
        return WriteLogText("サブバックバッファの作成に失敗しました\n");
    }
    return 0;
}

// Needs no device: each pointer is released only when set and is then nulled, so a second call
// does nothing.
int ReleaseDeviceSurfaces() {
    Release(g_deviceState.depthSurface);
    Release(g_deviceState.subBackBuffer);
    Release(g_deviceState.backBuffer);
    if (g_deviceState.maxBrightnessTexture != nullptr) ReleaseComObject(g_deviceState.maxBrightnessTexture);
    g_deviceState.maxBrightnessTexture = nullptr;
    return 0;
}

}  // namespace vorna
