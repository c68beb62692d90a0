// What the core hands up to the subsystems through the engine's hooks, seen on a running engine that
// draws in software: the inactive image, the display change, the mask screen following the window, the
// key-input colours and the pump's deferred repaint.
#include <SDL.h>
#include <gtest/gtest.h>
#include <vorna.h>

#include <cstring>

#include "core/activation/activation.h"
#include "core/input/key_input_state.h"
#include "core/lifecycle/engine_hooks.h"
#include "core/lifecycle/message_pump.h"
#include "core/system/clock.h"
#include "core_lifecycle/engine_test_support.h"
#include "engine/subsystem_hooks.h"
#include "graphics/drawscreen/inactive_image.h"
#include "graphics/mask/mask.h"
#include "graphics/restore/device_restore.h"
#include "graphics/restore/graph_restore_sources.h"
#include "graphics/system/graphics_system.h"
#include "platform/window/message_queue.h"
#include "platform/window/window.h"
#include "support/surface_pixel.h"

namespace vorna {
namespace {

// The screen every test here starts with: 640 x 480 at 32 bits, drawn in software.
constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr std::uint32_t kImageColor = 0x336699;

// A colour that differs by x and y modulo 256 in red and green, with blue fixed at 0x11 so no
// pixel is black; for example (300, 5) gives 0x2C0511.
std::uint32_t BackPattern(int x, int y) {
    return static_cast<std::uint32_t>((x & 0xFF) << 16 | (y & 0xFF) << 8 | 0x11);
}

class SoftEngineTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        testing::EngineTest::SetUp();
        g_runState.graphicsOff = 0;
        SetUseHardwareDrawing(0);
        ChangeScreenMode(kWidth, kHeight, 32, 0);
        ASSERT_EQ(InitializeEngine(), 0);
    }
    void TearDown() override {
        // Puts the engine's hooks back before the common teardown, since the deferred-repaint test
        // replaces two of them.
        InstallSubsystemHooks();
        testing::EngineTest::TearDown();
    }

    // The pitch is in bytes, so the row offset is added to the byte pointer before the cast to
    // 32-bit pixels.
    static std::uint32_t* ScreenRow(int y) {
        const MEMIMGBASE& screen = *g_softScreens.screen.base;
        return reinterpret_cast<std::uint32_t*>(screen.pixels + y * screen.pitch);
    }

    static void FillBackScreenWithPattern() {
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) ScreenRow(y)[x] = BackPattern(x, y);
        }
    }

    // Only the low 24 bits are compared, because the pattern leaves the top byte unset.
    static bool BackScreenKeptItsPattern() {
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if ((ScreenRow(y)[x] & 0xFFFFFF) != BackPattern(x, y)) return false;
            }
        }
        return true;
    }

    // Marks the image as set with graph -1, so the next paint must make its graph from these
    // pixels. The ASSERT only returns from this helper, not from the test.
    static void SetSolidInactiveImage(int width, int height) {
        PIXELIMAGE& pixels = g_inactiveImage.pixels;
        ASSERT_EQ(CreatePixelImageXRGB8(width, height, &pixels), 0);
        for (int y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels.pixels) +
                                                         y * pixels.pitch);
            for (int x = 0; x < width; ++x) row[x] = kImageColor;
        }
        g_inactiveImage.set = 1;
        g_inactiveImage.graph = -1;
    }

    // Reads the window's SDL surface, which is what was shown, not the engine's own screen.
    static std::uint32_t WindowPixel(int x, int y) {
        return test::ReadSurfacePixel(SDL_GetWindowSurface(plat::GetSdlWindow(g_windowState.mainWindow)), x,
                                      y);
    }
};

using InactiveImageTest = SoftEngineTest;

// With no image the paint is refused. While ending, the paint returns 0 and makes no graph. The
// state is set back to running afterwards.
TEST_F(InactiveImageTest, NoImageIsRefusedAndEndingPaintsNothing) {
    EXPECT_EQ(IsInactiveImageSet(), 0);
    EXPECT_EQ(PaintInactiveImage(), -1);
    SetSolidInactiveImage(8, 8);
    g_windowState.endingState = ENDINGSTATE_ENDING;
    EXPECT_EQ(PaintInactiveImage(), 0);
    EXPECT_EQ(g_inactiveImage.graph, -1);
    g_windowState.endingState = ENDINGSTATE_RUNNING;
}

TEST_F(InactiveImageTest, ImageReachesTheWindowAndTheScreenAndSettingsComeBack) {
    // Same size as the screen (drawn as it is) and smaller (stretched over the screen).
    for (const int size : {kWidth, 64}) {
        SCOPED_TRACE(size);
        FreeInactiveImage();
        // The height keeps the screen's 4:3 shape: 64 wide gives 64 * 480 / 640 = 48 rows,
        // stretched over the whole screen.
        SetSolidInactiveImage(size, size * kHeight / kWidth);
        // Pattern on the back screen, then front screen, sampling 0 and vsync wait on, so the
        // checks below show that painting restores each setting and leaves the back screen
        // untouched.
        SelectDrawScreen(DRAWSCREEN_BACK);
        FillBackScreenWithPattern();
        SelectDrawScreen(DRAWSCREEN_FRONT);
        SetSamplingMode(0);
        SetVSyncWait(1);

        EXPECT_EQ(PaintInactiveImage(), 0);
        EXPECT_EQ(WindowPixel(0, 0), kImageColor);
        EXPECT_EQ(WindowPixel(kWidth - 1, kHeight - 1), kImageColor);
        EXPECT_TRUE(BackScreenKeptItsPattern());
        EXPECT_EQ(GetCurrentDrawScreen(), DRAWSCREEN_FRONT);
        EXPECT_EQ(GetSamplingMode(), 0);
        EXPECT_EQ(IsVSyncWaitOn(), 1);
        EXPECT_EQ(g_windowState.runInBackground, 0);
        EXPECT_EQ(IsGraphHandleValid(g_inactiveImage.graph), 1);
    }
}

TEST_F(InactiveImageTest, LostGraphIsMadeAgainFromTheKeptPixels) {
    SetSolidInactiveImage(kWidth, kHeight);
    ASSERT_EQ(PaintInactiveImage(), 0);
    // With the graph deleted, the second paint must find the handle invalid and build it again
    // from g_inactiveImage.pixels.
    DeleteGraph(g_inactiveImage.graph);
    EXPECT_EQ(PaintInactiveImage(), 0);
    EXPECT_EQ(IsGraphHandleValid(g_inactiveImage.graph), 1);
    EXPECT_EQ(WindowPixel(kWidth / 2, kHeight / 2), kImageColor);
}

TEST_F(InactiveImageTest, DeactivationShowsTheImage) {
    SetSolidInactiveImage(kWidth, kHeight);
    // The window is cleared to black first, so the image colour in the middle can only come from
    // the paint that deactivation does.
    SDL_FillRect(SDL_GetWindowSurface(plat::GetSdlWindow(g_windowState.mainWindow)), nullptr, 0);
    ASSERT_EQ(HandleActivation(0, 0), 0);
    EXPECT_EQ(WindowPixel(kWidth / 2, kHeight / 2), kImageColor);
    // Activating again sets the window back for the tests that follow.
    EXPECT_EQ(HandleActivation(1, 0), 0);
}

TEST_F(InactiveImageTest, EndSequenceFreesTheImage) {
    SetSolidInactiveImage(kWidth, kHeight);
    ASSERT_EQ(PaintInactiveImage(), 0);
    EXPECT_EQ(TerminateEngine(), 0);
    EXPECT_EQ(g_inactiveImage.set, 0);
    EXPECT_EQ(g_inactiveImage.graph, -1);
    EXPECT_EQ(g_inactiveImage.pixels.pixels, nullptr);
    const std::vector<std::string> lines = testing::ReadLogLines();
    // The count is searched for only after the dump's first line, so an earlier "Alloc num" line
    // cannot match.
    const int dump = testing::FindLogLine(lines, "Alloc memory dump");
    ASSERT_GE(dump, 0);
    EXPECT_GE(testing::FindLogLine(lines, "Alloc num:0", dump), 0);
}

// An inactive window keeps the pump passing; a repaint that a partial paint deferred is carried out
// there unless the inactive image stands in for the screen.
int g_repaints = 0;
// Put in as the repaint hook; it counts its calls so each case can tell whether the deferred
// repaint ran.
int CountRepaint() {
    ++g_repaints;
    return 0;
}
// The first waiting pass activates the window again, so that the pump returns.
void ActivateAfterOnePass() {
    g_windowState.active = 1;
}

// Without an inactive image the deferred repaint runs once; with one set it does not run. The flag
// is cleared after the loop.
TEST_F(InactiveImageTest, DeferredRepaintWaitsForNoInactiveImage) {
    struct Case {
        bool imageSet;
        int repaints;
    };
    for (const Case c : {Case{false, 1}, Case{true, 0}}) {
        SCOPED_TRACE(c.imageSet);
        g_inactiveImage.set = c.imageSet ? 1 : 0;
        g_repaints = 0;
        g_engineHooks.repaintScreen = CountRepaint;
        g_engineHooks.serveWhileWaiting = ActivateAfterOnePass;
        g_windowState.active = 0;
        g_windowState.deferredRepaint = 1;
        // Dated a second back so the repaint is already due when the pump passes.
        g_windowState.deferredRepaintTime = GetMillisecondClock() - 1000;
        EXPECT_EQ(PumpWindowMessages(), 0);
        EXPECT_EQ(g_repaints, c.repaints);
    }
    g_inactiveImage.set = 0;
}

using DisplayChangeTest = SoftEngineTest;

// Packs width into the low 16 bits and height into the high 16, the layout the window messages
// here read; (40, 30) gives 0x001E0028.
plat::LPARAM SizeParam(int width, int height) {
    return static_cast<plat::LPARAM>(static_cast<std::uint32_t>(height) << 16 |
                                     static_cast<std::uint32_t>(width));
}

// The display is followed, setting displayChanged, only at 16 or 32 bits with a desktop at least
// 640 x 480. Without a restore handler only the same mode is followed. Every other case sets
// closing.
TEST_F(DisplayChangeTest, FollowsWhatItCanAndClosesOtherwise) {
    struct Case {
        const char* what;
        int bits;
        int width;
        int height;
        bool handler;
        bool closes;
    };
    const Case cases[] = {
        {"the mode in use", 32, kWidth, kHeight, true, false},
        {"a larger 16-bit desktop", 16, 1024, 768, true, false},
        {"a 24-bit desktop", 24, 1024, 768, true, true},
        {"an 8-bit desktop", 8, 1024, 768, true, true},
        {"a narrower desktop", 32, 600, 768, true, true},
        {"a lower desktop", 32, 1024, 400, true, true},
        {"no restore handler", 16, 1024, 768, false, true},
        {"no restore handler, same mode", 32, kWidth, kHeight, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_windowState.closing = 0;
        g_windowState.displayChanged = 0;
        RegisterGraphRestoreHandler(c.handler ? RestoreGraphsFromSources : nullptr);
        plat::SendMessage(g_windowState.mainWindow, plat::WM_DISPLAYCHANGE, static_cast<plat::WPARAM>(c.bits),
                          SizeParam(c.width, c.height));
        EXPECT_EQ(g_windowState.closing, c.closes ? 1 : 0);
        EXPECT_EQ(g_windowState.displayChanged, c.closes ? 0 : 1);
    }
    // The log line written by the closing cases.
    const std::vector<std::string> lines = testing::ReadLogLines();
    EXPECT_GE(testing::FindLogLine(
                  lines, "またはスクリーンが小さすぎるためか色ビット数の違いが大きいためか終了します"),
              0);
    // The close was posted: the next pump pass closes the window.
    EXPECT_EQ(HandleMessages(), -1);
}

// A full screen, and a window in the middle of a mode change, ignore even a 24-bit desktop: no
// close and no displayChanged. The window mode is set back afterwards.
TEST_F(DisplayChangeTest, FullScreenAndModeChangesIgnoreIt) {
    for (const bool windowed : {false, true}) {
        g_windowState.windowMode = windowed ? 1 : 0;
        g_windowState.inModeChange = windowed ? 1 : 0;
        g_windowState.displayChanged = 0;
        plat::SendMessage(g_windowState.mainWindow, plat::WM_DISPLAYCHANGE, 24, SizeParam(1024, 768));
        EXPECT_EQ(g_windowState.closing, 0);
        EXPECT_EQ(g_windowState.displayChanged, 0);
    }
    g_windowState.windowMode = 1;
    g_windowState.inModeChange = 0;
}

using WindowMoveTest = SoftEngineTest;

// A move ends an open mask bracket (its close was left pending) when the front screen is drawn, so the
// redirection is made again for the window's new place; with the back screen drawn nothing changes.
TEST_F(WindowMoveTest, MaskScreenFollowsTheWindowOnlyForTheFrontScreen) {
    // The buffers are made once. Each pass opens the mask and marks its close as pending, then
    // moves the window to (40, 30); SizeParam packs the position the same way as a size.
    ASSERT_EQ(CreateMaskScreenBuffers(1), 0);
    for (const int screen : {DRAWSCREEN_FRONT, DRAWSCREEN_BACK}) {
        SCOPED_TRACE(screen);
        SelectDrawScreen(screen);
        ASSERT_EQ(EnableMaskScreen(1), 0);
        g_maskState.closePending = 1;
        plat::SendMessage(g_windowState.mainWindow, plat::WM_MOVE, 0, SizeParam(40, 30));
        EXPECT_EQ(g_windowState.clientRect.left, 40);
        EXPECT_EQ(g_windowState.clientRect.top, 30);
        EXPECT_EQ(g_maskState.closePending, screen == DRAWSCREEN_FRONT ? 0 : 1);
        // The mask stays wanted in both passes; only the pending close differs.
        EXPECT_EQ(g_maskState.useSetting, 1);
        // Clears the pending close before turning the mask off, so the next pass starts with a
        // closed bracket.
        g_maskState.closePending = 0;
        EnableMaskScreen(0);
    }
}

using KeyInputColorTest = SoftEngineTest;

TEST_F(KeyInputColorTest, DisplayColoursAreScreenColours) {
    // One expected RGB for each of the kKeyInputColorCount display colours, in the order the
    // engine stores them.
    const std::uint32_t expected[kKeyInputColorCount] = {
        0xFFFFFF, 0xFFFF00, 0xFFFFFF, 0x00FFFF, 0xFFFFFF, 0xFF0000, 0xFFFF14, 0x000000,
        0x000000, 0x000000, 0xFFFF00, 0x000000, 0xFFFFFF, 0x000000, 0x808080,
    };
    for (int i = 0; i < kKeyInputColorCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(g_keyInput.display.colors[i] & 0xFFFFFF, expected[i]);
        const std::uint32_t rgb = expected[i];
        // The whole value, top byte included, must equal the screen colour made from that RGB, not
        // only its low 24 bits.
        EXPECT_EQ(g_keyInput.display.colors[i],
                  MakeScreenColor(static_cast<int>(rgb >> 16), static_cast<int>(rgb >> 8 & 0xFF),
                                  static_cast<int>(rgb & 0xFF)));
    }
}

}  // namespace
}  // namespace vorna
