// The library, the Direct3D object and the device: made, with their fall-backs, and released.
#include "core/activation/window_mode.h"
#include "core/log/log.h"
#include "core/system/system_info.h"
#include "core/system/system_information.h"
#include "core/winapi/winapi_table.h"
#include "core/window/main_window.h"
#include "core/window/window_state.h"
#include "graphics/device/device_calls.h"
#include "graphics/device/device_state.h"
#include "graphics/drawstate/draw_state.h"
#include "graphics/screen/screen_state.h"
#include "softrender/memimg/soft_draw_state.h"

namespace vorna {

// The one device state shared by every file that includes device_state.h. As a global it starts
// zeroed, so every pointer is null and sceneOpen is 0.
DEVICESTATE g_deviceState;

namespace {

using Direct3DCreate9ExFunction = plat::HRESULT (*)(std::uint32_t sdkVersion, plat::Direct3D9** object);
constexpr std::uint32_t kShaderModel2 = 0x200;
// Number of clear-and-present rounds a new device gets before its final clear.
constexpr int kInitialPresents = 3;
// Policy 1 keeps desktop composition on in full screen and policy 2 turns it off in a window. Any
// other value leaves a window composited and turns composition off in full screen.
constexpr int kCompositionPolicyKeepInFullScreen = 1;
constexpr int kCompositionPolicyOffInWindow = 2;

// For example, 0xFFFE0300 masks to 0x300 and passes, while 0xFFFE0101 gives 0x101 and fails.
bool IsShaderModel2(std::uint32_t version) {
    return (version & 0xFFFF) >= kShaderModel2;
}

// The back buffer of a full-screen device (or of one made windowed over a switched mode): 0 for a colour
// depth it cannot have.
plat::D3DFORMAT FullScreenFormat() {
    // Only 16 and 32 colour bits are handled.
    if (g_screenState.colorBits == 32) return plat::D3DFMT_X8R8G8B8;
    if (g_screenState.colorBits != 16) return 0;
    // R5G6B5 is taken when the adapter lists at least one display mode in it; otherwise X1R5G5B5
    // is used unchecked.
    const bool has565 =
        g_deviceState.direct3d->GetAdapterModeCount(ChosenAdapter(), plat::D3DFMT_R5G6B5) != 0;
    return has565 ? plat::D3DFMT_R5G6B5 : plat::D3DFMT_X1R5G5B5;
}

// A windowed device takes the desktop's format, and the screen's colour depth follows it.
void FollowDesktop(plat::D3DPRESENT_PARAMETERS* parameters) {
    plat::D3DDISPLAYMODE mode{};
    g_deviceState.direct3d->GetAdapterDisplayMode(ChosenAdapter(), &mode);
    // Only the listed formats change colorBits and the default memory-image format. Any other
    // desktop format leaves both as they were but still becomes the back-buffer format.
    if (mode.Format == plat::D3DFMT_X8R8G8B8) {
        g_screenState.colorBits = 32;
        SetDefaultMemImgFormat(1);
    } else if (mode.Format == plat::D3DFMT_R5G6B5 || mode.Format == plat::D3DFMT_X1R5G5B5 ||
               mode.Format == plat::D3DFMT_A1R5G5B5) {
        g_screenState.colorBits = 16;
        SetDefaultMemImgFormat(0);
    }
    parameters->BackBufferFormat = mode.Format;
    parameters->Windowed = 1;
    EnableDesktopComposition(g_deviceState.compositionPolicy != kCompositionPolicyOffInWindow);
}

void TurnCompositionOffForFullScreen() {
    if (g_deviceState.compositionPolicy == kCompositionPolicyKeepInFullScreen) return;
    EnableDesktopComposition(0);
    if (g_winApi.DwmEnableComposition != nullptr) WriteLogText("Desktop Window Manager を無効にしました\n");
}

// Returns 0, or the log call's result for an unsupported colour depth, which CreateDirect3DDevice
// treats as failure when nonzero.
int FillPresentParameters(plat::D3DPRESENT_PARAMETERS* parameters) {
    *parameters = plat::D3DPRESENT_PARAMETERS{};
    // The device size from the screen state, not the window's size.
    parameters->BackBufferWidth = static_cast<std::uint32_t>(g_screenState.deviceWidth);
    parameters->BackBufferHeight = static_cast<std::uint32_t>(g_screenState.deviceHeight);
    parameters->BackBufferCount = 1;
    if (IsWindowedMode() != 0) {
        FollowDesktop(parameters);
    } else {
        parameters->BackBufferFormat = FullScreenFormat();
        if (parameters->BackBufferFormat == 0)
            return WriteLogText("非対応のバックバッファービット深度が指定されました\n");
        // When the device stays windowed over a switched mode, the refresh rate stays 0 and
        // composition is left alone.
        parameters->Windowed = IsWindowedOverSwitchedMode() ? 1 : 0;
        if (parameters->Windowed == 0) {
            parameters->FullScreen_RefreshRateInHz = static_cast<std::uint32_t>(g_screenState.refreshRate);
            TurnCompositionOffForFullScreen();
        }
    }
    // A requested count goes to FindSupportedMultiSample with exact 0, which may change both count
    // and quality before they enter the parameters.
    if (g_deviceState.multiSampleCount != 0) {
        FindSupportedMultiSample(parameters->BackBufferFormat, &g_deviceState.multiSampleCount,
                                 &g_deviceState.multiSampleQuality, 0);
    } else {
        g_deviceState.multiSampleQuality = 0;
    }
    const bool multiSampled = g_deviceState.multiSampleCount != 0;
    parameters->MultiSampleType = g_deviceState.multiSampleCount;
    parameters->MultiSampleQuality = static_cast<std::uint32_t>(g_deviceState.multiSampleQuality);
    // Direct3D 9 allows multisampling only with DISCARD and without a lockable back buffer, so
    // only an unsampled back buffer gets COPY and the lockable flag.
    parameters->SwapEffect = multiSampled ? plat::D3DSWAPEFFECT_DISCARD : plat::D3DSWAPEFFECT_COPY;
    parameters->hDeviceWindow = GetOutputWindow();
    parameters->PresentationInterval =
        g_drawState.noVSyncWait != 0 ? plat::D3DPRESENT_INTERVAL_IMMEDIATE : plat::D3DPRESENT_INTERVAL_ONE;
    parameters->Flags = multiSampled ? 0 : plat::D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    return 0;
}

// Mixed vertex processing only where both shader kinds reach model 2.0.
void ChooseVertexProcessing() {
    // Reset first, so forced software processing leaves it 0.
    g_deviceState.hardwareVertexProcessing = 0;
    if (g_deviceState.softwareVertexProcessingOnly != 0) return;
    plat::D3DCAPS9 caps{};
    g_deviceState.direct3d->GetDeviceCaps(ChosenAdapter(), plat::D3DDEVTYPE_HAL, &caps);
    // For example, vertex shader 3.0 with pixel shader 1.4 gives software processing.
    g_deviceState.hardwareVertexProcessing =
        IsShaderModel2(caps.VertexShaderVersion) && IsShaderModel2(caps.PixelShaderVersion) ? 1 : 0;
    // Kept for LogCapabilities, which logs it as the hardware version under software processing.
    g_deviceState.halVertexShaderVersion = caps.VertexShaderVersion;
}

plat::HRESULT MakeDevice(plat::D3DPRESENT_PARAMETERS* parameters) {
    std::uint32_t flags = g_deviceState.hardwareVertexProcessing != 0
                              ? plat::D3DCREATE_MIXED_VERTEXPROCESSING
                              : plat::D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    if (g_deviceState.multithreadedDevice != 0) flags |= plat::D3DCREATE_MULTITHREADED;
    if (g_windowState.fpuPreserve != 0) flags |= plat::D3DCREATE_FPU_PRESERVE;
    // On success the new device is stored in g_deviceState.device.
    return g_deviceState.direct3d->CreateDevice(ChosenAdapter(), plat::D3DDEVTYPE_HAL, GetMainWindowHwnd(),
                                                flags, parameters, &g_deviceState.device);
}

plat::D3DCOLOR BackgroundColor() {
    // Packs the colour as 0x00RRGGBB, each channel masked to 8 bits; red 0x1FF, green 0x10 and
    // blue 0x20 give 0x00FF1020.
    return static_cast<plat::D3DCOLOR>((g_screenState.backgroundRed & 0xFF) << 16 |
                                       (g_screenState.backgroundGreen & 0xFF) << 8 |
                                       (g_screenState.backgroundBlue & 0xFF));
}

// The new device starts with both buffers in the background colour.
void ClearNewDevice() {
    DeviceSetRenderState(plat::D3DRS_ZENABLE, 1);
    // Three clear-and-present rounds, then a final clear, so the back buffer holds the background
    // when the first scene begins.
    for (int i = 0; i < kInitialPresents; ++i) {
        DeviceClear(0, nullptr, plat::D3DCLEAR_TARGET, BackgroundColor(), 1.0f, 0);
        g_deviceState.device->Present(nullptr, nullptr, nullptr, nullptr);
    }
    DeviceClear(0, nullptr, plat::D3DCLEAR_TARGET, BackgroundColor(), 1.0f, 0);
    // This reference is released by ReleaseDirect3DDevice before the device.
    g_deviceState.device->GetSwapChain(0, &g_deviceState.swapChain);
}

}  // namespace

bool IsWindowedOverSwitchedMode() {
    // Requires at least the Vista version code, plus small-screen emulation (set or automatic) or
    // the present rectangle.
    return g_systemInfo.osVersionCode >= OSVER_VISTA &&
           (g_drawState.smallScreenEmulation != 0 || g_autoSmallScreenEmulation != 0 ||
            g_screenState.presentRectangleOn != 0);
}

std::uint32_t ChosenAdapter() {
    // Adapter 0 unless adapterChoice is set.
    return g_deviceState.adapterChoice != 0 ? static_cast<std::uint32_t>(g_deviceState.adapterIndex) : 0;
}

int LoadD3D9Library() {
    g_deviceState.library = plat::LoadDirect3DLibrary();
    if (g_deviceState.library == nullptr) return WriteLogText("d3d9.dll の読み込みに失敗しました\n");
    return 0;
}

int FreeD3D9Library() {
    if (g_deviceState.library == nullptr) return 0;
    WriteLogText("Direct3D9 DLL の解放 1\n");
    plat::FreeDirect3DLibrary(g_deviceState.library);
    g_deviceState.library = nullptr;
    return 0;
}

// Any earlier object is released first. The extended path is tried unless it has been marked
// failed, and the plain path is used when it gives nothing. Returns 0 on success or the log call's
// result.
int CreateDirect3DObject() {
    ReleaseDirect3DObject();
    if (g_deviceState.extendedPathFailed == 0) {
        WriteLogText("IDirect3D9Ex オブジェクトを取得します.... ");
        auto createEx = reinterpret_cast<Direct3DCreate9ExFunction>(
            plat::FindDirect3DFunction(g_deviceState.library, "Direct3DCreate9Ex"));
        plat::Direct3D9* extended = nullptr;
        // Accepted only with a non-negative result and a non-null object; one pointer goes into
        // both fields, so it holds a single reference.
        if (createEx != nullptr && createEx(plat::D3D_SDK_VERSION, &extended) >= 0 && extended != nullptr) {
            g_deviceState.direct3dEx = extended;
            g_deviceState.direct3d = extended;
        }
    }
    // Also reached when the extended path was tried and failed.
    if (g_deviceState.direct3d == nullptr) {
        WriteLogText("IDirect3D9 オブジェクトを取得します.... ");
        auto create = reinterpret_cast<plat::Direct3DCreate9Function>(
            plat::FindDirect3DFunction(g_deviceState.library, "Direct3DCreate9"));
        if (create == nullptr) return WriteLogText("Direct3DCreate9 APIのアドレス取得に失敗しました\n");
        g_deviceState.direct3d = create(plat::D3D_SDK_VERSION);
        if (g_deviceState.direct3d == nullptr)
            return WriteLogText("IDirect3D9 オブジェクトの取得に失敗しました\n");
    }
    WriteLogText("成功\n");
    return 0;
}

int ReleaseDirect3DObject() {
    // Released once through direct3d; direct3dEx is the same object when set, so it is only
    // cleared.
    if (g_deviceState.direct3d != nullptr) g_deviceState.direct3d->Release();
    g_deviceState.direct3d = nullptr;
    g_deviceState.direct3dEx = nullptr;
    return 0;
}

int IsDirect3DCreated() {
    return g_deviceState.direct3d != nullptr ? 1 : 0;
}

int IsDirect3DExCreated() {
    return g_deviceState.direct3dEx != nullptr ? 1 : 0;
}

int DeviceExists() {
    return g_deviceState.device != nullptr ? 1 : 0;
}

// Returns 0, -1 when the parameters cannot be filled, or the log call's result when both creation
// attempts fail.
int CreateDirect3DDevice() {
    plat::D3DPRESENT_PARAMETERS parameters;
    if (FillPresentParameters(&parameters) != 0) return -1;
    ChooseVertexProcessing();
    WriteLogText("IDirect3DDevice9 オブジェクトを取得します.... ");
    plat::HRESULT result = MakeDevice(&parameters);
    // When mixed processing fails, the device is tried once more with software processing and the
    // same parameters.
    if (plat::Failed(result) && g_deviceState.hardwareVertexProcessing != 0) {
        g_deviceState.hardwareVertexProcessing = 0;
        result = MakeDevice(&parameters);
    }
    if (plat::Failed(result)) return WriteLogText("Direct3DDevice9 の作成に失敗しました\n");
    WriteLogText(g_deviceState.hardwareVertexProcessing != 0 ? "ハードウエア頂点演算を使用します\n"
                                                             : "ソフトウエア頂点演算を使用します\n");
    ClearNewDevice();
    return 0;
}

// The swap chain taken from the device is released before the device itself.
int ReleaseDirect3DDevice() {
    if (g_deviceState.swapChain != nullptr) g_deviceState.swapChain->Release();
    g_deviceState.swapChain = nullptr;
    if (g_deviceState.device != nullptr) {
        WriteLogText("Direct3DDevice9 の解放 2\n");
        g_deviceState.device->Release();
        g_deviceState.device = nullptr;
    }
    // Cleared so that OpenDeviceScene begins a scene on the next device.
    g_deviceState.sceneOpen = 0;
    return 0;
}

}  // namespace vorna
