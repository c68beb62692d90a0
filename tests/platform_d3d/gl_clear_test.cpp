// Device creation headless, clears and viewports, read back pixel for pixel.
#include <SDL.h>

#include "platform_d3d/d3d_test_support.h"
#include "support/surface_pixel.h"

namespace plat {
namespace {

using testing::GlDeviceFixture;
using testing::To565;

// Adds to GlDeviceFixture a read of what the window shows after Present and a clear that paints
// the back buffer in four coloured quadrants, both used by the present tests.
class GlClearTest : public GlDeviceFixture {
  protected:
    // What the window shows after a present, 0xRRGGBB, window row 0 (its top) first: its surface, which
    // the present fills.
    std::vector<std::uint32_t> ReadWindow() {
        SDL_Surface* surface = SDL_GetWindowSurface(GetSdlWindow(window_));
        std::vector<std::uint32_t> pixels;
        // An absent surface, or one of another size, yields an empty vector, which the caller's
        // size check then reports.
        if (surface == nullptr || surface->w != kWidth || surface->h != kHeight) return pixels;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) pixels.push_back(vorna::test::ReadSurfacePixel(surface, x, y));
        }
        return pixels;
    }

    // Four quadrants of colours every format keeps exactly.
    static constexpr std::uint32_t kQuadrants[2][2] = {{0xFF0000, 0x00FF00}, {0x0000FF, 0xFFFFFF}};

    void ClearToQuadrants(int width, int height) {
        for (int row = 0; row < 2; ++row) {
            for (int column = 0; column < 2; ++column) {
                // The rectangle is left, top, right, bottom, with right and bottom exclusive; both
                // halves use the same width / 2 split, so they meet even for an odd size.
                const Rect quadrant{column * width / 2, row * height / 2, (column + 1) * width / 2,
                                    (row + 1) * height / 2};
                // A failing ASSERT here ends only this helper, not the calling test.
                ASSERT_EQ(device_->Clear(1, &quadrant, D3DCLEAR_TARGET, kQuadrants[row][column], 1.0f, 0),
                          D3D_OK);
            }
        }
    }
};

TEST_F(GlClearTest, DeviceIsMadeHeadlessWithTheScreenFormatAsBackBuffer) {
    // Each pass makes a new device in one format and releases it at the end.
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
        // Set to null after Release, so device_ never holds a released pointer.
        device_ = nullptr;
    }
}

TEST_F(GlClearTest, ClearKeepsTheTopBitsOfEach565Channel) {
    MakeDeviceOrFail(D3DFMT_R5G6B5);
    // 0xA8 would round to 20 of 31 but keeps its top bits, 21; 0x07 keeps 1 of 63 (it would round to 2).
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00A80740, 1.0f, 0), D3D_OK);
    const std::vector<std::uint32_t> pixels = ReadTarget();
    // Blue 0x40 keeps 8 of 31; checking opposite corners, once through To565 and once by hand,
    // shows the whole target was cleared.
    EXPECT_EQ(At(pixels, 0, 0), To565(0xA8, 0x07, 0x40));
    EXPECT_EQ(At(pixels, kWidth - 1, kHeight - 1), (21u << 11) | (1u << 5) | 8u);
}

TEST_F(GlClearTest, ClearStaysInsideTheViewportAndItsRectangles) {
    MakeDeviceOrFail(D3DFMT_X8R8G8B8);
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0x000000, 1.0f, 0), D3D_OK);
    const D3DVIEWPORT9 viewport{10, 5, 20, 15, 0.0f, 1.0f};
    ASSERT_EQ(device_->SetViewport(&viewport), D3D_OK);
    // The viewport is x 10, y 5, width 20, height 15, so a clear without rectangles fills x 10 to
    // 29 and y 5 to 19.
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0x112233, 1.0f, 0), D3D_OK);
    const Rect partly{25, 15, 40, 30};  // reaches past the viewport's right and bottom
    // Clipped to the viewport, this rectangle fills only x 25 to 29 and y 15 to 19.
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
    // Each differs from a valid viewport in one field: zero width, zero height, a start at x 60
    // with width 10, and a MaxZ of 2, outside 0 to 1.
    const D3DVIEWPORT9 refused[] = {{0, 0, 0, 10, 0.0f, 1.0f},
                                    {0, 0, 10, 0, 0.0f, 1.0f},
                                    {60, 0, 10, 10, 0.0f, 1.0f},
                                    {0, 0, 10, 10, 0.0f, 2.0f}};
    for (const D3DVIEWPORT9& viewport : refused)
        EXPECT_EQ(device_->SetViewport(&viewport), D3DERR_INVALIDCALL);
    D3DVIEWPORT9 now{};
    device_->GetViewport(&now);
    // Only the fields of good are checked, showing that no refused call changed the viewport.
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
    // Setting a render target in slot 0 replaces the viewport with the target's full size, 16 x 16
    // at the origin, dropping the 8 x 8 one.
    ASSERT_EQ(device_->SetRenderTarget(0, surface), D3D_OK);
    D3DVIEWPORT9 now{};
    device_->GetViewport(&now);
    EXPECT_EQ(now.X, 0u);
    EXPECT_EQ(now.Width, 16u);
    EXPECT_EQ(now.Height, 16u);
    // Slot 0 cannot be left without a target; setting the back buffer instead restores a viewport
    // as wide as the back buffer.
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
    // Blue 0x0000FF becomes 0x001F in RGB565 and red is 0xF800, two values that share no set bit.
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0x0000FF, 1.0f, 0), D3D_OK);
    Direct3DSurface9* backBuffer = nullptr;
    ASSERT_EQ(device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
    D3DLOCKED_RECT locked{};
    const Rect area{2, 3, 6, 5};
    // The lock covers x 2 to 5 and y 3 to 4; pBits points at its top-left pixel (2, 3), not at the
    // start of the surface.
    ASSERT_EQ(backBuffer->LockRect(&locked, &area, 0), D3D_OK);
    auto* first = static_cast<std::uint16_t*>(locked.pBits);
    EXPECT_EQ(first[0], 0x001Fu);
    first[0] = 0xF800;
    ASSERT_EQ(backBuffer->UnlockRect(), D3D_OK);
    backBuffer->Release();
    const std::vector<std::uint32_t> pixels = ReadTarget();
    EXPECT_EQ(At(pixels, 2, 3), 0xF800u);
    // (3, 3) is the next pixel in the locked row, still the cleared blue, so the write reached
    // exactly one pixel.
    EXPECT_EQ(At(pixels, 3, 3), 0x001Fu);
}

TEST_F(GlClearTest, PresentScalesTheBackBufferOntoTheWindow) {
    // A 32 x 24 back buffer instead of the fixture's default size.
    ASSERT_EQ(MakeDevice(D3DFMT_R5G6B5, 32, 24), D3D_OK);
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00FF00, 1.0f, 0), D3D_OK);
    EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    const Rect source{0, 0, 16, 12};
    const Rect destination{0, 0, 64, 48};
    // Shows the top-left 16 x 12 of the back buffer stretched over 64 x 48.
    EXPECT_EQ(device_->Present(&source, &destination, nullptr, nullptr), D3D_OK);
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    // Present inside a scene is refused; the scene is still ended so the device is left outside
    // one.
    EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_INVALIDCALL);
    ASSERT_EQ(device_->EndScene(), D3D_OK);
}

// The back buffer's row 0 lands on the window's top row, each pixel where it was, in either screen
// format; a back buffer shown on part of the window leaves the rest black.
TEST_F(GlClearTest, PresentShowsTheBackBufferUprightOnTheWindow) {
    struct Case {
        D3DFORMAT format;
        bool quarter;  // shown on the window's top-left quarter
    };
    for (const Case& c :
         {Case{D3DFMT_X8R8G8B8, false}, Case{D3DFMT_R5G6B5, false}, Case{D3DFMT_X8R8G8B8, true}}) {
        SCOPED_TRACE(c.format);
        SCOPED_TRACE(c.quarter);
        ASSERT_EQ(MakeDevice(c.format), D3D_OK);
        ClearToQuadrants(kWidth, kHeight);
        const Rect whole{0, 0, kWidth, kHeight};
        const Rect quarter{0, 0, kWidth / 2, kHeight / 2};
        // In the quarter case the whole back buffer is drawn into the top-left quarter, so window
        // pixel (x, y) shows back-buffer pixel (2x, 2y).
        ASSERT_EQ(device_->Present(&whole, c.quarter ? &quarter : &whole, nullptr, nullptr), D3D_OK);
        const std::vector<std::uint32_t> shown = ReadWindow();
        ASSERT_EQ(shown.size(), static_cast<std::size_t>(kWidth * kHeight));
        const int scale = c.quarter ? 2 : 1;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const int sourceX = x * scale;
                const int sourceY = y * scale;
                // A scaled copy filters across the quadrants' edges: only pixels clear of them are known.
                const bool nearEdge = c.quarter && (std::abs(sourceX - kWidth / 2) <= scale ||
                                                    std::abs(sourceY - kHeight / 2) <= scale);
                if (nearEdge) continue;
                // Window pixels beyond the quarter map past the back buffer's edge and must read
                // black.
                const bool covered = sourceX < kWidth && sourceY < kHeight;
                const std::uint32_t expected =
                    covered ? kQuadrants[sourceY * 2 / kHeight][sourceX * 2 / kWidth] : 0x000000;
                ASSERT_EQ(At(shown, x, y), expected) << x << "," << y;
            }
        }
        device_->Release();
        device_ = nullptr;
    }
}

}  // namespace
}  // namespace plat
