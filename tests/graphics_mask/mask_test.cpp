// Masks: the handle table, the mask screen that only exists when it is wanted, and the bracket that copies
// the destination into the mask drawing screen once and composes it back through the mask bytes, in
// software and on the recording device.
#include "graphics/mask/mask.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/lifecycle/fatal_error.h"
#include "core/memory/tracked_memory.h"
#include "graphics/device/d3d_format_descriptions.h"
#include "graphics/device/device_calls.h"
#include "graphics/system/graphics_system.h"
#include "graphics_device/device_test_support.h"
#include "softrender/memimg/soft_draw_state.h"

namespace vorna {
namespace {

using plat::DeviceCall;
using plat::DeviceOp;

// Zeroes the whole global mask state, so each test starts with no table, no buffers, zero depth
// and every flag cleared.
void ResetMaskState() {
    std::memset(&g_maskState, 0, sizeof(g_maskState));
}

// Records the live tracked-memory count at SetUp. TearDown then requires the same count, so any
// mask buffer or byte image left unfreed fails the test.
class MaskTableTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::OpenTestLog();
        ResetMaskState();
        liveBlocks_ = g_trackedMemory.liveCount;
    }
    void TearDown() override {
        // A second shut-down returns -1 when a test has already shut the table down; TearDown
        // ignores it.
        ShutDownMaskHandles();
        EXPECT_EQ(g_trackedMemory.liveCount, liveBlocks_);
        ResetMaskState();
    }
    int liveBlocks_ = 0;
};

// RestoreMaskScreen is refused both before start-up and after shut-down. Each of start-up and
// shut-down succeeds only once, and the table has 512 slots.
TEST_F(MaskTableTest, StartsAndEndsOnceEach) {
    EXPECT_EQ(RestoreMaskScreen(), -1);
    EXPECT_EQ(StartUpMaskHandles(), 0);
    EXPECT_EQ(StartUpMaskHandles(), -1);
    EXPECT_EQ(g_maskState.table.capacity, 512);
    EXPECT_EQ(ShutDownMaskHandles(), 0);
    EXPECT_EQ(ShutDownMaskHandles(), -1);
    EXPECT_EQ(RestoreMaskScreen(), -1);
}

TEST_F(MaskTableTest, DeletingAMaskFreesItsByteImage) {
    ASSERT_EQ(StartUpMaskHandles(), 0);
    // The type bits above bit 26 of the handle mark it as a mask handle.
    const int handle = AllocateHandle(&g_maskState.table, -1);
    auto* entry = reinterpret_cast<MASKENTRY*>(CheckHandle(&g_maskState.table, handle));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ((handle & HANDLE_TYPE_MASK) >> 26, HTYPE_MASK);
    // The test never frees this image. Only the shut-down below can free it, and the memory check
    // in TearDown proves that it did.
    entry->image = static_cast<std::uint8_t*>(AllocTrackedMemoryZeroed(64, __FILE__, __LINE__));
    EXPECT_EQ(ShutDownMaskHandles(), 0);
}

// After ResetMaskSettings the screen is not wanted. Restore then succeeds without making a buffer,
// and enabling is refused in both directions. The in-use setting stays 1 and the mask never
// becomes active.
TEST_F(MaskTableTest, WithoutTheWantedFlagNothingMasksTheDrawing) {
    ASSERT_EQ(StartUpMaskHandles(), 0);
    ResetMaskSettings();
    EXPECT_EQ(RestoreMaskScreen(), 0);
    EXPECT_EQ(g_maskState.buffer, nullptr);
    EXPECT_EQ(EnableMaskScreen(1), -1);
    EXPECT_EQ(IsMaskScreenInUse(), 1);
    EXPECT_EQ(g_maskState.active, 0);
    EXPECT_EQ(EnableMaskScreen(0), -1);
    EXPECT_EQ(IsMaskScreenInUse(), 1) << "a refused call changes nothing";
}

// A software screen of 8 x 6 pixels in 32-bit colour with the mask screen wanted and in use.
class SoftwareMaskTest : public MaskTableTest {
  protected:
    static constexpr int kWidth = 8;
    static constexpr int kHeight = 6;

    void SetUp() override {
        MaskTableTest::SetUp();
        // The whole screen state is saved, because SetUp overwrites the hardware flag and the
        // logical size; TearDown puts it back.
        savedScreen_ = g_screenState;
        g_screenState.hardware = 0;
        g_screenState.logicalWidth = kWidth;
        g_screenState.logicalHeight = kHeight;
        g_drawState.drawArea = INTRECT{0, 0, kWidth, kHeight};
        // The default format is 32-bit, so the images made here have 4-byte pixels, which Pixel
        // relies on.
        g_softDrawState.defaultFormat = MEMIMG_XRGB8888;
        ASSERT_EQ(CreateScreenMemImg(&g_softScreens.screen, kWidth, kHeight, -1), 0);
        ASSERT_EQ(StartUpMaskHandles(), 0);
        ResetMaskSettings();
        // The flag is set after the reset, so that the restore below makes the byte buffer and the
        // mask draw screen.
        g_maskState.screenWanted = 1;
        ASSERT_EQ(RestoreMaskScreen(), 0);
        ASSERT_EQ(g_maskState.active, 1);
    }
    void TearDown() override {
        ShutDownMaskHandles();
        ReleaseMemImg(&g_softScreens.screen);
        g_softScreens.screen = MEMIMG{};
        g_screenState = savedScreen_;
        g_drawState.drawArea = INTRECT{};
        MaskTableTest::TearDown();
    }

    // Returns the address of a 32-bit pixel, using the row pitch of the image's base. It is only
    // valid for 4-byte formats and coordinates inside the image.
    static std::uint32_t& Pixel(MEMIMG& image, int x, int y) {
        return *reinterpret_cast<std::uint32_t*>(image.pixels + y * image.base->pitch + x * 4);
    }
    // Fills the whole image; the checks at (0, 0) rely on that.
    static void Fill(MEMIMG& image, std::uint32_t value) { FillMemImgPixels(&image, nullptr, value); }
    static std::uint32_t& Screen(int x, int y) { return Pixel(g_softScreens.screen, x, y); }
    static std::uint32_t& MaskScreen(int x, int y) { return Pixel(g_maskState.drawScreen, x, y); }

    SCREENSTATE savedScreen_{};
};

// These are three distinct values: the screen before drawing, what drawing put in the mask draw
// screen, and a change to either one in between. Each pixel's value then shows where it came from.
constexpr std::uint32_t kBefore = 0x111111;
constexpr std::uint32_t kDrawn = 0x222222;
constexpr std::uint32_t kMeanwhile = 0x333333;

TEST_F(SoftwareMaskTest, MaskScreenIsScreenSizedAndClear) {
    // The pitch is one byte per pixel, 8 for a width of 8, and the loop checks all six rows for
    // zero.
    EXPECT_EQ(g_maskState.bufferPitch, 8);
    EXPECT_EQ(g_maskState.imageMade, 1);
    EXPECT_EQ(g_maskState.drawScreen.width, kWidth);
    EXPECT_EQ(g_maskState.drawScreen.height, kHeight);
    for (int i = 0; i < g_maskState.bufferPitch * kHeight; ++i) ASSERT_EQ(g_maskState.buffer[i], 0);
}

// The outer Begin copies the screen's rectangle into the mask draw screen, and the outer End
// composes it back through all-zero mask bytes. The right and bottom edges are exclusive, so (4,
// 3) is composed but (5, 3) and (1, 4) are not.
TEST_F(SoftwareMaskTest, NestedBracketsCopyAtTheFirstBeginAndComposeAtTheLastEnd) {
    Fill(g_softScreens.screen, kBefore);
    Fill(g_maskState.drawScreen, kMeanwhile);
    const INTRECT rect{1, 1, 5, 4};
    BeginMaskedDrawing(&rect);
    EXPECT_EQ(MaskScreen(1, 1), kBefore);
    EXPECT_EQ(MaskScreen(0, 0), kMeanwhile) << "only the rectangle is copied";
    Fill(g_maskState.drawScreen, kDrawn);
    Fill(g_softScreens.screen, kMeanwhile);
    BeginMaskedDrawing(&rect);
    EXPECT_EQ(MaskScreen(1, 1), kDrawn) << "an inner Begin copies nothing";
    EndMaskedDrawing(&rect);
    EXPECT_EQ(Screen(1, 1), kMeanwhile) << "an inner End composes nothing";
    EndMaskedDrawing(&rect);
    EXPECT_EQ(g_maskState.depth, 0);
    EXPECT_EQ(Screen(1, 1), kDrawn);
    EXPECT_EQ(Screen(4, 3), kDrawn);
    EXPECT_EQ(Screen(5, 3), kMeanwhile);
    EXPECT_EQ(Screen(1, 4), kMeanwhile);
}

// Only mask byte (3, 2) is set, at row 2 times the pitch plus column 3. With reverse 0, drawing
// passes where the byte is zero; with reverse 1, it passes only where the byte is set.
TEST_F(SoftwareMaskTest, MaskBytesChooseWhichPixelsPass) {
    struct Case {
        int reverse;
        std::uint32_t whereZero;
        std::uint32_t whereSet;
    };
    for (const Case c : {Case{0, kDrawn, kBefore}, Case{1, kBefore, kDrawn}}) {
        g_maskState.reverse = c.reverse;
        Fill(g_softScreens.screen, kBefore);
        g_maskState.buffer[2 * g_maskState.bufferPitch + 3] = 1;
        const INTRECT whole{0, 0, kWidth, kHeight};
        BeginMaskedDrawing(&whole);
        Fill(g_maskState.drawScreen, kDrawn);
        EndMaskedDrawing(&whole);
        EXPECT_EQ(Screen(3, 2), c.whereSet) << "reverse " << c.reverse;
        EXPECT_EQ(Screen(2, 2), c.whereZero) << "reverse " << c.reverse;
    }
}

// The End returns 0 and closes the bracket, yet (0, 0) keeps kBefore even though it is inside the
// Begin's rectangle. The compose uses the End's rectangle, which here lies off the screen.
TEST_F(SoftwareMaskTest, AnEndClippedToNothingStillClosesTheBracket) {
    Fill(g_softScreens.screen, kBefore);
    const INTRECT inside{0, 0, 4, 4};
    const INTRECT outside{20, 20, 30, 30};
    BeginMaskedDrawing(&inside);
    Fill(g_maskState.drawScreen, kDrawn);
    EXPECT_EQ(EndMaskedDrawing(&outside), 0);
    EXPECT_EQ(g_maskState.depth, 0);
    EXPECT_EQ(Screen(0, 0), kBefore);
}

// The draw area and rectangle are 64 x 64 over 8 x 6 images. The copy and the compose are clipped
// to the images, and the last screen pixel still receives the drawing.
TEST_F(SoftwareMaskTest, ADrawAreaLargerThanTheScreenStaysInsideTheImages) {
    g_drawState.drawArea = INTRECT{0, 0, 64, 64};
    Fill(g_softScreens.screen, kBefore);
    const INTRECT large{0, 0, 64, 64};
    BeginMaskedDrawing(&large);
    Fill(g_maskState.drawScreen, kDrawn);
    EndMaskedDrawing(&large);
    EXPECT_EQ(Screen(kWidth - 1, kHeight - 1), kDrawn);
}

// An End with no Begin returns -1 and leaves the depth at 0, not negative. The pair that follows
// then balances.
TEST_F(SoftwareMaskTest, AnUnmatchedEndIsRefusedAndKeepsTheDepth) {
    const INTRECT rect{0, 0, 2, 2};
    EXPECT_EQ(EndMaskedDrawing(&rect), -1);
    EXPECT_EQ(g_maskState.depth, 0);
    BeginMaskedDrawing(&rect);
    EXPECT_EQ(g_maskState.depth, 1);
    EndMaskedDrawing(&rect);
}

// With a bracket open and a close pending, enabling first ends the bracket. It composes kDrawn
// into the screen, returns the depth to 0 and clears the pending flag before returning 0.
TEST_F(SoftwareMaskTest, APendingCloseEndsTheOpenBracketFirst) {
    Fill(g_softScreens.screen, kBefore);
    const INTRECT rect{0, 0, 2, 2};
    BeginMaskedDrawing(&rect);
    Fill(g_maskState.drawScreen, kDrawn);
    g_maskState.closePending = 1;
    EXPECT_EQ(EnableMaskScreen(1), 0);
    EXPECT_EQ(g_maskState.closePending, 0);
    EXPECT_EQ(g_maskState.depth, 0);
    EXPECT_EQ(Screen(0, 0), kDrawn);
}

// Once the mask is switched off, Begin no longer copies, so the mask draw screen keeps kDrawn. End
// no longer composes, so the screen keeps kBefore.
TEST_F(SoftwareMaskTest, SwitchingOffKeepsTheSettingAndStopsTheBrackets) {
    EXPECT_EQ(EnableMaskScreen(0), 0);
    EXPECT_EQ(IsMaskScreenInUse(), 0);
    EXPECT_EQ(g_maskState.active, 0);
    Fill(g_softScreens.screen, kBefore);
    Fill(g_maskState.drawScreen, kDrawn);
    const INTRECT rect{0, 0, 2, 2};
    BeginMaskedDrawing(&rect);
    EXPECT_EQ(MaskScreen(0, 0), kDrawn);
    EndMaskedDrawing(&rect);
    EXPECT_EQ(Screen(0, 0), kBefore);
}

// Freeing drops the buffer and the image. Enabling is refused until Restore rebuilds them, which
// works because the screen is still wanted.
TEST_F(SoftwareMaskTest, FreeingTheScreenRefusesEnablingUntilRestored) {
    EXPECT_EQ(FreeMaskScreenBuffers(), 0);
    EXPECT_EQ(g_maskState.buffer, nullptr);
    EXPECT_EQ(g_maskState.imageMade, 0);
    EXPECT_EQ(EnableMaskScreen(1), -1);
    EXPECT_EQ(RestoreMaskScreen(), 0);
    EXPECT_EQ(EnableMaskScreen(1), 0);
}

// A 640 x 480 hardware screen on the recording device, with the mask screen wanted. SetUp does not
// restore it, so each test makes the mask buffers itself.
class DeviceMaskTest : public test::FakeDeviceFixture {
  protected:
    void SetUp() override {
        FakeDeviceFixture::SetUp();
        ResetMaskState();
        g_screenState.hardware = 1;
        g_screenState.logicalWidth = 640;
        g_screenState.logicalHeight = 480;
        g_drawState.drawArea = INTRECT{0, 0, 640, 480};
        ASSERT_EQ(StartDevice(), 0);
        ASSERT_EQ(StartUpMaskHandles(), 0);
        ResetMaskSettings();
        g_maskState.screenWanted = 1;
    }
    void TearDown() override {
        ShutDownMaskHandles();
        ResetMaskState();
        g_screenState.hardware = 0;
        g_screenState.logicalWidth = 0;
        g_screenState.logicalHeight = 0;
        FakeDeviceFixture::TearDown();
    }

    static std::vector<const DeviceCall*> CallsOf(DeviceOp op) {
        std::vector<const DeviceCall*> calls;
        for (const DeviceCall& call : plat::RecordedDeviceCalls()) {
            if (call.op == op) calls.push_back(&call);
        }
        return calls;
    }

    // The first byte of a texel of the mask texture.
    static std::uint32_t MaskTexel(int x, int y) {
        // Bytes per texel come from the format chosen for the alpha-test texture. Only the first
        // byte of texel x is read.
        const int bytes =
            GetPixelFormatForD3DFormat(g_deviceState.textureFormats[TEXFMT_SCREEN_ALPHATEST])->bytesPerPixel;
        plat::D3DLOCKED_RECT locked{};
        // 0xDEAD is returned when the lock fails, so the caller's comparison fails instead of
        // reading through a null pointer.
        if (plat::Failed(TextureLockRect(g_maskState.maskTexture, 0, &locked, nullptr, 0))) return 0xDEAD;
        const auto* row = static_cast<const std::uint8_t*>(locked.pBits) + y * locked.Pitch;
        const std::uint32_t value = row[x * bytes];
        TextureUnlockRect(g_maskState.maskTexture, 0);
        return value;
    }

    static void FillMaskTexture(std::uint8_t value) {
        plat::D3DLOCKED_RECT locked{};
        ASSERT_FALSE(plat::Failed(TextureLockRect(g_maskState.maskTexture, 0, &locked, nullptr, 0)));
        // Pitch times textureHeight covers every row of the whole texture, including the part
        // beyond the screen.
        std::memset(locked.pBits, value, static_cast<std::size_t>(locked.Pitch) * g_maskState.textureHeight);
        TextureUnlockRect(g_maskState.maskTexture, 0);
    }
};

// 640 x 480 is rounded up to powers of two, giving 1024 x 512. While the mask is active, drawing
// targets the mask surface; switching it off restores the back buffer as render target 0.
TEST_F(DeviceMaskTest, TexturesArePowersOfTwoAndDrawingGoesToTheMaskSurface) {
    ASSERT_EQ(RestoreMaskScreen(), 0);
    EXPECT_EQ(g_maskState.textureWidth, 1024);
    EXPECT_EQ(g_maskState.textureHeight, 512);
    ASSERT_NE(g_maskState.screenSurface, nullptr);
    ASSERT_NE(g_maskState.maskTexture, nullptr);
    EXPECT_EQ(g_maskState.active, 1);
    EXPECT_EQ(g_renderCache.renderTargets[0], g_maskState.screenSurface);
    EXPECT_EQ(EnableMaskScreen(0), 0);
    EXPECT_EQ(g_renderCache.renderTargets[0], g_deviceState.backBuffer);
}

// 320 x 240 gives 512 x 256. The second create keeps the texture filled with 0xFF above but clears
// only the screen's part. (319, 239) is the last cleared texel, while (320, 0) and (0, 240) lie
// just outside it.
TEST_F(DeviceMaskTest, UnderTheSmallScreenOnlyItsPartOfTheMaskTextureIsCleared) {
    g_screenState.logicalWidth = 320;
    g_screenState.logicalHeight = 240;
    ASSERT_EQ(CreateMaskScreenBuffers(1), 0);
    EXPECT_EQ(g_maskState.textureWidth, 512);
    EXPECT_EQ(g_maskState.textureHeight, 256);
    FillMaskTexture(0xFF);
    ASSERT_EQ(CreateMaskScreenBuffers(1), 0);
    EXPECT_EQ(MaskTexel(319, 239), 0u);
    EXPECT_EQ(MaskTexel(320, 0), 0xFFu);
    EXPECT_EQ(MaskTexel(0, 240), 0xFFu);
}

// Nested brackets copy out with one StretchRect into the mask surface and compose back with one
// strip at the outer End only.
TEST_F(DeviceMaskTest, TheBracketCopiesOutAndComposesBackWithOneStrip) {
    ASSERT_EQ(RestoreMaskScreen(), 0);
    plat::ClearRecordedDeviceCalls();
    const INTRECT rect{10, 20, 110, 70};
    BeginMaskedDrawing(&rect);
    BeginMaskedDrawing(&rect);
    ASSERT_EQ(CallsOf(DeviceOp::StretchRect).size(), 1u);
    EXPECT_EQ(CallsOf(DeviceOp::StretchRect)[0]->object, g_maskState.screenSurface);
    EndMaskedDrawing(&rect);
    EXPECT_TRUE(CallsOf(DeviceOp::DrawPrimitiveUP).empty());
    EndMaskedDrawing(&rect);
    const std::vector<const DeviceCall*> draws = CallsOf(DeviceOp::DrawPrimitiveUP);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0]->args[0], plat::D3DPT_TRIANGLESTRIP);
    // Each vertex is 28 bytes, which is seven floats; four vertices make the two triangles of the
    // strip.
    EXPECT_EQ(draws[0]->args[2], 28u);
    ASSERT_EQ(draws[0]->data.size(), 4u * 28u);
    float first[7];
    std::memcpy(first, draws[0]->data.data(), sizeof(first));
    // The position is the rectangle's corner minus half a pixel, the usual Direct3D 9 offset to
    // pixel centres. The texture coordinates are the corner divided by the texture size, for
    // example 10 / 1024.
    EXPECT_FLOAT_EQ(first[0], 9.5f);
    EXPECT_FLOAT_EQ(first[1], 19.5f);
    EXPECT_FLOAT_EQ(first[5], 10.0f / 1024);
    EXPECT_FLOAT_EQ(first[6], 20.0f / 512);
    EXPECT_EQ(LastRenderState(plat::D3DRS_ALPHAFUNC), plat::D3DCMP_EQUAL);
    EXPECT_EQ(g_renderCache.renderTargets[0], g_maskState.screenSurface);
}

// Each case zeroes one needed texture format inside a gtest death-test child, where creating the
// buffers ends the process with code 255. The child's change to g_deviceState does not reach the
// parent, so the next case still has the first format.
TEST_F(DeviceMaskTest, AMissingMaskFormatEndsTheProgram) {
    struct Case {
        int formatIndex;
        const char* text;
    };
    const Case cases[] = {
        {TEXFMT_SCREEN_TARGET,
         "マスク描画用カラーバッファで使用できるテクスチャフォーマットがありませんでした"},
        {TEXFMT_SCREEN_ALPHATEST,
         "マスク描画用アルファチャンネルバッファで使用できるテクスチャフォーマットがありませんでした"}};
    for (const Case& c : cases) {
        EXPECT_EXIT(
            {
                SetFatalErrorEndSequence(nullptr);
                g_deviceState.textureFormats[c.formatIndex] = 0;
                CreateMaskScreenBuffers(1);
            },
            testing::ExitedWithCode(255), "");
        // The parent reads the test log after the child has exited and requires the child's
        // message there exactly once.
        EXPECT_EQ(test::CountInLog(test::ReadTestLog(), c.text), 1) << c.formatIndex;
    }
}

}  // namespace
}  // namespace vorna
