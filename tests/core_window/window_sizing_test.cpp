/*
 * Tests the pure sizing, style and mouse-mapping helpers with plain values and no engine start.
 * ApplySizingRules takes the screen, frame and desktop sizes plus a dragged edge and proposed
 * window rectangle, and returns the corrected rectangle and, when the aspect is kept, the new
 * scale rates. ComputeFitClientSize, CentreOffset, WindowedStyles, FullScreenStyles and
 * MapScreenToLogical are each checked against worked cases.
 */
#include <gtest/gtest.h>

#include "core/mouse/mouse.h"
#include "core/window/window_sizing.h"
#include "core/window/window_styles.h"
#include "platform/window/window.h"

namespace vorna {
namespace {

using plat::Rect;

struct SizingCase {
    const char* name;
    int edge;
    Rect proposed;
    int limitToScale;
    Rect expected;
    // scale is the rate expected on both axes; 0 means the result must report no scale change.
    double scale;  // 0: the rates stay
};

// A 640 x 480 screen in a window with an 8-pixel frame each side and a 30-pixel caption (frame 16 x 38),
// on a 1920 x 1080 desktop; the scaled limit is the screen at scale 1.
constexpr CLIENTSIZE kScreen{640, 480};
// The frame is the window size minus the client size: 8 + 8 wide, and 8 + 30 tall.
constexpr CLIENTSIZE kFrame{16, 38};
constexpr CLIENTSIZE kDesktop{1920, 1080};

TEST(WindowSizingTest, DraggedEdgesFollowTheRules) {
    // Right edge: 816 - 16 = 800 client pixels, rate 800 / 640 = 1.25, height 480 x 1.25 + 38 =
    // 638. Bottom: 398 - 38 = 360, rate 0.75, width 480 + 16 = 496. A corner takes the larger rate
    // of 1280 / 640 and 480 / 480, so 2.0. Below 128, the smaller side (480) becomes 128, giving a
    // width of 170 + 16 = 186. A 3000 drag is cut to the 1920 desktop, rate 1904 / 640 = 2.975,
    // height 1428 + 38 = 1466. With limitToScale, 900 is cut to 656 and the height stays.
    const SizingCase cases[] = {
        {"right edge to 800 keeps the aspect", plat::WMSZ_RIGHT, {0, 0, 816, 518}, 0, {0, 0, 816, 638}, 1.25},
        {"left edge moves the left side", plat::WMSZ_LEFT, {-160, 0, 656, 518}, 0, {-160, 0, 656, 638}, 1.25},
        {"bottom edge sets the height", plat::WMSZ_BOTTOM, {0, 0, 656, 398}, 0, {0, 0, 496, 398}, 0.75},
        {"top edge moves the top side", plat::WMSZ_TOP, {0, 120, 656, 518}, 0, {0, 120, 496, 518}, 0.75},
        {"corner follows the larger ratio",
         plat::WMSZ_BOTTOMRIGHT,
         {0, 0, 1296, 518},
         0,
         {0, 0, 1296, 998},
         2.0},
        {"corner by height", plat::WMSZ_BOTTOMRIGHT, {0, 0, 656, 998}, 0, {0, 0, 1296, 998}, 2.0},
        {"below 128 maps the smaller side to 128",
         plat::WMSZ_BOTTOM,
         {0, 0, 656, 100},
         0,
         {0, 0, 186, 166},
         128.0 / 480},
        {"the desktop limits the dragged side",
         plat::WMSZ_RIGHT,
         {0, 0, 3000, 518},
         0,
         {0, 0, 1920, 1466},
         2.975},
        {"free size is limited to the scaled screen",
         plat::WMSZ_RIGHT,
         {0, 0, 900, 518},
         1,
         {0, 0, 656, 518},
         0.0},
        {"free size below the limit stays",
         plat::WMSZ_BOTTOMRIGHT,
         {0, 0, 400, 300},
         1,
         {0, 0, 400, 300},
         0.0},
    };
    for (const SizingCase& c : cases) {
        // The scaled limit passed in is the screen itself, matching scale 1.
        const SIZINGINPUT input{kScreen, kFrame, kDesktop, kScreen, c.limitToScale, c.edge, c.proposed};
        const SIZINGRESULT result = ApplySizingRules(input);
        EXPECT_EQ(result.rect.left, c.expected.left) << c.name;
        EXPECT_EQ(result.rect.top, c.expected.top) << c.name;
        EXPECT_EQ(result.rect.right, c.expected.right) << c.name;
        EXPECT_EQ(result.rect.bottom, c.expected.bottom) << c.name;
        EXPECT_EQ(result.scaleChanged != 0, c.scale != 0.0) << c.name;
        if (c.scale != 0.0) {
            EXPECT_DOUBLE_EQ(result.scaleX, c.scale) << c.name;
            EXPECT_DOUBLE_EQ(result.scaleY, c.scale) << c.name;
        }
    }
}

TEST(WindowSizingTest, FitUsesTargetFreeSizeOrOneShotSize) {
    struct FitCase {
        int freeClientSize;
        int oneShotSet;
        CLIENTSIZE present;
        CLIENTSIZE oneShot;
        CLIENTSIZE expected;
    } cases[] = {
        {0, 0, {300, 200}, {0, 0}, {640, 480}},      {1, 0, {300, 200}, {0, 0}, {300, 200}},
        {1, 0, {900, 700}, {0, 0}, {640, 480}},      {0, 1, {300, 200}, {320, 240}, {320, 240}},
        {0, 1, {300, 200}, {1000, 240}, {640, 240}},
    };
    for (const FitCase& c : cases) {
        const CLIENTSIZE size =
            ComputeFitClientSize(FITINPUT{{640, 480}, c.present, c.freeClientSize, c.oneShotSet, c.oneShot});
        EXPECT_EQ(size.width, c.expected.width);
        EXPECT_EQ(size.height, c.expected.height);
    }
}

TEST(WindowSizingTest, CentringTruncatesTowardZero) {
    // (1024 - 656) / 2 = 184. (1024 - 1025) / 2 = -0.5 becomes 0, and -1.5 becomes -1, so
    // negatives are truncated and not floored.
    EXPECT_EQ(CentreOffset(1024, 656), 184);
    EXPECT_EQ(CentreOffset(1024, 1025), 0);
    EXPECT_EQ(CentreOffset(1024, 1027), -1);
}

TEST(WindowStylesTest, SettingsAddTheirStyleBits) {
    // The second, third and fourth settings add the maximise box, the thick frame and the layered
    // extended style. A first setting of 8 adds WS_MAXIMIZE, and an unknown value such as 42 gives
    // the plain styles.
    EXPECT_EQ(WindowedStyles(0, 0, 0, 0).style,
              plat::WS_POPUP | plat::WS_CAPTION | plat::WS_SYSMENU | plat::WS_MINIMIZEBOX);
    EXPECT_NE(WindowedStyles(0, 1, 0, 0).style & plat::WS_MAXIMIZEBOX, 0u);
    EXPECT_NE(WindowedStyles(0, 0, 1, 0).style & plat::WS_THICKFRAME, 0u);
    EXPECT_NE(WindowedStyles(0, 0, 0, 1).exStyle & plat::WS_EX_LAYERED, 0u);
    EXPECT_EQ(WindowedStyles(2, 0, 0, 0).exStyle, 0u);
    EXPECT_NE(WindowedStyles(8, 0, 0, 0).style & plat::WS_MAXIMIZE, 0u);
    EXPECT_EQ(WindowedStyles(42, 0, 0, 0).style, WindowedStyles(0, 0, 0, 0).style);
    EXPECT_EQ(FullScreenStyles(3).exStyle, plat::WS_EX_TOPMOST);
}

TEST(MouseMappingTest, ScreenPositionsBecomeLogicalPixels) {
    struct MappingCase {
        MOUSEMAPPING mapping;
        int screenX, screenY;
        int x, y;
    } cases[] = {
        {{1, 100, 50, 0, 2.0, 2.0}, 300, 250, 100, 100}, {{1, 100, 50, 0, 1.0, 1.0}, 99, 49, -1, -1},
        {{1, 0, 0, 20, 1.0, 1.0}, 10, 30, 10, 10},       {{1, 0, 0, 0, 1.5, 1.5}, 10, 10, 6, 6},
        {{0, 100, 50, 0, 2.0, 2.0}, 300, 250, 300, 250},
    };
    for (const MappingCase& c : cases) {
        int x = 0, y = 0;
        MapScreenToLogical(c.mapping, c.screenX, c.screenY, &x, &y);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
    }
}

}  // namespace
}  // namespace vorna
