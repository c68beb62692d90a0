// The recording fake: the calls it keeps, the adapter profile a test gives it, its memory-held resources
// and the failures a test can ask for.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/d3d/d3d_library.h"
#include "platform/d3d/recording/fake_device.h"
#include "platform/d3d/ref_counted.h"

namespace plat {
namespace {

// Each test gets a Direct3D object on the recording backend, made by Start from a
// FakeDeviceConfig. SetUp uses the default config, and a test that needs a profile or requested
// failures calls Start again with its own. TearDown puts back the OpenGL backend and a default
// config for later tests, then expects no live Direct3D objects, so a test must release every
// device, texture and surface it takes before it returns.
class FakeDeviceTest : public ::testing::Test {
  protected:
    void SetUp() override { Start(FakeDeviceConfig{}); }

    void Start(const FakeDeviceConfig& config) {
        // The device is released before the Direct3D object that made it, and both go before the
        // backend and config change, so a second Start replaces what SetUp made.
        if (device_ != nullptr) device_->Release();
        if (direct3d_ != nullptr) direct3d_->Release();
        device_ = nullptr;
        SelectDirect3DBackend(Direct3DBackend::Recording);
        ConfigureFakeDirect3D(config);
        direct3d_ = Direct3DCreate9(D3D_SDK_VERSION);
        // Each test starts with an empty call log.
        ClearRecordedDeviceCalls();
    }

    // A 32 x 16 RGB565 windowed device with no window; the viewport test below needs the back
    // buffer to reach x 12, which these 32 columns cover.
    HRESULT MakeDevice() {
        D3DPRESENT_PARAMETERS parameters{};
        parameters.BackBufferWidth = 32;
        parameters.BackBufferHeight = 16;
        parameters.BackBufferFormat = D3DFMT_R5G6B5;
        parameters.Windowed = 1;
        return direct3d_->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr,
                                       D3DCREATE_MIXED_VERTEXPROCESSING, &parameters, &device_);
    }

    void TearDown() override {
        if (device_ != nullptr) device_->Release();
        direct3d_->Release();
        SelectDirect3DBackend(Direct3DBackend::OpenGL);
        ConfigureFakeDirect3D(FakeDeviceConfig{});
        EXPECT_EQ(CountLiveDirect3DObjects(), 0);
    }

    Direct3D9* direct3d_ = nullptr;
    Direct3DDevice9* device_ = nullptr;
};

TEST_F(FakeDeviceTest, KeepsEveryCallWithItsArguments) {
    ASSERT_EQ(MakeDevice(), D3D_OK);
    // Drops whatever MakeDevice recorded, so the counts below see only the calls this test makes.
    ClearRecordedDeviceCalls();
    device_->SetRenderState(D3DRS_ZWRITEENABLE, 0);
    // The repeat is kept as its own entry, not merged, which is why the ZWRITEENABLE count below
    // is 2.
    device_->SetRenderState(D3DRS_ZWRITEENABLE, 0);
    device_->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device_->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
    device_->BeginScene();
    const float vertices[15] = {0, 0, 0, 1, 0, 1, 0, 0, 1, 0, 0, 1, 0, 1, 0};
    // One triangle is three vertices at a 20-byte stride (four position floats and a diffuse
    // word), 60 bytes, the same as the 15 floats of vertices; the data checks below compare
    // exactly those bytes.
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, vertices, 20), D3D_OK);
    device_->EndScene();
    EXPECT_EQ(CountRecordedStateCalls(DeviceOp::SetRenderState, D3DRS_ZWRITEENABLE), 2);
    EXPECT_EQ(CountRecordedStateCalls(DeviceOp::SetTextureStageState, D3DTSS_COLOROP), 1);
    const std::vector<DeviceCall>& calls = RecordedDeviceCalls();
    // EndScene is the last call recorded, so the draw is the one just before it.
    const DeviceCall& draw = calls[calls.size() - 2];
    ASSERT_EQ(draw.op, DeviceOp::DrawPrimitiveUP);
    EXPECT_EQ(draw.args[0], static_cast<std::uint32_t>(D3DPT_TRIANGLELIST));
    EXPECT_EQ(draw.args[1], 1u);
    ASSERT_EQ(draw.data.size(), sizeof(vertices));
    EXPECT_EQ(std::memcmp(draw.data.data(), vertices, sizeof(vertices)), 0);
}

TEST_F(FakeDeviceTest, AdapterFollowsTheTestsProfile) {
    FakeDeviceConfig config;
    config.profile.maxTextureSize = 256;
    config.profile.primitiveMiscCaps = 0;
    // Each refusal pairs a format with a usage: RGB565 is refused only as a render target, while
    // A4R4G4B4 is refused for usage 0.
    config.profile.refusedFormats = {{D3DFMT_R5G6B5, D3DUSAGE_RENDERTARGET}, {D3DFMT_A4R4G4B4, 0}};
    config.profile.displayModes = {{640, 480, 60, D3DFMT_X8R8G8B8}};
    Start(config);
    auto check = [&](std::uint32_t usage, D3DFORMAT format) {
        return direct3d_->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, usage, D3DRTYPE_TEXTURE,
                                            format);
    };
    EXPECT_EQ(check(D3DUSAGE_RENDERTARGET, D3DFMT_R5G6B5), D3DERR_NOTAVAILABLE);
    EXPECT_EQ(check(0, D3DFMT_R5G6B5), D3D_OK);
    EXPECT_EQ(check(0, D3DFMT_A4R4G4B4), D3DERR_NOTAVAILABLE);
    EXPECT_EQ(direct3d_->GetAdapterModeCount(0, D3DFMT_R5G6B5), 0u);
    // The profile lists one mode, in X8R8G8B8, so that format counts 1 and RGB565 counts 0.
    EXPECT_EQ(direct3d_->GetAdapterModeCount(0, D3DFMT_X8R8G8B8), 1u);
    D3DCAPS9 caps{};
    ASSERT_EQ(direct3d_->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3D_OK);
    EXPECT_EQ(caps.MaxTextureWidth, 256u);
    EXPECT_EQ(caps.PrimitiveMiscCaps & D3DPMISCCAPS_BLENDOP, 0u);
    ASSERT_EQ(MakeDevice(), D3D_OK);
    Direct3DTexture9* texture = nullptr;
    // 512 exceeds the profile's maxTextureSize of 256, the same value GetDeviceCaps reported as
    // MaxTextureWidth.
    EXPECT_EQ(device_->CreateTexture(512, 512, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
              D3DERR_INVALIDCALL);
}

TEST_F(FakeDeviceTest, RequestedFailuresOfDevicesAndResources) {
    FakeDeviceConfig config;
    // One refused creation: the first MakeDevice gets D3DERR_NOTAVAILABLE and the second succeeds.
    config.failingDeviceCreations = 1;
    Start(config);
    EXPECT_EQ(MakeDevice(), D3DERR_NOTAVAILABLE);
    ASSERT_EQ(MakeDevice(), D3D_OK);
    // Only the next resource creation fails; the one after it succeeds.
    FailNextFakeResourceCreations(1);
    Direct3DTexture9* texture = nullptr;
    EXPECT_EQ(device_->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
              D3DERR_OUTOFVIDEOMEMORY);
    // A failed creation leaves the out pointer null.
    EXPECT_EQ(texture, nullptr);
    ASSERT_EQ(device_->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
              D3D_OK);
    texture->Release();
    // A lost device shows both in TestCooperativeLevel and in Present until the level is set back.
    SetFakeCooperativeLevel(D3DERR_DEVICELOST);
    EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    SetFakeCooperativeLevel(D3D_OK);
}

TEST_F(FakeDeviceTest, CopiesFillsAndClearsReachTheMemoryOfEveryResource) {
    ASSERT_EQ(MakeDevice(), D3D_OK);
    Direct3DTexture9* staging = nullptr;
    Direct3DTexture9* texture = nullptr;
    // A dynamic system-memory texture the test writes through a lock, and a default-pool texture
    // that the test fills only through UpdateTexture.
    ASSERT_EQ(device_->CreateTexture(4, 4, 1, D3DUSAGE_DYNAMIC, D3DFMT_R5G6B5, D3DPOOL_SYSTEMMEM, &staging,
                                     nullptr),
              D3D_OK);
    ASSERT_EQ(device_->CreateTexture(4, 4, 1, 0, D3DFMT_R5G6B5, D3DPOOL_DEFAULT, &texture, nullptr), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(staging->LockRect(0, &locked, nullptr, 0), D3D_OK);
    // Index 1 of the first 16-bit row is pixel (1, 0), where the copy is checked below.
    static_cast<std::uint16_t*>(locked.pBits)[1] = 0xABCD;
    staging->UnlockRect(0);
    ASSERT_EQ(device_->UpdateTexture(staging, texture), D3D_OK);
    Direct3DSurface9* level = nullptr;
    texture->GetSurfaceLevel(0, &level);
    const PixelPlane* pixels = FakeSurfacePixels(level);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(*reinterpret_cast<const std::uint16_t*>(pixels->Pixel(1, 0)), 0xABCDu);
    // Released so that the live-object count in TearDown reaches zero.
    level->Release();

    Direct3DSurface9* backBuffer = nullptr;
    device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
    const D3DVIEWPORT9 viewport{4, 2, 8, 4, 0.0f, 1.0f};
    ASSERT_EQ(device_->SetViewport(&viewport), D3D_OK);
    // With the viewport at x 4, y 2, width 8, height 4, a clear without rectangles covers x 4 to
    // 11 and y 2 to 5; white narrows to 0xFFFF in RGB565.
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFF, 1.0f, 0), D3D_OK);
    const PixelPlane* screen = FakeSurfacePixels(backBuffer);
    EXPECT_EQ(*reinterpret_cast<const std::uint16_t*>(screen->Pixel(4, 2)), 0xFFFFu);
    // x 3 and x 12 are the columns just outside the viewport on its left and right.
    EXPECT_EQ(*reinterpret_cast<const std::uint16_t*>(screen->Pixel(3, 2)), 0u);
    EXPECT_EQ(*reinterpret_cast<const std::uint16_t*>(screen->Pixel(12, 2)), 0u);
    backBuffer->Release();
    texture->Release();
    staging->Release();
}

}  // namespace
}  // namespace plat
