// The present of a finished frame: the rectangles it maps, the device's swap chain or, for the software
// renderer, the screen image copied into the window, and the layered-window output of either.
#include "graphics/present/present.h"

#include "core/string/numeric.h"
#include "core/system/clock.h"
#include "core/window/main_window.h"
#include "core/window/window_state.h"
#include "graphics/batch/vertex_batch.h"
#include "graphics/device/device_calls.h"
#include "graphics/device/device_state.h"
#include "graphics/drawscreen/draw_screen.h"
#include "graphics/drawstate/draw_state.h"
#include "graphics/screen/screen_state.h"
#include "graphics/system/graphics_system.h"
#include "graphics/transform/transform.h"
#include "platform/gdi/dib_present.h"
#include "platform/window/window.h"
#include "softrender/rect/rect_clip.h"
#include "vorna.h"

namespace vorna {

namespace {

// Small-screen emulation stretches the top-left 320 x 240 of a 640 x 480 device onto 640 x 480.
constexpr int kEmulatedWidth = 640;
constexpr int kEmulatedHeight = 480;
constexpr int kSmallWidth = 320;
constexpr int kSmallHeight = 240;
// The size of the bitmap header in bytes.
constexpr std::uint32_t kBitmapHeaderBytes = 40;
// A present that came back sooner did not wait for the blank.
constexpr std::uint64_t kPresentDidNotWaitUs = 500;

// A source and destination rectangle, plus whether the frame is emulated.
struct PRESENTRECTS {
    plat::Rect source;
    plat::Rect destination;
    bool emulated;
};

int RectWidth(const plat::Rect& rect) {
    return rect.right - rect.left;
}

int RectHeight(const plat::Rect& rect) {
    return rect.bottom - rect.top;
}

bool VSyncWaitOn() {
    return g_drawState.noVSyncWait == 0;
}

bool EmulatedFrame() {
    // Emulation only takes effect when the device is exactly 640 x 480.
    const bool emulation = g_drawState.smallScreenEmulation != 0 || g_autoSmallScreenEmulation != 0;
    return emulation && g_screenState.deviceWidth == kEmulatedWidth &&
           g_screenState.deviceHeight == kEmulatedHeight;
}

int ClientHeight() {
    plat::Rect client{};
    plat::GetClientRect(GetOutputWindow(), &client);
    // The bottom of the client rectangle serves as the client height.
    return client.bottom;
}

// The source and destination of a whole-frame present.
PRESENTRECTS PlanPresent() {
    const int deviceWidth = g_screenState.deviceWidth;
    const int deviceHeight = g_screenState.deviceHeight;
    PRESENTRECTS plan{};
    plan.emulated = EmulatedFrame();
    // The source is an emulated quarter of the screen, stretched over the full 640 x 480.
    if (plan.emulated) {
        plan.source = plat::Rect{0, 0, kSmallWidth, kSmallHeight};
        plan.destination = plat::Rect{0, 0, kEmulatedWidth, kEmulatedHeight};
        return plan;
    }
    // The source is the configured present rectangle when it is on, else the whole device.
    plan.source = g_screenState.presentRectangleOn != 0 ? g_screenState.presentRectangle
                                                        : plat::Rect{0, 0, deviceWidth, deviceHeight};
    // In full screen the destination is the device size.
    if (IsWindowedMode() == 0) {
        plan.destination = plat::Rect{0, 0, deviceWidth, deviceHeight};
        return plan;
    }
    int width = 0;
    int height = 0;
    ReadScreenSize(&width, &height);
    // In a window the destination is the screen size times the window's scale rates, truncated, so
    // 800 at a rate of 1.5 gives 1200.
    plan.destination.right = TruncateDoubleToInt(width * g_windowState.scaleRateX);
    plan.destination.bottom = TruncateDoubleToInt(height * g_windowState.scaleRateY);
    // With a toolbar the destination's bottom is set to the client bottom, with the unscaled
    // screen height above it.
    if (g_windowState.toolBarExists != 0) {
        plan.destination.bottom = ClientHeight();
        plan.destination.top = plan.destination.bottom - height;
    }
    return plan;
}

bool IsEmptyRect(const plat::Rect& rect) {
    return RectWidth(rect) <= 0 || RectHeight(rect) <= 0;
}

// A window rectangle in device coordinates through the given rectangle of the last present. Before any
// present has left its rectangles the window shows the device screen one to one.
plat::Rect MapThrough(const plat::Rect& rect, const plat::Rect& through) {
    const int deviceWidth = g_screenState.deviceWidth;
    const int deviceHeight = g_screenState.deviceHeight;
    // Through {0,0,400,300} on an 800 x 600 device, {100,50,200,150} maps to {200,100,400,300}.
    const plat::Rect basis = IsEmptyRect(through) ? plat::Rect{0, 0, deviceWidth, deviceHeight} : through;
    // An empty basis, which means a zero-sized device, returns the rectangle unchanged so that
    // nothing divides by zero.
    if (IsEmptyRect(basis)) return rect;
    const int width = RectWidth(basis);
    const int height = RectHeight(basis);
    return plat::Rect{
        rect.left * deviceWidth / width + basis.left, rect.top * deviceHeight / height + basis.top,
        rect.right * deviceWidth / width + basis.left, rect.bottom * deviceHeight / height + basis.top};
}

// Only the client area can show anything. Cut to it first so that a rectangle's edges, its size and the
// products of its mapping stay small however far outside the window the caller put it. False without a
// window.
bool CutToClientArea(const plat::Rect& rect, plat::Rect* shown) {
    plat::Rect client{};
    if (!plat::GetClientRect(GetOutputWindow(), &client)) return false;
    INTRECT cut{rect.left, rect.top, rect.right, rect.bottom};
    const INTRECT bounds{client.left, client.top, client.right, client.bottom};
    ClipRectangle(&cut, &bounds);
    *shown = plat::Rect{cut.left, cut.top, cut.right, cut.bottom};
    return true;
}

// Shows the back screen's pixels in the layered window. 0 / -1.
int PresentToLayeredWindow() {
    const std::int32_t drawScreen = g_drawState.renderTargets[0];
    // The back screen is made the draw screen only while it is locked, and the previous draw
    // screen is restored whatever the result.
    g_drawState.renderTargets[0] = DRAWSCREEN_BACK;
    PIXELIMAGE image{};
    const INTRECT whole{0, 0, g_screenState.deviceWidth, g_screenState.deviceHeight};
    int result = LockDrawScreenPixels(whole, &image, -1, 1, 0);
    if (result == 0) {
        // The alpha flag is set when the locked format has an alpha channel.
        PresentLayeredWindow(&image, nullptr, image.format.alphaWidth != 0 ? 1 : 0, 0);
        UnlockDrawScreenPixels();
    }
    g_drawState.renderTargets[0] = drawScreen;
    return result == 0 ? 0 : -1;
}

int PresentOnDevice(const plat::Rect* rect) {
    // Batched vertices are flushed and the scene is closed before anything is shown.
    FlushVertexBatch(0);
    CloseDeviceScene();
    // The layered window bypasses the swap chain and does its own blank wait.
    if (g_windowState.layeredWindow != 0) {
        if (VSyncWaitOn()) WaitForNextVerticalBlank();
        return PresentToLayeredWindow();
    }
    const PRESENTRECTS plan = PlanPresent();
    // A sub back buffer is stretched onto the back buffer first, and a failure there aborts the
    // present.
    if (g_deviceState.subBackBuffer != nullptr &&
        plat::Failed(DeviceStretchRect(g_deviceState.subBackBuffer, nullptr, g_deviceState.backBuffer,
                                       nullptr, plat::D3DTEXF_NONE))) {
        return -1;
    }
    // Without a swap chain there is nothing to present, and the call still succeeds.
    if (g_deviceState.swapChain == nullptr) return 0;
    const std::uint64_t start = GetMicrosecondClock();
    plat::Direct3DSwapChain9* chain = g_deviceState.swapChain;
    const plat::WindowHandle window = GetOutputWindow();
    // When the window is minimised the present is skipped, but the call still returns 0.
    if (g_windowState.minimised == 0) {
        plat::HRESULT presented = plat::D3D_OK;
        if (IsWindowedMode() == 0) {
            // In full screen, null rectangles present the whole frame unless emulation or a
            // present rectangle needs explicit ones.
            const bool whole = !plan.emulated && g_screenState.presentRectangleOn == 0;
            presented = whole ? chain->Present(nullptr, nullptr, window, nullptr, 0)
                              : chain->Present(&plan.source, &plan.destination, window, nullptr, 0);
        } else if (rect == nullptr) {
            // Whole-frame windowed presents record their rectangles, which later partial presents
            // map through.
            g_screenState.lastPresentSource = plan.source;
            g_screenState.lastPresentDestination = plan.destination;
            presented = chain->Present(&plan.source, &plan.destination, window, nullptr, 0);
        } else {
            // A partial present maps its client rectangle through the last destination into device
            // coordinates.
            const plat::Rect mapped = MapThrough(*rect, g_screenState.lastPresentDestination);
            presented = chain->Present(&mapped, rect, window, nullptr, 0);
        }
        if (plat::Failed(presented)) return -1;
    }
    // When the window runs in the background, a present that returned within 500 microseconds did
    // not wait for the blank, so the wait happens here.
    if (g_windowState.runInBackground != 0 && VSyncWaitOn() &&
        GetMicrosecondClock() - start < kPresentDidNotWaitUs) {
        WaitForNextVerticalBlank();
    }
    return 0;
}

plat::BitmapInfo ScreenBitmapInfo(const MEMIMGBASE& screen) {
    const PIXELFORMAT& format = *screen.pixelFormat;
    plat::BitmapInfo info{};
    info.header.size = kBitmapHeaderBytes;
    // The width comes from the pitch, so a whole row of the buffer is described. A negative height
    // marks the bitmap as top-down.
    info.header.width = screen.pitch / format.bytesPerPixel;
    info.header.height = -screen.height;
    info.header.planes = 1;
    info.header.bitCount = static_cast<std::uint16_t>(format.bytesPerPixel * 8);
    // BI_BITFIELDS takes the three colour masks stored below.
    info.header.compression = plat::BI_BITFIELDS;
    info.masks[0] = format.redMask;
    info.masks[1] = format.greenMask;
    info.masks[2] = format.blueMask;
    return info;
}

void CopyScreenToContext(plat::DeviceContext dc, const plat::Rect* rect, const void* bits,
                         const plat::BitmapInfo& info) {
    const int deviceWidth = g_screenState.deviceWidth;
    const int deviceHeight = g_screenState.deviceHeight;
    const PRESENTRECTS plan = PlanPresent();
    // Emulation records the full 640 x 480 as both last rectangles. The source y of deviceHeight -
    // 240 selects the top 240 rows.
    if (plan.emulated) {
        g_screenState.lastPresentSource = plan.destination;
        g_screenState.lastPresentDestination = plan.destination;
        plat::StretchDIBits(dc, 0, 0, kEmulatedWidth, kEmulatedHeight, 0, deviceHeight - kSmallHeight,
                            kSmallWidth, kSmallHeight, bits, &info, plat::DIB_RGB_COLORS, plat::SRCCOPY);
        return;
    }
    if (rect != nullptr) {
        // A partial copy maps through the last source, which a whole-frame copy sets to its
        // destination size at the origin.
        const plat::Rect mapped = MapThrough(*rect, g_screenState.lastPresentSource);
        plat::StretchDIBits(dc, rect->left, rect->top, RectWidth(*rect), RectHeight(*rect), mapped.left,
                            deviceHeight - mapped.bottom, RectWidth(mapped), RectHeight(mapped), bits, &info,
                            plat::DIB_RGB_COLORS, plat::SRCCOPY);
        return;
    }
    const plat::Rect& to = plan.destination;
    g_screenState.lastPresentSource = plat::Rect{0, 0, RectWidth(to), RectHeight(to)};
    g_screenState.lastPresentDestination = to;
    const plat::Rect from = plan.source;
    // An unscaled whole frame uses SetDIBitsToDevice instead of a stretch.
    if (g_screenState.presentRectangleOn == 0 && RectWidth(to) == deviceWidth &&
        RectHeight(to) == deviceHeight) {
        plat::SetDIBitsToDevice(dc, to.left, to.top, deviceWidth, deviceHeight, 0, 0, 0, deviceHeight, bits,
                                &info, plat::DIB_RGB_COLORS);
        return;
    }
    plat::StretchDIBits(dc, to.left, to.top, RectWidth(to), RectHeight(to), from.left,
                        deviceHeight - from.bottom, RectWidth(from), RectHeight(from), bits, &info,
                        plat::DIB_RGB_COLORS, plat::SRCCOPY);
}

int PresentInSoftware(const plat::Rect* rect) {
    const MEMIMG& screen = g_softScreens.screen;
    // With no valid screen image or a minimised window, nothing is drawn and the call returns 0.
    if (IsMemImgValid(&screen) == 0) return 0;
    if (g_windowState.minimised != 0) return 0;
    // In software the blank wait comes before the layered-window branch, so both outputs wait.
    if (VSyncWaitOn()) WaitForNextVerticalBlank();
    if (g_windowState.layeredWindow != 0) return PresentToLayeredWindow();
    const plat::BitmapInfo info = ScreenBitmapInfo(*screen.base);
    const plat::WindowHandle window = GetOutputWindow();
    plat::DeviceContext dc = plat::GetDC(window);
    // Without a drawing context nothing is drawn, and the call still returns 0.
    if (dc == nullptr) return 0;
    CopyScreenToContext(dc, rect, screen.base->pixels, info);
    plat::ReleaseDC(window, dc);
    return 0;
}

}  // namespace

int PresentScreen(const plat::Rect* rect) {
    plat::Rect shown{};
    // A partial rectangle is cut to the client area first. It fails with -1 when there is no
    // window or it maps to nothing.
    if (rect != nullptr && (!CutToClientArea(*rect, &shown) ||
                            IsEmptyRect(MapThrough(shown, g_screenState.lastPresentSource)))) {
        return -1;
    }
    const plat::Rect* part = rect != nullptr ? &shown : nullptr;
    // The device path or the software path is chosen by the hardware flag.
    return g_screenState.hardware != 0 ? PresentOnDevice(part) : PresentInSoftware(part);
}

int IsDeviceLost() {
    // Without a device the answer is -1, not 0 or 1.
    if (DeviceExists() == 0) return -1;
    return g_deviceState.device->TestCooperativeLevel() != plat::D3D_OK ? 1 : 0;
}

}  // namespace vorna
