// Copies of a draw-screen rectangle into graphs: the rectangles refused before anything is copied, and
// copies that arrive, in software, on the fake device and on the OpenGL device (into a render target by a
// surface copy, into a plain graph through a read-back).
#include <algorithm>
#include <cstring>

#include "graphics/device/device_calls.h"
#include "graphics/drawscreen/draw_screen.h"
#include "graphics/transfer/pixel_transfer.h"
#include "graphics/transform/transform.h"
#include "screen_test_support.h"
#include "support/gl_device_check.h"
#include "vorna.h"

namespace vorna {
namespace {

// Reads are masked with this, so paths that keep different alpha bytes still compare equal.
constexpr std::uint32_t kRgb = 0x00FFFFFF;
constexpr std::uint32_t kMark = 0xFF123456;

class ScreenCopyFixture : public test::ScreenFixture {
  protected:
    // White with one marked pixel at (12, 7) of the back screen.
    void MarkScreen() {
        // The software screen is filled directly. The device path fills the back buffer with
        // colour fills instead.
        if (g_screenState.hardware == 0) {
            FillMemImgPixels(&g_softScreens.screen, nullptr, 0xFFFFFFFF);
            const INTRECT dot{12, 7, 13, 8};
            FillMemImgPixels(&g_softScreens.screen, &dot, kMark);
            return;
        }
        ASSERT_EQ(DeviceColorFill(g_deviceState.backBuffer, nullptr, 0xFFFFFFFF), 0);
        const plat::Rect dot{12, 7, 13, 8};
        ASSERT_EQ(DeviceColorFill(g_deviceState.backBuffer, &dot, kMark), 0);
    }

    // The colour of a graph pixel, read from its image, its render-target surface or its texture.
    static std::uint32_t GraphPixel(int graph, int x, int y) {
        // The read path is chosen by the graph's source. A software image is read through its
        // view. A render target is read through a one-pixel draw-screen lock. Any other device
        // graph is read by locking texture tile 0 read-only.
        GRAPHRECORD* entry = GetGraphEntry(graph, 0);
        std::uint32_t value = 0;
        if (IsHardwareSource(entry->source) == 0) {
            const MEMIMGBASE& base = *entry->view.base;
            // Assumes 4 bytes per pixel.
            std::memcpy(&value, entry->view.pixels + y * base.pitch + x * 4, 4);
        } else if (entry->source->request.renderTarget != 0) {
            PIXELIMAGE image{};
            // 0xDEAD on a failed lock matches neither white, the mark nor any pattern value, so
            // the failure shows as a wrong pixel; unlock runs only after a successful lock.
            if (LockDrawScreenPixels(INTRECT{x, y, x + 1, y + 1}, &image, graph, 1, 0) != 0) return 0xDEAD;
            std::memcpy(&value, image.pixels, 4);
            UnlockDrawScreenPixels();
        } else {
            plat::Direct3DTexture9* texture = entry->source->tiles[0].texture;
            plat::D3DLOCKED_RECT locked{};
            if (TextureLockRect(texture, 0, &locked, nullptr, plat::D3DLOCK_READONLY) != 0) return 0xDEAD;
            std::memcpy(&value, static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, 4);
            TextureUnlockRect(texture, 0);
        }
        return value & kRgb;
    }

    // Copies the 10 x 10 block around the mark to (1, 2) of the graph and checks where it landed.
    void ExpectMarkArrives(int graph) {
        MarkScreen();
        // The block (10, 5) to (20, 15) goes to (1, 2), so the mark at (12, 7) lands at (12 - 10 +
        // 1, 7 - 5 + 2) = (3, 4).
        ASSERT_EQ(CopyScreenRectToGraph(DRAWSCREEN_BACK, 10, 5, 20, 15, 1, 2, graph), 0);
        EXPECT_EQ(GraphPixel(graph, 3, 4), kMark & kRgb);
        EXPECT_EQ(GraphPixel(graph, 1, 2), kRgb);
        // (1, 2) and (10, 11) are the block's first and last pixels, both white on the screen.
        EXPECT_EQ(GraphPixel(graph, 10, 11), kRgb);
    }

    // Every pixel of the pattern differs from every other, so a smeared or a missed row shows.
    static std::uint32_t Pattern(int x, int y) {
        // Red is fixed at 0x80, green is x * 7 and blue is y * 5. Up to 23 these stay below 256,
        // so each of the 24 x 24 pixels differs from the others.
        return static_cast<std::uint32_t>(0x00800000 | (x * 7) << 8 | y * 5);
    }

    static void PaintPattern(int graph, int size) {
        PIXELIMAGE image{};
        ASSERT_EQ(CreatePixelImageXRGB8(size, size, &image), 0);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                // The alpha byte is set opaque before the upload.
                const std::uint32_t value = Pattern(x, y) | 0xFF000000;
                std::memcpy(static_cast<std::uint8_t*>(image.pixels) + y * image.pitch + x * 4, &value, 4);
            }
        }
        EXPECT_EQ(UploadImageToGraph(&image, nullptr, 0, 0, graph, 0, 0), 0);
        FreePixelImage(&image);
    }

    // A graph copied onto itself, shifted in each direction, must show what a copy through a temporary
    // shows: the shifted pattern where the copy landed and the pattern itself elsewhere.
    void ExpectSelfCopiesLikeThroughATemporary(bool renderTarget) {
        constexpr int kSize = 24;
        struct Shift {
            int dx, dy;
        };
        const Shift shifts[] = {{3, 0}, {-3, 0}, {0, 2}, {0, -2}, {2, 3}, {-3, -1}};
        for (const Shift& shift : shifts) {
            SCOPED_TRACE(testing::Message() << (renderTarget ? "render target" : "plain") << " by "
                                            << shift.dx << "," << shift.dy);
            const int graph = renderTarget ? MakeTargetGraph(kSize, kSize)
                                           : CreateEmptyGraph(&settings_, kSize, kSize, 0, 0, 0);
            ASSERT_GE(graph, 0);
            ASSERT_NO_FATAL_FAILURE(PaintPattern(graph, kSize));
            // The source is clipped so source and destination both stay inside the graph. A shift
            // of 3 copies columns 0 to 20 onto 3 to 23; a shift of -3 copies columns 3 to 23 onto
            // 0 to 20.
            const int left = std::max(0, -shift.dx), top = std::max(0, -shift.dy);
            const int right = kSize - std::max(0, shift.dx), bottom = kSize - std::max(0, shift.dy);
            ASSERT_EQ(CopyScreenRectToGraph(graph, left, top, right, bottom, left + shift.dx, top + shift.dy,
                                            graph),
                      0);
            int wrong = 0;
            for (int y = 0; y < kSize; ++y) {
                for (int x = 0; x < kSize; ++x) {
                    // A pixel inside the copied area expects the pattern from its source place
                    // before the copy, even where source and destination overlap.
                    const int fromX = x - shift.dx, fromY = y - shift.dy;
                    const bool copied = fromX >= left && fromX < right && fromY >= top && fromY < bottom;
                    const std::uint32_t expected = copied ? Pattern(fromX, fromY) : Pattern(x, y);
                    const std::uint32_t actual = GraphPixel(graph, x, y);
                    // Only the first three wrong pixels are reported; wrong still counts them all.
                    if (actual != expected && wrong++ < 3) {
                        ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << actual
                                      << ", expected " << expected;
                    }
                }
            }
            EXPECT_EQ(wrong, 0);
            // Each shift gets a fresh graph.
            DeleteGraph(graph);
        }
    }

    void ExpectRejections(int graph) {
        struct Case {
            int x1, y1, x2, y2, dx, dy;
        };
        // Refused cases, for the 32 x 32 graphs the callers pass: a negative start, an empty width
        // or height, rectangles past the 640 x 480 screen, blocks one pixel too long for the graph
        // at a destination of 1, and negative destinations.
        const Case cases[] = {
            {-1, 0, 8, 8, 0, 0},    {8, 0, 8, 8, 0, 0},     {0, -1, 8, 8, 0, 0}, {0, 8, 8, 8, 0, 0},
            {630, 0, 641, 8, 0, 0}, {0, 470, 8, 481, 0, 0}, {0, 0, 32, 8, 1, 0}, {0, 0, 8, 32, 0, 1},
            {0, 0, 8, 8, -1, 0},    {0, 0, 8, 8, 0, -1},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2 << " to "
                                            << c.dx << "," << c.dy);
            EXPECT_EQ(CopyScreenRectToGraph(DRAWSCREEN_BACK, c.x1, c.y1, c.x2, c.y2, c.dx, c.dy, graph), -1);
        }
        // A graph handle that names no graph is refused.
        EXPECT_EQ(CopyScreenRectToGraph(DRAWSCREEN_BACK, 0, 0, 8, 8, 0, 0, 12345), -1);
        // 133 - 100 = 33 columns is one more than the 32-wide graph holds; 132 fits exactly.
        EXPECT_EQ(CaptureScreenToGraph(100, 100, 133, 132, graph), -1);  // one pixel too wide
        EXPECT_EQ(CaptureScreenToGraph(100, 100, 132, 132, graph), 0);
    }
};

class SoftScreenCopyTest : public ScreenCopyFixture {
  protected:
    void SetUp() override {
        StartGraphics(1);
        ASSERT_EQ(SelectDrawScreen(DRAWSCREEN_BACK), 0);
    }
};

class DeviceScreenCopyTest : public ScreenCopyFixture {
  protected:
    void SetUp() override {
        StartGraphics(0);
        ASSERT_EQ(SelectDrawScreen(DRAWSCREEN_BACK), 0);
    }
};

class GlScreenCopyTest : public ScreenCopyFixture {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartGraphics(0, plat::Direct3DBackend::OpenGL));
        ASSERT_TRUE(test::RunsOnGlDevice());
        // A windowed device takes the desktop's depth.
        if (g_screenState.colorBits != 32)
            GTEST_SKIP() << "the desktop runs " << g_screenState.colorBits << " bits";
        ASSERT_EQ(SelectDrawScreen(DRAWSCREEN_BACK), 0);
    }
};

TEST_F(SoftScreenCopyTest, RejectionsAndACopyThatArrives) {
    // Rejections run before the mark copy, so a refused copy that wrote anything could also spoil
    // the checks that follow.
    const int graph = MakeTargetGraph(32, 32);
    ASSERT_GE(graph, 0);
    ExpectRejections(graph);
    ExpectMarkArrives(graph);
}

TEST_F(SoftScreenCopyTest, GraphSourceIsCopiedFrom) {
    const int source = MakeTargetGraph(16, 16);
    const int destination = MakeTargetGraph(16, 16);
    // The source graph is made all green, and only its 4 x 4 corner is copied.
    FillMemImgPixels(&GetGraphEntry(source, 0)->view, nullptr, 0xFF00FF00);
    ASSERT_EQ(CopyScreenRectToGraph(source, 0, 0, 4, 4, 0, 0, destination), 0);
    EXPECT_EQ(GraphPixel(destination, 3, 3), 0x00FF00u);
    const int wide = MakeTargetGraph(64, 64);
    // A 64 x 64 destination has room, so only the 16 x 16 source graph's edge can cause these
    // refusals.
    EXPECT_EQ(CopyScreenRectToGraph(source, 0, 0, 17, 4, 0, 0, wide), -1) << "past the source graph's width";
    EXPECT_EQ(CopyScreenRectToGraph(source, 0, 0, 4, 17, 0, 0, wide), -1) << "past the source graph's height";
}

TEST_F(SoftScreenCopyTest, GraphCopiedOntoItself) {
    // Plain graphs first, then render targets.
    ExpectSelfCopiesLikeThroughATemporary(false);
    ExpectSelfCopiesLikeThroughATemporary(true);
}

TEST_F(DeviceScreenCopyTest, GraphCopiedOntoItself) {
    ExpectSelfCopiesLikeThroughATemporary(false);
    ExpectSelfCopiesLikeThroughATemporary(true);
}

TEST_F(GlScreenCopyTest, GraphCopiedOntoItself) {
    ExpectSelfCopiesLikeThroughATemporary(false);
    ExpectSelfCopiesLikeThroughATemporary(true);
}

TEST_F(DeviceScreenCopyTest, RejectionsAndCopiesThatArrive) {
    const int target = MakeTargetGraph(32, 32);
    const int plain = CreateEmptyGraph(&settings_, 32, 32, 0, 0, 0);
    ASSERT_GE(target, 0);
    ASSERT_GE(plain, 0);
    ExpectRejections(target);
    // The recorded calls are cleared after the rejections, so the StretchRect count comes only
    // from the copy into the render target.
    plat::ClearRecordedDeviceCalls();
    ExpectMarkArrives(target);
    EXPECT_GE(plat::CountRecordedCalls(plat::DeviceOp::StretchRect), 1);
    // The same copy into a plain graph on the same device.
    ExpectMarkArrives(plain);
}

TEST_F(GlScreenCopyTest, CopiesArriveOnTheDevice) {
    const int target = MakeTargetGraph(32, 32);
    const int plain = CreateEmptyGraph(&settings_, 32, 32, 0, 0, 0);
    ASSERT_GE(target, 0);
    ASSERT_GE(plain, 0);
    // Covers both kinds of graph on the OpenGL device.
    ExpectMarkArrives(target);
    ExpectMarkArrives(plain);
}

}  // namespace
}  // namespace vorna
