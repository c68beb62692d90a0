// Reading a rectangle of the draw screen or of a render-target graph back as an image, on the device (by a
// direct lock or through a copy) and over the software renderer's screen.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphics/device/d3d_format_descriptions.h"
#include "graphics/device/device_calls.h"
#include "graphics/transform/transform.h"
#include "graphics_graph/graph_test_support.h"

namespace vorna {
namespace {

// Colour checks ignore the top byte, which X8 formats leave undefined.
constexpr std::uint32_t kRgbMask = 0x00FFFFFF;

std::uint32_t PixelAt(const PIXELIMAGE& image, int x, int y) {
    std::uint32_t value;
    // The byte offset is y * pitch + x * 4; for example, with a pitch of 16, pixel (2, 2) is at
    // byte 40. memcpy avoids an unaligned read.
    std::memcpy(&value, static_cast<const std::uint8_t*>(image.pixels) + y * image.pitch + x * 4, 4);
    return value;
}

class ScreenReadBackTest : public test::GraphicsSystemFixture {
  protected:
    void SetUp() override {
        GraphicsSystemFixture::SetUp();
        g_drawState.drawScreenWidth = 640;
        g_drawState.drawScreenHeight = 480;
        g_drawState.renderTargets[0] = DRAWSCREEN_BACK;
        // The read-back state is zeroed so that no lock left over from an earlier test carries
        // into this one.
        std::memset(&g_readBackState, 0, sizeof(g_readBackState));
    }
    void TearDown() override {
        // Unlocking here releases any lock left behind when an assertion ends a test early.
        UnlockDrawScreenPixels();
        GraphicsSystemFixture::TearDown();
    }

    // Fills the surface white with one coloured pixel at (x, y).
    static void MarkPixel(plat::Direct3DSurface9* surface, int x, int y, std::uint32_t color) {
        // A null rectangle fills the whole surface.
        ASSERT_EQ(DeviceColorFill(surface, nullptr, 0xFFFFFFFF), 0);
        const plat::Rect dot{x, y, x + 1, y + 1};
        ASSERT_EQ(DeviceColorFill(surface, &dot, color), 0);
    }
};

TEST_F(ScreenReadBackTest, RectangleMustLieInsideTheDrawScreen) {
    struct Case {
        INTRECT rect;
        int expected;
    };
    // A rectangle is left, top, right, bottom with right and bottom exclusive, so an empty width
    // or height is refused, 641 and 481 go past the screen, and 640 and 480 are accepted.
    const Case cases[] = {
        {{10, 10, 10, 20}, -1},  // right = left
        {{10, 10, 20, 10}, -1},  // bottom = top
        {{-1, 0, 4, 4}, -1},    {{0, 0, 641, 4}, -1},
        {{0, 0, 4, 481}, -1},   {{600, 470, 640, 480}, 0},  // right and bottom on the screen's edge
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.rect.left << "," << c.rect.top << "," << c.rect.right << "," << c.rect.bottom);
        PIXELIMAGE image{};
        // -1 selects the draw screen rather than a graph, and the last argument is a tile index
        // (see the graph test).
        EXPECT_EQ(LockDrawScreenPixels(c.rect, &image, -1, 1, 0), c.expected);
        // The locked flag is set only when the lock succeeds.
        EXPECT_EQ(g_readBackState.locked, c.expected == 0 ? 1 : 0);
        UnlockDrawScreenPixels();
    }
}

TEST_F(ScreenReadBackTest, BothDeviceRoutesReadTheBackBuffer) {
    for (int directLock : {0, 1}) {
        SCOPED_TRACE(directLock);
        // With 1 the back buffer is locked directly; with 0 it is copied through a newly created
        // render target, whose system surface is kept until unlock.
        g_deviceState.backBufferLockFaster = directLock;
        MarkPixel(g_deviceState.backBuffer, 12, 7, 0xFF123456);
        plat::ClearRecordedDeviceCalls();
        PIXELIMAGE image{};
        // The rectangle 10,5 to 14,9 is 4 x 4, and the marked pixel (12, 7) lands at (2, 2) in the
        // image.
        ASSERT_EQ(LockDrawScreenPixels(INTRECT{10, 5, 14, 9}, &image, -1, 1, 0), 0);
        EXPECT_EQ(image.width, 4);
        EXPECT_EQ(image.height, 4);
        EXPECT_EQ(image.mipLevels, 0);
        EXPECT_EQ(image.format.bytesPerPixel, 4);
        EXPECT_EQ(PixelAt(image, 2, 2) & kRgbMask, 0x123456u);
        EXPECT_EQ(PixelAt(image, 0, 0) & kRgbMask, 0xFFFFFFu);
        EXPECT_EQ(plat::CountRecordedCalls(plat::DeviceOp::CreateRenderTarget), directLock != 0 ? 0 : 1);
        EXPECT_EQ(g_readBackState.systemSurface != nullptr, directLock == 0);
        ASSERT_EQ(UnlockDrawScreenPixels(), 0);
        EXPECT_EQ(g_readBackState.locked, 0);
        EXPECT_EQ(g_readBackState.systemSurface, nullptr);
    }
}

TEST_F(ScreenReadBackTest, SubBackBufferIsReadWhenItExists) {
    plat::Direct3DSurface9* sub = nullptr;
    ASSERT_EQ(DeviceCreateRenderTarget(640, 480, plat::D3DFMT_X8R8G8B8, plat::D3DMULTISAMPLE_NONE, 0, 0, &sub,
                                       nullptr),
              0);
    MarkPixel(g_deviceState.backBuffer, 1, 1, 0xFF0000FF);
    MarkPixel(sub, 1, 1, 0xFF00FF00);
    plat::Direct3DSurface9* kept = g_deviceState.subBackBuffer;
    // The sub back buffer is swapped in and restored afterwards; it holds green where the back
    // buffer holds blue, so reading green shows the sub buffer was used.
    g_deviceState.subBackBuffer = sub;
    PIXELIMAGE image{};
    const int result = LockDrawScreenPixels(INTRECT{0, 0, 2, 2}, &image, -1, 1, 0);
    // The pixel is checked only when the lock succeeded, and the result is asserted last so that
    // the restore and release still run if it failed.
    if (result == 0) {
        EXPECT_EQ(PixelAt(image, 1, 1) & kRgbMask, 0x00FF00u);
    }
    UnlockDrawScreenPixels();
    g_deviceState.subBackBuffer = kept;
    ReleaseComObject(sub);
    EXPECT_EQ(result, 0);
}

TEST_F(ScreenReadBackTest, RenderTargetGraphTileIsRead) {
    // With renderTarget set, MakeGraph creates a render-target graph whose first tile has its own
    // surface.
    settings_.renderTarget = 1;
    const int graph = MakeGraph(8, 8);
    ASSERT_NE(graph, -1);
    const GRAPHRECORD* record = GetGraphEntry(graph, 0);
    ASSERT_NE(record, nullptr);
    MarkPixel(record->source->tiles[0].surface, 3, 3, 0xFF224466);
    PIXELIMAGE image{};
    ASSERT_EQ(LockDrawScreenPixels(INTRECT{0, 0, 8, 8}, &image, graph, 1, 0), 0);
    EXPECT_EQ(PixelAt(image, 3, 3) & kRgbMask, 0x224466u);
    UnlockDrawScreenPixels();
    // An 8 x 8 graph has no tile 5, so the lock fails and nothing stays locked.
    EXPECT_EQ(LockDrawScreenPixels(INTRECT{0, 0, 8, 8}, &image, graph, 1, 5), -1);  // no such tile
    EXPECT_EQ(g_readBackState.locked, 0);
}

TEST_F(ScreenReadBackTest, FailedRenderTargetCreationLocksNothing) {
    g_deviceState.backBufferLockFaster = 0;
    // Making the next resource creation fail breaks the copy route's render target; the lock
    // returns -1 and logs its failure message exactly once.
    plat::FailNextFakeResourceCreations(1);
    PIXELIMAGE image{};
    EXPECT_EQ(LockDrawScreenPixels(INTRECT{0, 0, 4, 4}, &image, -1, 1, 0), -1);
    EXPECT_EQ(g_readBackState.locked, 0);
    EXPECT_EQ(
        test::CountInLog(test::ReadTestLog(), "バックバッファロック用描画可能サーフェスの作成に失敗しました"),
        1);
}

// The software renderer's screen: the image views its pixels in place.
TEST(ScreenReadBackSoftwareTest, ImageAliasesTheSoftScreen) {
    // The test has no fixture, so it saves the globals it changes and restores them at the end.
    const SOFTSCREENS keptScreens = g_softScreens;
    const DRAWSTATE keptDraw = g_drawState;
    const std::int32_t keptHardware = g_screenState.hardware;
    constexpr int kWidth = 8;
    constexpr int kHeight = 6;
    std::vector<std::uint32_t> pixels(kWidth * kHeight, 0);
    MEMIMGBASE base{};
    base.width = kWidth;
    base.height = kHeight;
    base.pitch = kWidth * 4;
    base.pixelFormat = GetPixelFormatForD3DFormat(plat::D3DFMT_X8R8G8B8);
    base.pixels = reinterpret_cast<std::uint8_t*>(pixels.data());
    g_softScreens.screen = MEMIMG{};
    g_softScreens.screen.width = kWidth;
    g_softScreens.screen.height = kHeight;
    g_softScreens.screen.pixels = base.pixels;
    g_softScreens.screen.base = &base;
    // A hardware flag of 0 sends the read to the software screen set up above.
    g_screenState.hardware = 0;
    g_drawState.drawScreenWidth = kWidth;
    g_drawState.drawScreenHeight = kHeight;
    g_drawState.renderTargets[0] = DRAWSCREEN_BACK;

    PIXELIMAGE image{};
    // The rectangle 2,1 to 5,4 is 3 x 3; the pitch stays the full row of 32 bytes because the
    // image views the screen in place, so its first pixel is pixels[1 * 8 + 2].
    EXPECT_EQ(LockDrawScreenPixels(INTRECT{2, 1, 5, 4}, &image, -1, 0, 0), 0);
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.height, 3);
    EXPECT_EQ(image.pitch, kWidth * 4);
    if (image.pixels != nullptr) {
        static_cast<std::uint32_t*>(image.pixels)[0] = 0xABCDEF;
        EXPECT_EQ(pixels[1 * kWidth + 2], 0xABCDEFu);
    }
    EXPECT_EQ(UnlockDrawScreenPixels(), 0);

    g_softScreens = keptScreens;
    g_drawState = keptDraw;
    g_screenState.hardware = keptHardware;
}

}  // namespace
}  // namespace vorna
