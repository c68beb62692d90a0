#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/window/clipboard.h"
#include "platform/window/cursor.h"
#include "platform/window/display.h"
#include "platform_window/window_test_support.h"

namespace plat {
namespace {

using testing::Log;
using testing::RecordingWindow;

TEST(WindowTest, TitleIsShiftJisOnTheEngineSideAndUtf8ForTheSystem) {
    RecordingWindow window;
    // Each write converts the Shift-JIS bytes on their way in, so the system title is UTF-8.
    ASSERT_TRUE(SetWindowText(window.handle(), "TAMBRIX \x83\x5E\x83\x93"));  // "タン" in Shift-JIS
    EXPECT_STREQ(SDL_GetWindowTitle(GetSdlWindow(window.handle())), "TAMBRIX \xE3\x82\xBF\xE3\x83\xB3");
    // Sixteen bytes hold the 12-byte title and its terminator.
    char title[16];
    ASSERT_TRUE(GetWindowText(window.handle(), title, sizeof title));
    EXPECT_STREQ(title, "TAMBRIX \x83\x5E\x83\x93");
}

TEST(WindowTest, PlacingTheWindowReportsMoveAndSizeOnce) {
    RecordingWindow window;
    ASSERT_TRUE(SetWindowPos(window.handle(), ZOrder::Keep, 30, 40, 400, 300, 0));
    // The second call repeats the same place and size, so it must report no further move or size.
    ASSERT_TRUE(SetWindowPos(window.handle(), ZOrder::Keep, 30, 40, 400, 300, 0));
    int moves = 0;
    int sizes = 0;
    for (const testing::Received& r : Log()) {
        if (r.message == WM_MOVE) {
            ++moves;
            // WM_MOVE packs x in the low word and y in the high word, both signed.
            EXPECT_EQ(SignedLowWord(r.lParam), 30);
            EXPECT_EQ(SignedHighWord(r.lParam), 40);
        }
        if (r.message == WM_SIZE) {
            ++sizes;
            // WM_SIZE packs width and height as unsigned words; the cast lets the WPARAM word
            // helpers read them.
            EXPECT_EQ(LowWord(static_cast<WPARAM>(r.lParam)), 400u);
            EXPECT_EQ(HighWord(static_cast<WPARAM>(r.lParam)), 300u);
        }
    }
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(sizes, 1);
    Rect client{};
    ASSERT_TRUE(GetClientRect(window.handle(), &client));
    EXPECT_EQ(client.right, 400);
    EXPECT_EQ(client.bottom, 300);
    // With the default popup style the client origin lands exactly on the placed position.
    Point origin{0, 0};
    ASSERT_TRUE(ClientToScreen(window.handle(), &origin));
    EXPECT_EQ(origin.x, 30);
    EXPECT_EQ(origin.y, 40);
}

TEST(WindowTest, CursorDisplayCountIsACounter) {
    RecordingWindow window;
    // The count starts at 0 and each call returns it after the change.
    EXPECT_EQ(ShowCursor(false), -1);
    EXPECT_EQ(ShowCursor(false), -2);
    EXPECT_FALSE(IsCursorDrawn());
    // A count of -1 is still below zero, so the cursor stays hidden.
    EXPECT_EQ(ShowCursor(true), -1);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    // Back at 0 the cursor is drawn again.
    EXPECT_EQ(ShowCursor(true), 0);
    EXPECT_TRUE(IsCursorDrawn());
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

TEST(WindowTest, CursorPositionIsInScreenCoordinates) {
    RecordingWindow window;
    Point origin{0, 0};
    ASSERT_TRUE(ClientToScreen(window.handle(), &origin));
    // SetCursorPos takes screen coordinates, so the client origin is added first.
    ASSERT_TRUE(SetCursorPos(origin.x + 25, origin.y + 15));
    Point cursor{};
    ASSERT_TRUE(GetCursorPos(&cursor));
    EXPECT_EQ(cursor.x, origin.x + 25);
    EXPECT_EQ(cursor.y, origin.y + 15);
}

TEST(ClipboardTest, TextIsConvertedBothWays) {
    RecordingWindow window;                           // keeps the system's clipboard alive between the calls
    ASSERT_TRUE(WriteClipboardText("abc \x82\xA0"));  // "abc あ" in Shift-JIS
    // SDL hands back UTF-8 that the caller must free with SDL_free.
    char* utf8 = SDL_GetClipboardText();
    EXPECT_STREQ(utf8, "abc \xE3\x81\x82");
    SDL_free(utf8);
    std::string text;
    // Reading back converts the system's UTF-8 into the same Shift-JIS bytes that were written.
    ASSERT_TRUE(ReadClipboardText(&text));
    EXPECT_EQ(text, "abc \x82\xA0");
}

TEST(DisplayTest, ModesIncludeTheDesktopAndDepthIsReportedAsStored) {
    DesktopMetrics desktop{};
    ASSERT_TRUE(ReadDesktopMetrics(&desktop));
    EXPECT_GT(desktop.width, 0);
    EXPECT_NE(desktop.bitsPerPixel, 24);
    bool found = false;
    // At least one listed mode must match the desktop's width and height.
    for (int i = 0; i < CountDisplayModes(); ++i) {
        DisplayMode mode{};
        ASSERT_TRUE(ReadDisplayMode(i, &mode));
        EXPECT_GT(mode.width, 0);
        found = found || (mode.width == desktop.width && mode.height == desktop.height);
    }
    EXPECT_TRUE(found);
    DisplayMode mode{};
    // The index equal to the count is one past the end and is refused.
    EXPECT_FALSE(ReadDisplayMode(CountDisplayModes(), &mode));
}

TEST(DisplayTest, ScreenSaverIsInhibitedForThisProcessOnly) {
    RecordingWindow window;
    InhibitScreenSaver(true);
    // Inhibiting turns SDL's screen saver off, and releasing it turns it back on.
    EXPECT_EQ(SDL_IsScreenSaverEnabled(), SDL_FALSE);
    InhibitScreenSaver(false);
    EXPECT_EQ(SDL_IsScreenSaverEnabled(), SDL_TRUE);
}

}  // namespace
}  // namespace plat
