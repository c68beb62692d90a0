// Device creation headless, clears and viewports, read back pixel for pixel.
#include "platform_d3d/d3d_test_support.h"

namespace plat {
namespace {

using testing::GlDeviceFixture;
using testing::To565;

class GlClearTest : public GlDeviceFixture {};

TEST_F(GlClearTest, DeviceIsMadeHeadlessWithTheScreenFormatAsBackBuffer) {
    for (D3DFORMAT format : {D3DFMT_R5G6B5, D3DFMT_X8R8G8B8}) {
        ASSERT_EQ(MakeDevice(format), D3D_OK);
        Direct3DSurface9* backBuffer = nullptr;
        ASSERT_EQ(device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
        D3DSURFACE_DESC desc{};
        backBuffer->GetDesc(&desc);
        EXPECT_EQ(desc.Format, format);
        EXPECT_EQ(desc.Width, static_cast<std::uint32_t>(kWidth));
        backBuffer->Release();
        EXPECT_EQ(device_->TestCooperativeLevel(), D3D_OK);
        device_->Release();
        device_ = nullptr;
    }
}

TEST_F(GlClearTest, ClearKeepsTheTopBitsOfEach565Channel) {
    MakeDeviceOrFail(D3DFMT_R5G6B5);
    // 0xA8 would round to 20 of 31 but keeps its top bits, 21; 0x07 keeps 1 of 63 (it would round to 2).
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00A80740, 1.0f, 0), D3D_OK);
    const std::vector<std::uint32_t> pixels = ReadTarget();
    EXPECT_EQ(At(pixels, 0, 0), To565(0xA8, 0x07, 0x40));
    EXPECT_EQ(At(pixels, kWidth - 1, kHeight - 1), (21u << 11) | (1u << 5) | 8u);
}

TEST_F(GlClearTest, ClearStaysInsideTheViewportAndItsRectangles) {
    MakeDeviceOrFail(D3DFMT_X8R8G8B8);
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0x000000, 1.0f, 0), D3D_OK);
    const D3DVIEWPORT9 viewport{10, 5, 20, 15, 0.0f, 1.0f};
    ASSERT_EQ(device_->SetViewport(&viewport), D3D_OK);
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0x112233, 1.0f, 0), D3D_OK);
    const Rect partly{25, 15, 40, 30};  // reaches past the viewport's right and bottom
    ASSERT_EQ(device_->Clear(1, &partly, D3DCLEAR_TARGET, 0x445566, 1.0f, 0), D3D_OK);
    const std::vector<std::uint32_t> pixels = ReadTarget();
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            std::uint32_t expected = 0;
            if (x >= 10 && x < 30 && y >= 5 && y < 20) expected = 0x112233;
            if (x >= 25 && x < 30 && y >= 15 && y < 20) expected = 0x445566;
            ASSERT_EQ(At(pixels, x, y), expected) << x << "," << y;
        }
    }
}

TEST_F(GlClearTest, RefusedViewportsLeaveTheOldOneInForce) {
    MakeDeviceOrFail(D3DFMT_X8R8G8B8);
    const D3DVIEWPORT9 good{1, 2, 10, 10, 0.0f, 1.0f};
    ASSERT_EQ(device_->SetViewport(&good), D3D_OK);
    const D3DVIEWPORT9 refused[] = {{0, 0, 0, 10, 0.0f, 1.0f},
                                    {0, 0, 10, 0, 0.0f, 1.0f},
                                    {60, 0, 10, 10, 0.0f, 1.0f},
                                    {0, 0, 10, 10, 0.0f, 2.0f}};
    for (const D3DVIEWPORT9& viewport : refused)
        EXPECT_EQ(device_->SetViewport(&viewport), D3DERR_INVALIDCALL);
    D3DVIEWPORT9 now{};
    device_->GetViewport(&now);
    EXPECT_EQ(now.X, 1u);
    EXPECT_EQ(now.Width, 10u);
}

TEST_F(GlClearTest, SettingRenderTargetZeroResetsTheViewport) {
    MakeDeviceOrFail(D3DFMT_X8R8G8B8);
    const D3DVIEWPORT9 small{4, 4, 8, 8, 0.0f, 1.0f};
    ASSERT_EQ(device_->SetViewport(&small), D3D_OK);
    Direct3DTexture9* target = nullptr;
    ASSERT_EQ(device_->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT,
                                     &target, nullptr),
              D3D_OK);
    Direct3DSurface9* surface = nullptr;
    ASSERT_EQ(target->GetSurfaceLevel(0, &surface), D3D_OK);
    ASSERT_EQ(device_->SetRenderTarget(0, surface), D3D_OK);
    D3DVIEWPORT9 now{};
    device_->GetViewport(&now);
    EXPECT_EQ(now.X, 0u);
    EXPECT_EQ(now.Width, 16u);
    EXPECT_EQ(now.Height, 16u);
    EXPECT_EQ(device_->SetRenderTarget(0, nullptr), D3DERR_INVALIDCALL);
    Direct3DSurface9* backBuffer = nullptr;
    ASSERT_EQ(device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
    ASSERT_EQ(device_->SetRenderTarget(0, backBuffer), D3D_OK);
    device_->GetViewport(&now);
    EXPECT_EQ(now.Width, static_cast<std::uint32_t>(kWidth));
    backBuffer->Release();
    surface->Release();
    target->Release();
}

TEST_F(GlClearTest, LockedBackBufferReadsAndWritesItsPixels) {
    MakeDeviceOrFail(D3DFMT_R5G6B5);
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0x0000FF, 1.0f, 0), D3D_OK);
    Direct3DSurface9* backBuffer = nullptr;
    ASSERT_EQ(device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
    D3DLOCKED_RECT locked{};
    const Rect area{2, 3, 6, 5};
    ASSERT_EQ(backBuffer->LockRect(&locked, &area, 0), D3D_OK);
    auto* first = static_cast<std::uint16_t*>(locked.pBits);
    EXPECT_EQ(first[0], 0x001Fu);
    first[0] = 0xF800;
    ASSERT_EQ(backBuffer->UnlockRect(), D3D_OK);
    backBuffer->Release();
    const std::vector<std::uint32_t> pixels = ReadTarget();
    EXPECT_EQ(At(pixels, 2, 3), 0xF800u);
    EXPECT_EQ(At(pixels, 3, 3), 0x001Fu);
}

TEST_F(GlClearTest, PresentScalesTheBackBufferOntoTheWindow) {
    ASSERT_EQ(MakeDevice(D3DFMT_R5G6B5, 32, 24), D3D_OK);
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00FF00, 1.0f, 0), D3D_OK);
    EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    const Rect source{0, 0, 16, 12};
    const Rect destination{0, 0, 64, 48};
    EXPECT_EQ(device_->Present(&source, &destination, nullptr, nullptr), D3D_OK);
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_INVALIDCALL);
    ASSERT_EQ(device_->EndScene(), D3D_OK);
}

}  // namespace
}  // namespace plat
